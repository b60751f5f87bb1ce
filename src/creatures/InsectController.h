#pragma once

#include <string>

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Sequence.h"
#include "platform/data/Reflect.h"
#include "platform/physics/OverlapProbe.h"

namespace engine {
class AudioSource;
class Collider;
class RigidBody;
}  // namespace engine

namespace game {

/// An insect patrolling between two markers. It walks the outward leg toward `endPos` and the
/// return leg toward `startPos`, turning round at each end; now and then it takes off with an
/// upward push, flies a while and glides back to its ground height. Touching it kills the
/// character (its colliders are tagged "Enemie"). The character's projectile puts it to sleep
/// for 4.5 s: it drops if airborne, stands still, and its colliders stop touching the
/// character's body and arm until it wakes up and goes on with the leg it was on.
class InsectController : public engine::Component {
 public:
  /// Centre of the ground probe, a horizontal capsule of `groundStateSize`.
  engine::Ref<engine::SceneObject> groundState;
  engine::Vec2 groundStateSize{0.5f, 0.2f};
  /// Layers that count as ground.
  engine::LayerMask groundLayer;
  /// Result of the latest ground probe.
  bool isGrounded = true;
  /// The insect is asleep; read by InsectSound.
  bool isSleeping = false;
  /// The insect's animation: "grounded", "fly", "sleep", "wakeUp".
  engine::Ref<engine::Animator> anim;
  /// The character's body and arm colliders, which stop touching the insect while it sleeps.
  engine::Ref<engine::Collider> playerColl;
  engine::Ref<engine::Collider> playerArmColl;
  /// The insect's second collider, the solid one that hits the character and holds the insect
  /// up while its detection collider (its first, a trigger) is off.
  engine::Ref<engine::Collider> impactColl;
  /// The patrol markers: the return leg heads for `startPos`, the outward leg for `endPos`
  /// (which lies to its right).
  engine::Ref<engine::SceneObject> startPos;
  engine::Ref<engine::SceneObject> endPos;
  /// Speed term of the leg motion.
  float speed = 1.0f;

  void onCreate() override;
  void onEnable() override;
  void onFrame() override;
  void onPhysicsStep() override;

  /// Puts the insect to sleep for 4.5 s; a sleeping insect is not put to sleep again.
  void SleepInsect();

  bool flying() const { return isFlying; }
  bool goingOut() const { return going; }
  bool comingBack() const { return returning; }

  static void describe(engine::TypeBuilder<InsectController>& t);

 private:
  engine::Sequence EnableMovement();
  engine::Sequence Fly();
  engine::Sequence WakeUpInsect();
  void SetGoing();
  void SetReturn();
  void MovementGoing();
  void MovementReturn();
  void Land();
  void Flip();
  void move();
  void probeGround();
  bool groundUnder(engine::Vec2 at);
  void setPlayerContacts(bool on);
  bool markersPresent();

  engine::Ref<engine::RigidBody> rb;
  engine::Ref<engine::AudioSource> insectAudio;
  engine::Ref<engine::Collider> detectColl;
  engine::OverlapProbe groundProbe;  // the ground test, asked every frame
  bool going = false;
  bool returning = false;
  double startTime = 0.0;
  float journeyLength = 0.0f;
  engine::Vec3 finalPosition;
  engine::Vec3 startPosition;
  float startYPos = 0.0f;
  float timeToFly = 0.0f;
  float timeToLand = 0.0f;
  bool isFlying = false;
  float thrustY = 0.0f;
  float enableMoveTime = 0.0f;
  bool setStartPosOnce = false;
  engine::Vec3 startPosToEnable;
  /// A patrol marker or the body is gone: told once, then the insect stays where it is.
  bool toldStuck = false;
  // Set at every ground probe: looked up by name once.
  engine::AnimatorParameterId animGrounded{"grounded"};
};

}  // namespace game
