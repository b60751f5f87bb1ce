#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Sequence.h"
#include "platform/data/Reflect.h"

namespace engine {
class Animator;
class AudioSource;
class Collider;
class RigidBody;
}  // namespace engine

namespace game {

/// A frog patrolling by jumps: `jumpNum` jumps one way, a turn, as many back, and so on. The
/// character's projectile puts it to sleep for 5.5 s: it makes no jump, its detection collider
/// is off and neither of its colliders touches the character; the next jump after waking waits
/// an extra 1 to 3 s. The tutorial frog (`isInstFrog`) stays still until the frog tutorial
/// releases it with EnableFrogAfterInstructions.
class FrogController : public engine::Component {
 public:
  /// The frog's animation: "jump" (bool), "sleep" and "wakeUp" (triggers).
  engine::Ref<engine::Animator> anim;
  /// The character's collider.
  engine::Ref<engine::Collider> playerColl;
  /// The frog's second collider, the solid one that hits the character and holds the frog up
  /// while its detection collider (its first, a trigger) is off.
  engine::Ref<engine::Collider> impactColl;
  /// True while asleep; read by FrogSound.
  bool isSleeping = false;
  /// Horizontal impulse of a jump: -40 at every start of the jump cycle, negated at each turn.
  float thrustX = -40.0f;
  /// Vertical impulse of a jump.
  float thrustY = 0.0f;
  /// Jumps in one direction before turning.
  int jumpNum = 0;
  /// The tutorial frog, which waits for the frog tutorial.
  bool isInstFrog = false;

  void onCreate() override;
  void onEnable() override;

  /// Puts the frog to sleep; a sleeping frog is not put to sleep again.
  void SleepFrog();
  /// Releases the tutorial frog: 3 s later, then after a random start delay, it starts jumping.
  /// A timed sequence started on this component by the character's frog tutorial.
  engine::Sequence EnableFrogAfterInstructions();
  /// Starts EnableFrogAfterInstructions (for scene data).
  void EnableFrogAfterInstructionsDelay();
  /// Turns the frog round.
  void Flip();

  /// How many times the release has been started.
  int releaseStarts() const { return releaseStarts_; }
  /// Jumps made since the last turn.
  int jumpsSinceTurn() const { return currJump; }

  static void describe(engine::TypeBuilder<FrogController>& t);

 private:
  engine::Sequence EnableMovement();
  engine::Sequence WakeUpFrog();
  void setJump(bool on);
  void setPlayerContacts(bool on);

  engine::Ref<engine::RigidBody> rb;
  engine::Ref<engine::Collider> detectColl;
  engine::Ref<engine::AudioSource> sound;
  float nextJumpMin = 0.6f;
  float nextJumpMax = 1.5f;
  float nextJump = 0.0f;
  float startJump = 0.0f;
  float randomPitch = 1.0f;
  float timeToWakeUp = 0.0f;
  int currJump = 0;
  bool setStartPosOnce = false;
  engine::Vec3 startPosToEnable;
  int releaseStarts_ = 0;
};

}  // namespace game
