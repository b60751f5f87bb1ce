#include "world/ObjectMovil.h"

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEffect.h"
#include "player/PlayerMovement.h"
#include "player/PlayerState.h"
#include "world/PlayerDrag.h"
#include "world/Rocking.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

namespace {
// Taps on a ground object count only while the character stands at most this far above it.
constexpr float kGroundObjectReach = 1.2f;
// Slack of the arrival at the carry point's height and of the drift's end.
constexpr float kArrivalSlack = 0.1f;
// Gravity scale of a dropped object, and of a rock in water (it rises).
constexpr float kDropGravity = 2.0f;
constexpr float kRockInWaterGravity = -1.0f;
// Depth a dropped object is put at, and the depth of the water splash.
constexpr float kDropDepth = -0.5f;
constexpr float kSplashDepth = -3.5f;
}  // namespace

void ObjectMovil::describe(engine::TypeBuilder<ObjectMovil>& t) {
  using engine::nonNegative;
  using engine::required;
  t.field("playerMovement", &ObjectMovil::playerMovement, required())
      .field("playerDrag", &ObjectMovil::playerDrag, required())
      .field("playerState", &ObjectMovil::playerState, required())
      .field("isDragging", &ObjectMovil::isDragging)
      .field("particleEffect", &ObjectMovil::particleEffect)
      .field("dragPos", &ObjectMovil::dragPos, required())
      .field("playerPos", &ObjectMovil::playerPos, required())
      .field("dragSound", &ObjectMovil::dragSound)
      .field("onGroundSound", &ObjectMovil::onGroundSound)
      .field("onWaterSound", &ObjectMovil::onWaterSound)
      .field("splash", &ObjectMovil::splash)
      .field("endPosWater", &ObjectMovil::endPosWater)
      .field("objectDetector", &ObjectMovil::objectDetector)
      .field("speedOnWater", &ObjectMovil::speedOnWater, nonNegative())
      .field("moveObjectOnWater", &ObjectMovil::moveObjectOnWater)
      .field("isGroundObj", &ObjectMovil::isGroundObj);
}

// ---- creation and the loop ----

void ObjectMovil::onCreate() {
  rb = getComponent<engine::RigidBody>();
  objectColl = getComponent<engine::Collider>();
  objectSound = getComponent<engine::AudioSource>();
  const std::string who = "ObjectMovil on '" + object().name() + "': ";
  engine::Log& log = scene().log();
  if (!rb) log.error(who + "no RigidBody on the object; it cannot be carried");
  if (!objectColl) log.error(who + "no collider on the object; it cannot be tapped");
  if (!objectSound) log.error(who + "no AudioSource on the object; it makes no sound");
  if (moveObjectOnWater && !endPosWater)
    log.error(who + "moveObjectOnWater is set but endPosWater is none; it will not drift");
}

bool ObjectMovil::canBeCarried() const {
  return rb && objectColl && playerMovement && playerDrag && playerState && dragPos && playerPos;
}

double ObjectMovil::now() const {
  return scene().time().time;
}

void ObjectMovil::onPhysicsStep() {
  if (!canBeCarried()) return;
  if (isGroundObj && playerPos->position().y - object().position().y > kGroundObjectReach) return;
  TouchEvents();
}

void ObjectMovil::onFrame() {
  if (objectPressed) MoveToDragPos();
  if (goingTrunk) MovementGoing();
}

// ---- taps ----

// Runs in the physics step over the touches of the current frame: a frame with two steps shows
// the same touch-down twice (the guard absorbs the second), a frame without a step shows none.
void ObjectMovil::TouchEvents() {
  engine::Camera* camera = scene().mainCamera();
  if (!camera) return;
  for (const engine::Touch& touch : scene().input().touches()) {
    if (touch.phase != engine::TouchPhase::Began) continue;
    const Vec2 point = camera->screenToWorldPoint(touch.position).xy();
    if (!objectColl->overlapPoint(point) || once) continue;
    once = true;
    const int n = onObjTouch++;
    if (n == 0 && !moveDisable && playerMovement->isGrounded) {
      startSequence(DragObject());
    } else {
      ReleaseObject();
    }
  }
}

// ---- the pick-up ----

engine::Sequence ObjectMovil::DragObject() {
  turnCharacterToward();
  randomAngle = scene().random().range(6, 11);
  targetRotation = object().rotation() + static_cast<float>(randomAngle);
  playerMovement->StopPlayer();
  playerMovement->playerCanJump = false;
  playerMovement->objOnDragPos = true;
  playSound(dragSound, 1.0f, 1.0f);
  isDragging = true;
  playerDrag->DragState(true);
  rb->setGravityScale(0.0f);
  if (particleEffect) particleEffect->play();
  touchCarrier(false);

  co_await engine::wait(0.5f);
  if (!dragPos) co_return;
  approach = Journey::begin(object().position(), dragPos->position(), dragSpeed, now());
  objectPressed = true;
  if (playerState) playerState->EnableCurrenObject(object());
}

