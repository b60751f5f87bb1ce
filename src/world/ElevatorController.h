#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/data/Reflect.h"
#include "world/Journey.h"

namespace engine {
class AudioSource;
class Collider;
class Renderer;
}  // namespace engine

namespace game {

/// An elevator cage travelling between a bottom and a top stop, sent by its levers
/// (`LeaverController`). While it travels its pulley turns, its two ropes scroll in opposite
/// directions and a loop plays; a stop sound plays on arrival. The character inside the cage's
/// trigger is attached to the cage and rides along.
class ElevatorController : public engine::Component {
 public:
  /// Speed term of the motion.
  float speed = 1.0f;
  /// Travelling up to `topPos`.
  bool leaverOn = false;
  /// Travelling down to `bottomPos`.
  bool leaverOff = false;
  engine::Ref<engine::SceneObject> bottomPos;
  engine::Ref<engine::SceneObject> topPos;
  /// The pulley wheel, turned by 5 degrees every frame of a trip.
  engine::Ref<engine::SceneObject> pulley;
  /// The ropes, whose texture offsets scroll during a trip.
  engine::Ref<engine::Renderer> ropeLeft;
  engine::Ref<engine::Renderer> ropeRight;
  /// Entry 0: the travel loop; entry 1: the stop sound.
  std::vector<engine::SoundClip> sounds;
  /// Lever taps so far, shared by the elevator's levers: even sends the cage up, odd down.
  int pressNumDir = 0;

  void onCreate() override;
  void onStart() override;
  void onFrame() override;
  void onTriggerBegin(engine::Collider& other) override;
  void onTriggerEnd(engine::Collider& other) override;

  /// Starts a trip up (SetGoing) or down (SetReturn) from where the cage stands now.
  void SetGoing();
  void SetReturn();

  static void describe(engine::TypeBuilder<ElevatorController>& t);

 private:
  void MovementGoing();
  void MovementReturn();
  void EnableChildPlayer(engine::Collider& other);
  void DisableChildPlayer(engine::Collider& other);

  void startTrip(const engine::Ref<engine::SceneObject>& stop);
  /// One frame of a trip: the blend, the pulley and the ropes. `up` picks the directions.
  void travel(bool up);
  void arrive();
  void playClip(std::size_t index, bool loop);

  Journey trip;
  engine::Vec3 startPosition;
  bool once = false;
  engine::Ref<engine::AudioSource> elevatorSound;
};

}  // namespace game
