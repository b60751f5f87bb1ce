#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Sequence.h"
#include "platform/data/Reflect.h"
#include "world/Journey.h"

namespace engine {
class AudioSource;
class Collider;
class ParticleEffect;
class RigidBody;
}  // namespace engine

namespace game {

class PlayerDrag;
class PlayerMovement;
class PlayerState;

/// A trunk or rock the character carries. A tap on it while the character stands on the ground
/// lifts it, rocking, toward the carry point that moves with the character; the next tap once it
/// is there drops it. A dropped object falls at gravity scale 2 and lands on surfaces tagged
/// "Ground". In water it stays for good: a trunk ("MO Trunk") becomes ground the character rides
/// and may drift, a rock ("MO Rock") rises.
///
/// The object carries its own body, one collider (the tap area) and a sound source; without the
/// body or the collider it cannot be carried, without the sound source it is silent. Either is
/// reported once when the object is created.
class ObjectMovil : public engine::Component {
 public:
  engine::Ref<PlayerMovement> playerMovement;
  engine::Ref<PlayerDrag> playerDrag;
  /// Told which object is carried.
  engine::Ref<PlayerState> playerState;
  /// From the start of a pick-up until the object is dropped.
  bool isDragging = false;
  /// Plays while the object is held.
  engine::Ref<engine::ParticleEffect> particleEffect;
  /// The carry point: its position is where the object is taken.
  engine::Ref<engine::SceneObject> dragPos;
  /// The character's reference point.
  engine::Ref<engine::SceneObject> playerPos;
  engine::SoundClip dragSound;
  engine::SoundClip onGroundSound;
  engine::SoundClip onWaterSound;
  /// Water splash, moved to where the object enters water.
  engine::Ref<engine::ParticleEffect> splash;
  /// Where a floating trunk drifts to.
  engine::Ref<engine::SceneObject> endPosWater;
  /// A child zone of the trunk that becomes a carrier ("ObjectMovil") once the trunk floats.
  engine::Ref<engine::SceneObject> objectDetector;
  /// Speed term of the drift on water.
  float speedOnWater = 0.0f;
  /// A floating trunk drifts to `endPosWater`.
  bool moveObjectOnWater = false;
  /// Taps count only while the character stands at most 1.2 units above the object.
  bool isGroundObj = false;

  void onCreate() override;
  void onPhysicsStep() override;
  void onFrame() override;
  void onTriggerBegin(engine::Collider& other) override;

  /// Drops the object (a tap once it is carried; the character's death, fall or water contact).
  void ReleaseObject();

  static void describe(engine::TypeBuilder<ObjectMovil>& t);

 private:
  void TouchEvents();
  engine::Sequence DragObject();
  void MoveToDragPos();
  void SetGoing();
  void MovementGoing();
  engine::Sequence NextDrag();

  void turnCharacterToward();
  void rock();
  void enterWater();
  void land();
  void touchCarrier(bool touch);
  void playSound(const engine::SoundClip& clip, float volume, float pitch);
  bool canBeCarried() const;
  double now() const;

  engine::Ref<engine::RigidBody> rb;
  engine::Ref<engine::Collider> objectColl;
  engine::Ref<engine::AudioSource> objectSound;
  int onObjTouch = 0;
  bool once = false;
  bool objectPressed = false;
  float dragSpeed = 0.3f;
  /// The approach to the carry point: begun when the lift is over, its end following the point.
  Journey approach;
  bool moveDisable = false;
  float smooth = 0.1f;
  int randomAngle = 0;
  /// The angle, degrees about the view axis, the object is rocking toward.
  float targetRotation = 0.0f;
  bool goingTrunk = false;
  Journey drift;
  bool oneGroundSound = false;
  bool onWater = false;
};

}  // namespace game
