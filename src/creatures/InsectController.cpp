/*
 * Physics steps drive a patrol between two markers, while frame updates probe the ground and run
 * the flight timers. Enabling puts the insect back at its first position, and after a random pause
 * the outward leg begins; on arrival each leg arms the other and mirrors the scale. Both legs
 * share the start time, length and target, so they must not run at once. Flight changes gravity
 * and the target's height but leaves the leg running. Sleep holds the leg still through one flag,
 * which the wake-up sequence clears last.
 */
#include "creatures/InsectController.h"

#include <algorithm>

#include "creatures/CreatureAnimation.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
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
// A leg ends this close to its end's x.
constexpr float kTurnReach = 0.1f;
// The take-off's push comes this long after the "fly" trigger (the wing-up of the animation).
constexpr float kTakeOffDelay = 0.2f;
constexpr float kGlideGravity = 0.1f;
constexpr float kAsleepDropGravity = 0.8f;
// The sleep: 3 s still, 1 s waking with the colliders still off, 0.5 s touching again before
// the insect moves on.
constexpr float kSleepStill = 3.0f;
constexpr float kSleepWaking = 1.0f;
constexpr float kSleepTouching = 0.5f;
}  // namespace

void InsectController::describe(engine::TypeBuilder<InsectController>& t) {
  t.field("groundState", &InsectController::groundState)
      .field("groundStateSize", &InsectController::groundStateSize, engine::nonNegative())
      .field("groundLayer", &InsectController::groundLayer)
      .field("isGrounded", &InsectController::isGrounded)
      .field("isSleeping", &InsectController::isSleeping)
      .field("anim", &InsectController::anim)
      .field("playerColl", &InsectController::playerColl)
      .field("playerArmColl", &InsectController::playerArmColl)
      .field("impactColl", &InsectController::impactColl)
      .field("startPos", &InsectController::startPos, engine::required())
      .field("endPos", &InsectController::endPos, engine::required())
      .field("speed", &InsectController::speed, engine::nonNegative());
  t.rule("anim", [](const InsectController& c) {
    return missingParameters(c.anim.get(), {"grounded", "fly", "sleep", "wakeUp"});
  });
  // An empty string means the rule holds. Markers with equal x are refused too, because the
  // arrival tests compare x and assume the outward leg runs towards larger x.
  t.rule("endPos", [](const InsectController& c) -> std::string {
    const engine::SceneObject* a = c.startPos.get();
    const engine::SceneObject* b = c.endPos.get();
    if (a && b && !(b->position().x > a->position().x)) return "expected right of startPos";
    return "";
  });
}

void InsectController::onCreate() {
  rb = object().getComponent<engine::RigidBody>();
  insectAudio = object().getComponent<engine::AudioSource>();
  detectColl = object().getComponent<engine::Collider>();
}

void InsectController::onEnable() {
  // The position is saved at the first enable only, so later enables return to the original spot
  // and ground height, not to wherever the insect was switched off.
  if (!setStartPosOnce) {
    setStartPosOnce = true;
    startPosToEnable = object().position();
    startYPos = startPosToEnable.y;
  }
  engine::Random& random = scene().random();
  timeToFly = random.range(5.0f, 12.0f);
  timeToLand = random.range(3.0f, 10.0f);
  startSequence(EnableMovement());
}

engine::Sequence InsectController::EnableMovement() {
  object().setPosition(startPosToEnable);
  // Flip only negates x, so the scale must start at 1 for the facing to match the outward leg; an
  // insect switched off on its way back would otherwise start mirrored.
  Vec3 scale = object().localScale();
  scale.x = 1.0f;
  object().setLocalScale(scale);
  startPosition = finalPosition = Vec3();
  startTime = 0.0;
  journeyLength = 0.0f;
  // With both leg flags down, physics steps move nothing until the wait below ends and SetGoing
  // raises one.
  isFlying = going = returning = false;
  enableMoveTime = scene().random().range(0.0f, 3.0f);
  co_await engine::wait(enableMoveTime);
  SetGoing();
}

// Both markers and the body are what the patrol needs; without one the insect stays still.
bool InsectController::markersPresent() {
  if (startPos && endPos && rb) return true;
  if (!toldStuck) {
    scene().log().warning("InsectController on '" + object().name() +
                          "': a patrol marker (startPos, endPos) or its RigidBody is gone; the "
                          "insect stays still");
    toldStuck = true;
  }
  return false;
}

void InsectController::onFrame() {
  probeGround();
  const float dt = scene().time().deltaTime;
  if (isFlying || isSleeping) {
    timeToLand -= dt;
    if (timeToLand < 0.0f) Land();
  } else {
    timeToFly -= dt;
    if (timeToFly < 0.0f) startSequence(Fly());
  }
}

void InsectController::probeGround() {
  engine::SceneObject* probe = needed(groundState, "groundState");
  // Without a probe object the last result stays in force; it starts as true.
  if (!probe) return;
  isGrounded = groundUnder(probe->position().xy());
  if (anim) anim->setBool(animGrounded, isGrounded);
}

// Whether anything on the ground layers is under the feet.
bool InsectController::groundUnder(engine::Vec2 at) {
  return groundProbe.capsule(scene().physics(), at, groundStateSize,
                             engine::CapsuleDirection::Horizontal, 0.0f, groundLayer);
}