void ObjectMovil::turnCharacterToward() {
  const float px = playerPos->position().x;
  const float ox = object().position().x;
  const bool right = playerMovement->facingRight;
  if ((px < ox && !right) || (px > ox && right)) playerMovement->Flip();
}

void ObjectMovil::MoveToDragPos() {
  if (!dragPos) return;
  approach.end = dragPos->position();
  object().setPosition(approach.step(object().position(), now()));
  rock();
  if (object().position().y >= dragPos->position().y - kArrivalSlack && playerMovement &&
      playerMovement->objOnDragPos) {
    playerMovement->objOnDragPos = false;  // the character may walk again
    oneGroundSound = true;
    once = false;  // the next tap drops the object
  }
}

// Swings between the pick-up angle and that angle plus the drawn amplitude: each time the
// rotation reaches its target, the amplitude flips sign and the next target is set from there.
void ObjectMovil::rock() {
  const float current = object().rotation();
  if (rocking::sameRotation(current, targetRotation)) {
    randomAngle = -randomAngle;
    targetRotation = current + static_cast<float>(randomAngle);
  }
  const float t = smooth * 10.0f * scene().time().deltaTime;
  object().setRotation(rocking::blend(current, targetRotation, t));
}

// ---- the drop ----

void ObjectMovil::ReleaseObject() {
  objectPressed = false;
  isDragging = false;
  if (playerDrag) playerDrag->DragState(false);
  if (rb) rb->setGravityScale(kDropGravity);
  if (particleEffect) particleEffect->stop();
  onObjTouch = 0;
  const Vec3 p = object().position();
  object().setPosition(Vec3(p.x, p.y, kDropDepth));
  if (playerState) playerState->DisableCurrenObject();
}

// ---- contacts ----

void ObjectMovil::onTriggerBegin(engine::Collider& other) {
  const engine::SceneObject& o = other.object();
  if (o.compareTag("Water") && !onWater) enterWater();
  if (o.compareTag("Ground") && oneGroundSound) land();
}

void ObjectMovil::enterWater() {
  touchCarrier(true);
  onWater = true;
  const Vec3 p = object().position();
  if (splash) {
    splash->object().setPosition(Vec3(p.x, p.y - 0.1f, kSplashDepth));
    splash->play();
  }
  playSound(onWaterSound, 0.6f, 0.6f);
  moveDisable = true;
  if (playerMovement) playerMovement->playerCanJump = true;
  if (object().name() == "MO Trunk") {
    const int ground = scene().settings().layer("Ground");
    if (ground >= 0) object().setLayer(ground);
    if (objectDetector) objectDetector->setTag("ObjectMovil");
    if (moveObjectOnWater) SetGoing();
  } else if (object().name() == "MO Rock") {
    if (rb) rb->setGravityScale(kRockInWaterGravity);
  }
}

void ObjectMovil::land() {
  touchCarrier(true);
  oneGroundSound = false;
  playSound(onGroundSound, 1.0f, object().name() == "MO Rock" ? 0.8f : 1.0f);
  if (playerMovement) playerMovement->playerCanJump = true;
  startSequence(NextDrag());
}

engine::Sequence ObjectMovil::NextDrag() {
  co_await engine::wait(0.5f);
  once = false;
}

// ---- the drift on water ----

void ObjectMovil::SetGoing() {
  if (!endPosWater) return;
  drift = Journey::begin(object().position(), endPosWater->position(), speedOnWater, now());
  goingTrunk = true;
}

// The end test compares x only: a drift toward a point on the left stops after its first frame.
void ObjectMovil::MovementGoing() {
  object().setPosition(drift.step(object().position(), now()));
  if (object().position().x >= drift.end.x - kArrivalSlack) goingTrunk = false;
}

// ---- helpers ----

// The arms of a carrying character reach into the object it holds up in front of it; the two
// stop pushing each other from the pick-up until the object comes to rest on the ground or in
// water, where the character may stand on it again.
void ObjectMovil::touchCarrier(bool touch) {
  if (!objectColl || !playerMovement) return;
  engine::Physics& physics = scene().physics();
  for (engine::Collider* c :
       playerMovement->object().getComponentsInChildren<engine::Collider>(true))
    physics.ignoreCollision(*objectColl, *c, !touch);
}

void ObjectMovil::playSound(const engine::SoundClip& clip, float volume, float pitch) {
  if (!objectSound) return;
  objectSound->setClip(clip);
  objectSound->setVolume(volume);
  objectSound->setPitch(pitch);
  objectSound->play();
}

LIANA_COMPONENT(ObjectMovil)

}  // namespace game
