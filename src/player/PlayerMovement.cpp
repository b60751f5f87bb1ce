#include "player/PlayerMovement.h"

#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEffect.h"
#include "player/PlayerState.h"
#include "presentation/Camera2DFollow.h"
#include "ropes/PlayerRope.h"
#include "world/PlayerDrag.h"

namespace game {

using engine::Touch;
using engine::TouchPhase;
using engine::Vec2;
using engine::Vec3;

namespace {
// Footsteps are chosen by these exact speeds, not by the fields: the reduced speeds on a carrier
// (1.3 and 2.4) play no footsteps at all.
constexpr float kRunFootstepSpeed = 4.8f;
constexpr float kWalkFootstepSpeed = 2.6f;
// Radius of the terrain-limit circle, world units.
constexpr float kGroundLimitRadius = 0.1f;
// A jump whose landing comes this long after the tap kills.
constexpr float kFatalJumpTime = 1.68f;
constexpr float kJumpSideBoost = 5.0f;
constexpr float kCliffHighCameraDrop = 5.1f;
constexpr float kCameraDrop = 1.1f;
}  // namespace

void PlayerMovement::describe(engine::TypeBuilder<PlayerMovement>& t) {
  t.field("camera2DFollow", &PlayerMovement::camera2DFollow)
      .field("swipeValueHor", &PlayerMovement::swipeValueHor)
      .field("startPosLeft", &PlayerMovement::startPosLeft)
      .field("swipeDistHorizontal", &PlayerMovement::swipeDistHorizontal)
      .field("finId1", &PlayerMovement::finId1)
      .field("finId2", &PlayerMovement::finId2)
      .field("facingRight", &PlayerMovement::facingRight)
      .field("speedWalk", &PlayerMovement::speedWalk, engine::nonNegative(),
             engine::atMost(engine::kMaxSize))
      .field("speedRun", &PlayerMovement::speedRun, engine::nonNegative(),
             engine::atMost(engine::kMaxSize))
      .field("groundState", &PlayerMovement::groundState)
      .field("groundStateLimit", &PlayerMovement::groundStateLimit)
      .field("groundStateSize", &PlayerMovement::groundStateSize, engine::nonNegative(),
             engine::atMost(engine::kMaxSize))
      .field("groundLayer", &PlayerMovement::groundLayer)
      .field("isGrounded", &PlayerMovement::isGrounded)
      .field("oneJumpRun", &PlayerMovement::oneJumpRun)
      .field("objOnDragPos", &PlayerMovement::objOnDragPos)
      .field("playerCanJump", &PlayerMovement::playerCanJump)
      .field("cameraPosY", &PlayerMovement::cameraPosY)
      .field("playerAnim", &PlayerMovement::playerAnim)
      .field("startTime", &PlayerMovement::startTime)
      .field("notGroundedOnce", &PlayerMovement::notGroundedOnce)
      .field("jumpDust", &PlayerMovement::jumpDust)
      .field("fallTime", &PlayerMovement::fallTime)
      .field("firstTouch", &PlayerMovement::firstTouch)
      .field("firstTouchJump", &PlayerMovement::firstTouchJump)
      .field("playerRunning", &PlayerMovement::playerRunning)
      .field("playerWalking", &PlayerMovement::playerWalking)
      .field("playerStand", &PlayerMovement::playerStand)
      .field("playerLand", &PlayerMovement::playerLand);
}

// ---- creation and the frame ----

void PlayerMovement::onCreate() {
  playerDrag = getComponent<PlayerDrag>();
  playerRope = getComponent<PlayerRope>();
  playerState = getComponent<PlayerState>();
  rb = getComponent<engine::RigidBody>();
  playerSound = getComponent<engine::AudioSource>();
  flipScale = object().localScale();
  screenWidth = scene().input().screenWidth();
  scene().input().setMultiTouchEnabled(true);
}

void PlayerMovement::onFrame() {
  isGrounded = testGround();
  isOnGroundLimit = testGroundLimit();
  TouchEvents();
  if (!isGrounded && !oneJumpRun && !notGroundedOnce) startSequence(NotGrounded());
  if (oneJumpRun) fallTime += scene().time().deltaTime;
  if (isOnGroundLimit && finId1 != -1) PlayerOnTerrainLimit();
}

void PlayerMovement::onPhysicsStep() {
  if (playerIsMoving) MovePlayer(swipeValueHor, currTouch, speedMove);
}

// Both tests ask whether anything on the ground layers overlaps a probe under the feet.
bool PlayerMovement::testGround() {
  if (!needed(groundState, "groundState")) return false;
  return groundProbe.capsule(scene().physics(), groundState->position().xy(), groundStateSize,
                             engine::CapsuleDirection::Vertical, 0.0f, groundLayer);
}

bool PlayerMovement::testGroundLimit() {
  if (!needed(groundStateLimit, "groundStateLimit")) return false;
  return limitProbe.circle(scene().physics(), groundStateLimit->position().xy(), kGroundLimitRadius,
                           groundLayer);
}

// ---- the input pass ----

bool PlayerMovement::onLeftHalf(const Touch& touch) const {
  // Integer halving: on a screen 1081 pixels wide the line is at 540, and 540 itself is left.
  const float halfLine = static_cast<float>(screenWidth / 2);
  return touch.position.x <= halfLine;
}

void PlayerMovement::TouchEvents() {
  const auto& touches = scene().input().touches();
  if (touches.empty()) return;
  // Each touch goes through every step; one touch can take part in several steps in one pass.
  // A canceled touch takes only the first two: it neither stops the character nor frees its id.
  for (const Touch& touch : touches) {
    currTouch = touch;
    const bool left = onLeftHalf(touch);
    const TouchPhase phase = touch.phase;

    // The steering finger slid onto the right half. With a jump finger down the run goes on.
    if (!left && touch.fingerId == finId1 && finId2 == -1) StopPlayer();

    if (phase == TouchPhase::Began && left && finId1 == -1) {
      finId1 = touch.fingerId;
      startPosLeft = touch.position;
    }

    if (phase == TouchPhase::Began && !left && finId2 == -1) registerJumpFinger(touch);

    // Steering is armed by the value 0 itself, not by this touch's id: the first finger on an
    // empty screen gets id 0, and the end of a jump or of a fall hands steering back by writing
    // 0. A steering finger registered with another id never starts a move, and while steering
    // is armed any moving or resting touch on the left half steers.
    if ((phase == TouchPhase::Moved || phase == TouchPhase::Stationary) && left && finId1 == 0)
      steer(touch);

    // A jump finger held still frees the jump, so a new right-half touch can jump again.
    if (phase == TouchPhase::Stationary && !left && touch.fingerId == finId2) finId2 = -1;

    if (phase == TouchPhase::Ended) {
      if (touch.fingerId == finId1) {
        StopPlayer();
      } else if (touch.fingerId == finId2) {
        finId2 = -1;
      }
    }
  }
}

void PlayerMovement::registerJumpFinger(const Touch& touch) {
  if (!firstTouchJump) {
    firstTouchJump = true;
    if (needed(camera2DFollow, "camera2DFollow")) camera2DFollow->playerOnLimit = false;
  }
  // A refused jump (over the interface, not allowed, airborne, already jumping) still keeps the
  // finger registered until it is lifted or held still.
  finId2 = touch.fingerId;
  if (playerCanJump && !scene().input().isPointerOverUI(touch.fingerId)) {
    if (isGrounded && !oneJumpRun) startSequence(JumpRun());
  }
}

void PlayerMovement::steer(const Touch& touch) {
  if (!firstTouch) {
    firstTouch = true;
    if (needed(camera2DFollow, "camera2DFollow")) camera2DFollow->playerOnLimit = false;
  }
  if (objOnDragPos || oneJumpRun || !isGrounded) return;
  setAnimFloat(animTimer, startTime);
  const float dx = touch.position.x - startPosLeft.x;
  swipeDistHorizontal = std::fabs(dx);
  // Back at exactly the touch-down x the character runs right.
  swipeValueHor = dx >= 0.0f ? 1.0f : -1.0f;
  // Only the start of a run uses the threshold: coming back within it does not stop the run.
  if (swipeDistHorizontal > runSwipeDistX && needed(playerAnim, "playerAnim") &&
      playerAnim->getBool("ground")) {
    speedMove = (playerDrag && playerDrag->isDragging) ? speedWalk : speedRun;
    playerIsMoving = true;
  }
}

// ---- moving, turning, stopping ----

void PlayerMovement::startFootsteps(float v) {
  if (!playerSound) return;
  if (v == kRunFootstepSpeed && !oneJumpRun && !oneSoundRun) {
    playerSound->setClip(playerRunning);
    playerSound->setPitch(0.9f);
    playerSound->setVolume(1.0f);
    playerSound->play();
    oneSoundRun = true;
  } else if (v == kWalkFootstepSpeed && !oneSoundWalk) {
    playerSound->setClip(playerWalking);
    playerSound->setPitch(1.0f);
    playerSound->setVolume(0.8f);
    playerSound->play();
    oneSoundWalk = true;
  }
}

void PlayerMovement::MovePlayer(float s, const Touch& t, float v) {
  startFootsteps(v);
  if (s == 0.0f) return;
  const float velocity = s > 0.0f ? v : -v;
  finId1 = t.fingerId;
  const bool onCarrier = playerState && playerState->onMovilObject;
  if (onCarrier) {
    // On a carrier the character is moved by position in its own frame, so it follows a tilted
    // carrier without being mirrored by its own negative scale.
    object().translate(Vec3(velocity * scene().time().deltaTime, 0.0f, 0.0f));
  } else if (rb) {
    rb->setVelocity(Vec2(velocity, rb->velocity().y));
  }
  // "speed" gets the swipe distance in pixels, not a velocity.
  setAnimFloat(animSpeed, swipeDistHorizontal);
  if (s > 0.0f ? !facingRight : facingRight) Flip();
}

void PlayerMovement::Flip() {
  facingRight = !facingRight;
  flipScale = object().localScale();
  flipScale.x = -flipScale.x;
  if (needed(camera2DFollow, "camera2DFollow"))
    camera2DFollow->offset.x = -camera2DFollow->offset.x;
  object().setLocalScale(flipScale);
}

void PlayerMovement::StopPlayer() {
  finId1 = -1;
  stopMove();
}

void PlayerMovement::StopPlayerAttack() {
  stopMove();
}

void PlayerMovement::stopMove() {
  startTime = 0.0f;
  swipeDistHorizontal = 0.0f;
  swipeValueHor = 0.0f;
  setAnimFloat(animSpeed, 0.0f);
  setAnimFloat(animTimer, startTime);
  playAtCamera(playerStand, 0.4f);
  if (playerSound) playerSound->stop();
  playerIsMoving = false;
  oneSoundRun = false;
  oneSoundWalk = false;
  // The body keeps its velocity: the character coasts to a halt under the scene's physics.
}

void PlayerMovement::PlayerOnTerrainLimit() {
  // Silences without ending the move: the next physics step restarts footsteps and "speed".
  startTime = 0.0f;
  setAnimFloat(animSpeed, 0.0f);
  setAnimFloat(animTimer, startTime);
  if (playerSound) playerSound->stop();
  oneSoundRun = false;
  oneSoundWalk = false;
}

// ---- the fall check and the jump ----

engine::Sequence PlayerMovement::NotGrounded() {
  notGroundedOnce = true;
  co_await engine::wait(0.1f);
  if (!isGrounded && playerState) playerState->PlayerNotGrounded();
}

engine::Sequence PlayerMovement::JumpRun() {
  startTime = 0.0f;
  oneJumpRun = true;
  swipeDistHorizontal = 0.0f;
  swipeValueHor = 0.0f;
  setAnimFloat(animTimer, 0.0f);
  playAtCamera(playerStand, 0.4f);
  if (playerSound) playerSound->stop();
  playerIsMoving = false;
  oneSoundRun = false;
  oneSoundWalk = false;
  jumpOffsetCam =
      (playerState && playerState->playerOnCliffHigh) ? kCliffHighCameraDrop : kCameraDrop;
  playAtCamera(playerStand, 0.5f);
  if (playerSound) playerSound->stop();
  oneSoundRun = false;
  oneSoundWalk = false;
  setAnimBool(animGround, false);
  // finId1 is left alone: a steering finger held through the jump keeps its registration.

  co_await engine::wait(0.3f);

  // A running character still carries its run velocity, so a running jump goes further.
  if (isGrounded && rb) {
    const float side = facingRight ? kJumpSideBoost : -kJumpSideBoost;
    rb->setVelocity(Vec2(rb->velocity().x + side, jumpForceRun));
  }
  if (needed(camera2DFollow, "camera2DFollow")) {
    cameraPosY = camera2DFollow->offset.y;
    camera2DFollow->offset.y -= jumpOffsetCam;
  }

  co_await engine::wait(0.2f);

  auto onRope = [this] { return playerRope && playerRope->onRope; };
  while (!isGrounded && !onRope()) co_await engine::nextFrame();

  if (onRope()) {
    // The rope owns the character now and puts the camera back itself.
    fallTime = 0.0f;
    oneJumpRun = false;
    co_return;
  }

  if (needed(jumpDust, "jumpDust")) {
    const Vec3 p = object().position();
    jumpDust->object().setPosition(Vec3(p.x, p.y - 1.0f, p.z));
    jumpDust->play();
  }
  playAtCamera(playerLand, 0.6f);
  if (rb) rb->setVelocity(Vec2(0.0f, 0.0f));
  setAnimBool(animGround, true);
  // fallTime counts from the tap, so the 0.3 s before take-off is part of the fatal measure.
  if (fallTime >= kFatalJumpTime) {
    fallTime = 0.0f;
    oneJumpRun = false;
    if (playerState) playerState->PlayerIsDeath();
    co_return;
  }
  if (needed(camera2DFollow, "camera2DFollow")) camera2DFollow->offset.y = cameraPosY;

  co_await engine::wait(0.5f);

  oneJumpRun = false;
  if (finId1 == -1) {
    finId1 = -1;
    finId2 = -1;
    startPosLeft = Vec2(0.0f, 0.0f);
    startTime = 0.0f;
    swipeDistHorizontal = 0.0f;
    swipeValueHor = 0.0f;
    setAnimFloat(animSpeed, 0.0f);
    setAnimFloat(animTimer, startTime);
  } else {
    // Re-armed for the finger still down, measured from its first touch-down point.
    finId1 = 0;
    finId2 = -1;
  }
  fallTime = 0.0f;
}

// ---- small helpers ----

void PlayerMovement::playAtCamera(const engine::SoundClip& clip, float volume) {
  engine::Camera* camera = scene().mainCamera();
  const Vec3 where = camera ? camera->object().position() : object().position();
  scene().audio().playOneShot(clip, where, volume);
}

void PlayerMovement::setAnimFloat(engine::AnimatorParameterId& id, float value) {
  if (needed(playerAnim, "playerAnim")) playerAnim->setFloat(id, value);
}

void PlayerMovement::setAnimBool(engine::AnimatorParameterId& id, bool value) {
  if (needed(playerAnim, "playerAnim")) playerAnim->setBool(id, value);
}

LIANA_COMPONENT(PlayerMovement)

}  // namespace game