engine::Sequence InsectController::Fly() {
  isFlying = true;
  timeToFly = scene().random().range(5.0f, 15.0f);
  if (anim) anim->setTrigger("fly");
  co_await engine::wait(kTakeOffDelay);
  // The insect may have been put to sleep during the delay; the push and the zero gravity would
  // then undo its drop.
  if (isSleeping) co_return;
  thrustY = scene().random().range(1.0f, 1.3f);
  if (engine::RigidBody* body = rb.get()) {
    body->setGravityScale(0.0f);
    body->addImpulse(Vec2(body->velocity().x, thrustY));
  }
}

void InsectController::Land() {
  isFlying = false;
  timeToLand = scene().random().range(3.0f, 15.0f);
  if (rb) rb->setGravityScale(kGlideGravity);
  // The leg keeps its start time and length: the insect glides back down along the rest of it.
  if (going && endPos)
    finalPosition = Vec3(endPos->position().x, startYPos, 0.0f);
  else if (returning && startPos)
    finalPosition = Vec3(startPos->position().x, startYPos, 0.0f);
}

void InsectController::SetGoing() {
  if (!markersPresent()) return;
  startTime = scene().time().time;
  startPosition = startPos->position();
  // A leg begun in the air aims at the current height, so the insect stays up; one begun on the
  // ground aims at the saved ground height. Land later lowers the target of a leg begun in flight.
  const float y = isFlying ? object().position().y : startYPos;
  finalPosition = Vec3(endPos->position().x, y, 0.0f);
  journeyLength = Vec3::distance(startPosition, finalPosition);
  going = true;
}

void InsectController::SetReturn() {
  if (!markersPresent()) return;
  startTime = scene().time().time;
  startPosition = endPos->position();
  const float y = isFlying ? object().position().y : startYPos;
  finalPosition = Vec3(startPos->position().x, y, 0.0f);
  journeyLength = Vec3::distance(startPosition, finalPosition);
  returning = true;
}

void InsectController::onPhysicsStep() {
  if (isSleeping) return;
  // A finished outward leg raises the returning flag, so the next test runs in this same step; no
  // time has passed on the new leg yet, so its fraction is 0 unless its length is 0.
  if (going) MovementGoing();
  if (returning) MovementReturn();
}

// One step of the leg: the body closes the fraction f of its gap to the leg's end, f growing
// with the time since the leg began over the leg's length from its marker.
void InsectController::move() {
  engine::RigidBody* body = rb.get();
  if (!body) return;
  const double elapsed = scene().time().time - startTime;
  // With length 10 and speed 1, f is 0.1 after 1 s: a body 8 units short moves 0.8 in that step,
  // and later steps take a growing share of what is left. A zero length gives 1, which avoids the
  // division and goes straight to the end.
  float f = journeyLength > 0.0f ? float(elapsed) * speed / journeyLength : 1.0f;
  f = std::clamp(f, 0.0f, 1.0f);
  const Vec2 current = body->position();
  body->setPosition(current + (finalPosition.xy() - current) * f);
}

void InsectController::MovementGoing() {
  if (!markersPresent()) return;
  move();
  // Only x counts, so a height difference cannot hold up the turn. For an end at x = 12 the insect
  // turns from 11.9 on, without having to land exactly on the end.
  if (rb->position().x >= finalPosition.x - kTurnReach) {
    going = false;
    SetReturn();
    Flip();
  }
}

void InsectController::MovementReturn() {
  if (!markersPresent()) return;
  move();
  if (rb->position().x <= finalPosition.x + kTurnReach) {
    returning = false;
    SetGoing();
    Flip();
  }
}

void InsectController::Flip() {
  Vec3 scale = object().localScale();
  scale.x = -scale.x;
  object().setLocalScale(scale);
}

void InsectController::SleepInsect() {
  if (isSleeping) return;
  // Raised before anything else, so a repeated call returns early and cannot start a second
  // wake-up sequence. The leg flags stay as they are, which lets the same leg resume afterwards.
  isSleeping = true;
  if (insectAudio) insectAudio->stop();
  if (rb) rb->setVelocity(Vec2(0.0f, 0.0f));
  if (detectColl) detectColl->setEnabled(false);
  setPlayerContacts(false);
  // Relies on the latest ground probe: an insect in flight has zero gravity and would hang in the
  // air without this.
  if (!isGrounded && rb) rb->setGravityScale(kAsleepDropGravity);
  if (anim) anim->setTrigger("sleep");
  startSequence(WakeUpInsect());
}

engine::Sequence InsectController::WakeUpInsect() {
  co_await engine::wait(kSleepStill);
  if (anim) anim->setBool("wakeUp", true);
  co_await engine::wait(kSleepWaking);
  if (detectColl) detectColl->setEnabled(true);
  if (rb) rb->setGravityScale(kGlideGravity);
  setPlayerContacts(true);
  co_await engine::wait(kSleepTouching);
  if (anim) anim->setBool("wakeUp", false);
  // The leg's clock restarts but its length and target stay. Otherwise the 4.5 s asleep would
  // count as travel: at length 10 and speed 1 they would add 0.45 to the fraction, and the insect
  // would lurch forward.
  startTime = scene().time().time;
  isSleeping = false;
}

// The insect's two colliders against the character's body and arm.
void InsectController::setPlayerContacts(bool on) {
  engine::Physics& physics = scene().physics();
  // Up to four pairs are switched; a pair with a missing collider is skipped. The flag is inverted
  // because the physics call takes whether to ignore the contact.
  for (engine::Collider* mine : {detectColl.get(), impactColl.get()})
    for (engine::Collider* theirs : {playerArmColl.get(), playerColl.get()})
      if (mine && theirs) physics.ignoreCollision(*mine, *theirs, !on);
}

LIANA_COMPONENT(InsectController)

}  // namespace game
