/*
 * Runs a frog as timed sequences that share a few fields. EnableMovement() loops for good, jumping
 * and turning; SleepFrog() sets isSleeping, which that loop checks between its waits, and
 * WakeUpFrog() clears it 5.5 s later. The loop is therefore not restarted after a sleep but
 * carries on with its jump count and direction. A tutorial frog skips the start in onEnable() and
 * enters the same loop through EnableFrogAfterInstructions().
 */
#include "creatures/FrogController.h"

#include <cmath>

#include "creatures/CreatureAnimation.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

namespace {
// Every start of the jump cycle faces the default way with this push.
constexpr float kStartThrustX = -40.0f;
constexpr float kWindUp = 0.65f;
constexpr float kAirborne = 0.5f;
// Waited at the end of every pass of the loop, not only after a turn.
constexpr float kTurnPause = 1.0f;
// The sleep: 3 s still, 2 s waking with the colliders off, 0.5 s touching again.
constexpr float kSleepStill = 3.0f;
constexpr float kSleepWaking = 2.0f;
constexpr float kSleepTouching = 0.5f;
constexpr float kReleaseDelay = 3.0f;
}  // namespace

void FrogController::describe(engine::TypeBuilder<FrogController>& t) {
  t.field("anim", &FrogController::anim)
      .field("playerColl", &FrogController::playerColl)
      .field("impactColl", &FrogController::impactColl)
      .field("isSleeping", &FrogController::isSleeping)
      .field("thrustX", &FrogController::thrustX)
      .field("thrustY", &FrogController::thrustY)
      .field("jumpNum", &FrogController::jumpNum, engine::nonNegative())
      .field("isInstFrog", &FrogController::isInstFrog)
      .op("EnableFrogAfterInstructionsDelay", &FrogController::EnableFrogAfterInstructionsDelay)
      .op("SleepFrog", &FrogController::SleepFrog);
  // Names the parameters this class sets on the Animator; a new one used below belongs in this
  // list too.
  t.rule("anim", [](const FrogController& c) {
    return missingParameters(c.anim.get(), {"jump", "sleep", "wakeUp"});
  });
}

void FrogController::onCreate() {
  detectColl = object().getComponent<engine::Collider>();
  rb = object().getComponent<engine::RigidBody>();
  sound = object().getComponent<engine::AudioSource>();
}

void FrogController::onEnable() {
  // The position is stored on the first enable only, so later enables put the frog back where it
  // first stood.
  if (!setStartPosOnce) {
    setStartPosOnce = true;
    startPosToEnable = object().position();
  }
  if (isInstFrog) return;  // waits for the frog tutorial
  startJump = scene().random().range(0.0f, 5.0f);
  startSequence(EnableMovement());
}

engine::Sequence FrogController::EnableMovement() {
  object().setPosition(startPosToEnable);
  Vec3 scale = object().localScale();
  // Undoes a mirrored scale left by Flip(), so that the facing agrees with the thrust reset below.
  scale.x = std::abs(scale.x);
  object().setLocalScale(scale);
  currJump = 0;
  thrustX = kStartThrustX;
  co_await engine::wait(startJump);
  engine::Random& random = scene().random();
  for (;;) {
    // With jumpNum 2, two passes jump and raise currJump to 2; the second then flips, which sets
    // the count to 0 and the thrust from -40 to 40.
    if (currJump < jumpNum && !isSleeping) {
      // Zero except for the first jump after a sleep, when WakeUpFrog() has set it to between 1
      // and 3 s.
      co_await engine::wait(timeToWakeUp);
      setJump(true);
      co_await engine::wait(kWindUp);
      // Checked again because the frog may have been put to sleep during the waits above; the push
      // and the count are then skipped.
      if (!isSleeping) {
        randomPitch = random.range(0.8f, 1.1f);
        if (engine::AudioSource* s = sound.get()) {
          s->setPitch(randomPitch);
          s->play();
        }
        if (engine::RigidBody* body = needed(rb, "rb")) body->addImpulse(Vec2(thrustX, thrustY));
        nextJump = random.range(nextJumpMin, nextJumpMax);
        co_await engine::wait(kAirborne);
        setJump(false);
        timeToWakeUp = 0.0f;
        ++currJump;
      }
      co_await engine::wait(nextJump);
    }
    // Not reached while asleep, so a turn that is due waits until the frog is awake.
    if (currJump == jumpNum && !isSleeping) Flip();
    co_await engine::wait(kTurnPause);
  }
}

void FrogController::Flip() {
  currJump = 0;
  thrustX = -thrustX;
  Vec3 scale = object().localScale();
  scale.x = -scale.x;
  object().setLocalScale(scale);
}

// Contacts and the jump animation are switched off before the waking sequence starts, which later
// restores the contacts. The early return keeps a second hit from starting a second, overlapping
// sequence.
void FrogController::SleepFrog() {
  if (isSleeping) return;
  isSleeping = true;
  if (detectColl) detectColl->setEnabled(false);
  setPlayerContacts(false);
  setJump(false);
  if (anim) anim->setTrigger("sleep");
  startSequence(WakeUpFrog());
}

engine::Sequence FrogController::WakeUpFrog() {
  co_await engine::wait(kSleepStill);
  setJump(false);
  if (anim) anim->setTrigger("wakeUp");
  co_await engine::wait(kSleepWaking);
  if (detectColl) detectColl->setEnabled(true);
  // Contacts return half a second before isSleeping clears, so the frog can be touched again
  // before it may jump.
  setPlayerContacts(true);
  co_await engine::wait(kSleepTouching);
  isSleeping = false;
  timeToWakeUp = scene().random().range(1.0f, 3.0f);
}

engine::Sequence FrogController::EnableFrogAfterInstructions() {
  // Counted when the sequence begins to run, before the delay, so it does not show that the frog
  // is moving yet.
  ++releaseStarts_;
  co_await engine::wait(kReleaseDelay);
  startJump = scene().random().range(0.0f, 3.0f);
  startSequence(EnableMovement());
}

void FrogController::EnableFrogAfterInstructionsDelay() {
  startSequence(EnableFrogAfterInstructions());
}

void FrogController::setJump(bool on) {
  if (anim) anim->setBool("jump", on);
}

// Does nothing without a character collider, and passes over either of the frog's own colliders
// that is missing. The flag is inverted because the physics call takes "ignore", not "touch".
void FrogController::setPlayerContacts(bool on) {
  engine::Collider* player = playerColl.get();
  if (!player) return;
  engine::Physics& physics = scene().physics();
  for (engine::Collider* mine : {detectColl.get(), impactColl.get()})
    if (mine) physics.ignoreCollision(*mine, *player, !on);
}

LIANA_COMPONENT(FrogController)

}  // namespace game
