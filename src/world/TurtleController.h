#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Sequence.h"
#include "platform/data/Reflect.h"
#include "world/Journey.h"

namespace engine {
class Animator;
class AudioSource;
}  // namespace engine

namespace game {

/// The master turtle: once the character steps onto its back it wakes, calls, and 2.4 s after
/// the character's arrival carries it to a destination to its right, slowing into an idle with a
/// second call in its last unit of travel. It makes the trip once and then stays there. The
/// riding itself is the character's (it attaches itself to the turtle's back).
class TurtleController : public engine::Component {
 public:
  /// The turtle is travelling.
  bool goingTurtle = false;
  /// The destination; the trip ends when the turtle's x is within 0.1 of its x.
  engine::Ref<engine::SceneObject> rightPos;
  /// Entry 0: the wake-up call; entry 1: the slow-down call.
  std::vector<engine::SoundClip> sounds;
  /// Speed term of the motion.
  float speed = 1.0f;

  void onCreate() override;
  void onFrame() override;

  /// Starts the trip, unless it has been started or made already.
  void MoveTurtle();

  /// The turtle has arrived; it never moves again.
  bool arrived() const { return onPosition; }

  static void describe(engine::TypeBuilder<TurtleController>& t);

 private:
  engine::Sequence SetGoing();
  void MovementGoing();
  void call(std::size_t clip);

  engine::Ref<engine::AudioSource> turtleAudio;
  engine::Ref<engine::Animator> anim;
  Journey trip;
  engine::Vec3 startPosition;
  bool onPosition = false;
  bool onceAnimSleep = false;
  bool once = false;
};

}  // namespace game
