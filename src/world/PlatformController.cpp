/*
 * Drives a platform from three entry points: creation picks the kind and starts a mover's first
 * leg, onFrame steps the leg in progress, and trigger contacts attach the character or start the
 * sinking sequence. A leg is a Journey from where the platform stands to a point moveDistance away
 * along one axis; nearing that point starts the opposite leg, and startGoing and startReturn tell
 * which one runs. The flag once is shared between kinds: on a mover it means the character is
 * attached, on a sinking platform that the countdown has begun.
 */
#include "world/PlatformController.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/ParticleEffect.h"

namespace game {

using engine::Vec3;

namespace {
// A leg turns once the platform is this close to its end: the next leg is measured from there,
// so the ends of the path creep by up to this much at every turn.
constexpr float kEndSlack = 0.1f;
// The sinking kind is removed once it weighs this much.
constexpr float kSunkMass = 35.0f;
constexpr float kSinkDelay = 1.0f;
constexpr float kMassStepTime = 0.1f;
constexpr float kSplashDrop = 0.1f;
// A fixed z for the splash effect, whatever the platform's own depth.
constexpr float kSplashDepth = -3.5f;
}  // namespace

void PlatformController::describe(engine::TypeBuilder<PlatformController>& t) {
  t.field("gravityPlatform", &PlatformController::gravityPlatform)
      .field("isWaterGravity", &PlatformController::isWaterGravity)
      .field("splash", &PlatformController::splash)
      .field("horMovePlatform", &PlatformController::horMovePlatform)
      .field("inverseHor", &PlatformController::inverseHor)
      .field("verMovePlatform", &PlatformController::verMovePlatform)
      .field("inverseVer", &PlatformController::inverseVer)
      .field("moveDistance", &PlatformController::moveDistance, engine::positive())
      .field("speed", &PlatformController::speed, engine::nonNegative());
}

PlatformController::Kind PlatformController::kind() const {
  if (gravityPlatform) return Kind::Sinking;
  if (horMovePlatform) return Kind::Horizontal;
  if (verMovePlatform) return Kind::Vertical;
  return Kind::Static;
}

void PlatformController::onCreate() {
  switch (kind()) {
    case Kind::Sinking:
      rb = getComponent<engine::RigidBody>();
      if (rb) {
        rb->setGravityScale(1.0f);
      } else {
        scene().log().warning("PlatformController on '" + object().name() +
                              "': a sinking platform without a RigidBody stays where it is");
      }
      if (isWaterGravity) splashSound = getComponent<engine::AudioSource>();
      break;
    case Kind::Horizontal:
      // The first leg starts where the platform was placed, so that spot is one end of the path,
      // not its middle: at x = 10 with moveDistance 4 it runs to 14, or to 6 when inverted.
      if (inverseHor) {
        SetReturn();
      } else {
        SetGoing();
      }
      break;
    case Kind::Vertical:
      if (inverseVer) {
        SetReturn();
      } else {
        SetGoing();
      }
      break;
    case Kind::Static:
      break;
  }
}

// ---- the legs ----

float PlatformController::watched(Vec3 p) const {
  return kind() == Kind::Horizontal ? p.x : p.y;
}

// Restarts the journey from the current position and time. A forward leg from 0 to 4 that turns at
// 3.92 gives a return leg ending at -0.08.
void PlatformController::startLeg(float distance) {
  startPosition = object().position();
  Vec3 end = startPosition;
  if (kind() == Kind::Horizontal) {
    end.x += distance;
  } else {
    end.y += distance;
  }
  leg = Journey::begin(startPosition, end, speed, scene().time().time);
}

void PlatformController::SetGoing() {
  startLeg(moveDistance);
  startGoing = true;
}

void PlatformController::SetReturn() {
  startLeg(-moveDistance);
  startReturn = true;
}

void PlatformController::stepLeg() {
  object().setPosition(leg.step(object().position(), scene().time().time));
}

void PlatformController::MovementGoing() {
  stepLeg();
  // Tested after the step, on the new position; the one-sided comparison also catches a step that
  // overshoots the end.
  if (watched(object().position()) >= watched(leg.end) - kEndSlack) {
    startGoing = false;
    SetReturn();
  }
}

void PlatformController::MovementReturn() {
  stepLeg();
  if (watched(object().position()) <= watched(leg.end) + kEndSlack) {
    startReturn = false;
    SetGoing();
  }
}

void PlatformController::onFrame() {
  if (kind() != Kind::Horizontal && kind() != Kind::Vertical) return;
  if (startGoing) MovementGoing();
  // Not an else: when the forward leg has just ended, the return leg takes its first step in the
  // same frame. A return leg that ends here hands over on the next frame.
  if (startReturn) MovementReturn();
}

// ---- contacts ----

void PlatformController::onTriggerBegin(engine::Collider& other) {
  const engine::SceneObject& o = other.object();
  if (o.compareTag("Player") && !once) {
    if (kind() == Kind::Sinking) {
      startSequence(EnableLoseGravity());
    } else if (isMover()) {
      EnableChildPlayer(other);
    }
  }
  // Depends on the flag alone, not on the kind; onceWater stays set, so bobbing in and out of the
  // water gives one splash.
  if (isWaterGravity && o.compareTag("Water") && !onceWater) {
    onceWater = true;
    playSplash();
  }
}

void PlatformController::onTriggerEnd(engine::Collider& other) {
  if (other.object().compareTag("Player") && isMover()) DisableChildPlayer(other);
}

// Parenting is what carries the character, since stepLeg moves only the platform's own object.
void PlatformController::EnableChildPlayer(engine::Collider& other) {
  once = true;
  other.object().setParent(&object(), true);
}

void PlatformController::DisableChildPlayer(engine::Collider& other) {
  // Lets the next contact attach the character again.
  once = false;
  other.object().setParent(nullptr, true);
}

void PlatformController::playSplash() {
  const Vec3 p = object().position();
  if (splash) {
    splash->object().setPosition(Vec3(p.x, p.y - kSplashDrop, kSplashDepth));
    splash->play();
  }
  if (splashSound) splashSound->play();
}

// ---- sinking ----

engine::Sequence PlatformController::EnableLoseGravity() {
  // Set ahead of the first wait, so that another contact during the delay does not start a second
  // sequence adding mass alongside this one.
  once = true;
  co_await engine::wait(kSinkDelay);
  if (!rb) co_return;
  rb->setMass(rb->mass() + 1.0f);
  for (;;) {
    co_await engine::wait(kMassStepTime);
    // Checked again after each wait, because the body may have gone in the meantime.
    if (!rb) co_return;
    if (rb->mass() >= kSunkMass) {
      scene().destroy(object());
      // Ends the sequence with the platform, so no further mass step follows the removal.
      co_return;
    }
    rb->setMass(rb->mass() + 1.0f);
  }
}

LIANA_COMPONENT(PlatformController)

}  // namespace game
