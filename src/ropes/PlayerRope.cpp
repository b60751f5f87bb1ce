#include "ropes/PlayerRope.h"

#include <cmath>
#include <string>

#include "platform/animation/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Store.h"
#include "platform/input/Input.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEffect.h"
#include "player/PlayerMovement.h"
#include "player/PlayerState.h"
#include "presentation/Camera2DFollow.h"
#include "ropes/RopeLayout.h"
#include "ropes/UseLineRenderer.h"

namespace game {

using engine::Ref;
using engine::SceneObject;
using engine::Touch;
using engine::TouchPhase;
using engine::Vec2;
using engine::Vec3;

Ref<SceneObject> PlayerRope::collidedChain;
Ref<SceneObject> PlayerRope::currentChain;
std::vector<Ref<SceneObject>> PlayerRope::chains;

namespace {

constexpr const char* kHintKey = "Prefs_onceRopeIns";
constexpr const char* kHand = "ArmR2";
constexpr const char* kLinkTag = "rope2D";
// The character hangs this far beside the link it holds, behind its facing.
constexpr float kHandOffset = 0.3f;
// Climbing up stops at this index; climbing down this many entries before the end.
constexpr int kTopIndex = 10;
constexpr int kBottomMargin = 3;
// The push is only given while the held link is slower than this sideways.
constexpr float kMaxPushSpeed = 2.0f;
constexpr float kSwingFactor = 0.05f;
// A catch during a carried-over swing pushes the new link this many times harder.
constexpr float kCatchPushFactor = 20.0f;
constexpr float kLetGoSpeedX = 5.0f;
constexpr float kFatalFall = 1.1f;
constexpr float kCollidersOffAfterLetGo = 0.25f;
constexpr float kLandedPause = 0.4f;
constexpr float kFreeZ = -1.3f;
constexpr float kPartZOnRope = 0.1f;
// Links lay their x axis along the rope, so the character stands along that axis (a quarter
// turn from it, toward the upper end) and tilts by `direction` degrees from there.
constexpr float kUprightOnLink = 90.0f;

float sign(float v) {
  return v >= 0.0f ? 1.0f : -1.0f;
}

std::string noClipsOrAtLeastTwo(const std::vector<engine::SoundClip>& clips) {
  if (clips.size() == 1) return "expected no clips or at least two";
  return "";
}

}  // namespace

void PlayerRope::describe(engine::TypeBuilder<PlayerRope>& t) {
  t.field("camera2DFollow", &PlayerRope::camera2DFollow)
      .field("swingForce", &PlayerRope::swingForce, engine::nonNegative(),
             engine::atMost(engine::kMaxSize))
      .field("colliders", &PlayerRope::colliders)
      .field("deathColliders", &PlayerRope::deathColliders)
      .field("playerAnim", &PlayerRope::playerAnim)
      .field("onRope", &PlayerRope::onRope)
      .field("groundState", &PlayerRope::groundState)
      .field("groundLayer", &PlayerRope::groundLayer)
      .field("isGroundedRope", &PlayerRope::isGroundedRope)
      .field("leftArm", &PlayerRope::leftArm)
      .field("leftLeg", &PlayerRope::leftLeg)
      .field("onceRope", &PlayerRope::onceRope)
      .field("playerOnRope", &PlayerRope::playerOnRope)
      .field("fallTime", &PlayerRope::fallTime, engine::nonNegative())
      .field("jumpDust", &PlayerRope::jumpDust)
      .field("ropeEnter", &PlayerRope::ropeEnter,
             engine::check<std::vector<engine::SoundClip>>(noClipsOrAtLeastTwo))
      .field("ropeMove", &PlayerRope::ropeMove,
             engine::check<std::vector<engine::SoundClip>>(noClipsOrAtLeastTwo))
      .field("playerLand", &PlayerRope::playerLand)
      .field("controlAnim", &PlayerRope::controlAnim)
      .field("enableRopeIns", &PlayerRope::enableRopeIns);
}

LIANA_COMPONENT(PlayerRope)

// ---- creation and the frame ----

void PlayerRope::onCreate() {
  playerMovement = getComponent<PlayerMovement>();
  playerState = getComponent<PlayerState>();
  rB = getComponent<engine::RigidBody>();
  playerTransform = object();
  colliders.clear();
  for (engine::Collider* c : getComponentsInChildren<engine::Collider>()) colliders.emplace_back(c);
  chains.reserve(64);
}

void PlayerRope::onAfterFrame() {
  isGroundedRope = testGroundRope();
  if (onRope) {
    if (heldLinkLost()) {
      letGoOfLostLink();
    } else {
      Movement();
      if (goDown_) MoveDown();
      if (goUp_) MoveUp();
    }
  }
  if (oneJumpFalling_) PlayerFalling();
}

// Whether anything on the ground layers overlaps the rope's ground probe.
bool PlayerRope::testGroundRope() {
  if (!needed(groundState, "groundState")) return false;
  return groundProbe.circle(scene().physics(), groundState->position().xy(), ratioState,
                            groundLayer);
}

void PlayerRope::PlayerFalling() {
  fallTime += scene().time().deltaTime;
}

// ---- the catch ----

void PlayerRope::onCollisionBegin(const engine::Collision& collision) {
  // Contacts reach switched-off components too; switched off (the character drowned or burnt),
  // the hand catches nothing.
  if (!enabled() || !canCatch(collision)) return;
  Catch(collision.otherObject());
}

bool PlayerRope::canCatch(const engine::Collision& collision) {
  if (onRope || !playerMovement || playerMovement->isGrounded) return false;
  if (collision.ownCollider == nullptr || collision.otherCollider == nullptr) return false;
  SceneObject& link = collision.otherObject();
  if (!link.compareTag(kLinkTag)) return false;
  if (collision.ownCollider->object().name() != kHand) return false;
  // Cut and broken links have their joint switched off, whoever did it.
  const auto* hinge = link.getComponent<engine::HingeJoint>();
  if (hinge == nullptr || !hinge->enabled()) return false;
  return ropeLayoutOk(link);
}

// A rope without the built-rope layout is reported once and cannot be caught.
bool PlayerRope::ropeLayoutOk(SceneObject& link) {
  const char* problem = ropeLinkProblem(link);
  if (problem == nullptr) return true;
  SceneObject& rope = link.parent() != nullptr ? *link.parent() : link;
  for (const auto& r : reportedRopes_)
    if (r == &rope) return false;
  reportedRopes_.emplace_back(rope);
  scene().log().warning("The rope \"" + rope.name() + "\" cannot be caught: its link \"" +
                        link.name() + "\" " + problem);
  return false;
}

void PlayerRope::Catch(SceneObject& link) {
  setAnimBool(animRopeIdle, true);
  if (enableRopeIns && scene().store().getInt(kHintKey) == 0)
    startSequence(EnableRopeInstructions());
  playRopeEnter();
  onceRope = true;

  useLineRenderer = link.getComponentInParent<UseLineRenderer>();
  if (useLineRenderer) {
    useLineRenderer->LeavesState();
    if (!useLineRenderer->followCamera && needed(camera2DFollow, "camera2DFollow"))
      camera2DFollow->followPlayer = false;
  }
  setPartZ(leftArm, kPartZOnRope);
  setPartZ(leftLeg, kPartZOnRope);

  isCurrFacingRight = playerMovement->facingRight;
  playerMovement->startTime = 0.0f;
  playerMovement->finId1 = -2;
  playerMovement->finId2 = -2;
  playerMovement->swipeDistHorizontal = 0.0f;
  playerMovement->swipeValueHor = 0.0f;
  playerMovement->setEnabled(false);

  if (rB) rB->setGravityScale(0.0f);
  setAnimFloat(animRopeVer, 0.0f);
  setAnimFloat(animRopeHor, 0.0f);
  setAnimFloat(animSpeed, 0.0f);
  setColliders(false);

  chains.clear();
  SceneObject* holder = link.parent();
  for (SceneObject* child : holder->children()) chains.emplace_back(child);
  collidedChain = link;
  collidedChainRB = link.getComponent<engine::RigidBody>();
  chainIndex_ = link.siblingIndex();

  object().setParent(&link, true);
  onRope = true;
  // A swing carried over from the rope let go of pushes the new one on.
  if (collidedChainRB)
    collidedChainRB->addForce(Vec2(forceOnRope * swingForce * kCatchPushFactor, 0));
  direction = sign(-link.right().y);
}

// ---- hanging ----

// The held link is gone, pooled, no longer the character's parent, or cut or broken itself (its
// joint switched off, whoever did it): it holds nothing any more.
bool PlayerRope::heldLinkLost() const {
  SceneObject* link = collidedChain.get();
  if (link == nullptr || !link->activeInHierarchy() || object().parent() != link) return true;
  const auto* hinge = link->getComponent<engine::HingeJoint>();
  return hinge != nullptr && !hinge->enabled();
}

// The held link went away under the character (the rope was taken down, or cut at the hand):
// it drops from where it is, as after a let-go.
void PlayerRope::letGoOfLostLink() {
  goUp_ = goDown_ = false;
  if (!oneJump) {
    oneJump = true;
    startSequence(Jump());
  }
}

void PlayerRope::Movement() {
  placeOnLink();
  const auto touches = scene().input().touches();
  if (!touches.empty() && enableMovement_)
    for (const Touch& touch : touches) touchOnRope(touch);

  if (collidedChainRB) {
    const float vx = collidedChainRB->velocity().x;
    if (vx > -kMaxPushSpeed && vx < kMaxPushSpeed)
      collidedChainRB->addForce(Vec2(forceOnRope * swingForce, 0.0f));
  }
}

void PlayerRope::placeOnLink() {
  if (!playerOnRope) {
    playerOnRope = true;
  } else if (!goUp_ && !goDown_) {
    const Vec3 p = collidedChain->position();
    object().setPosition(Vec3(p.x + handOffsetX(), p.y, p.z));
  }
  object().setLocalRotation(direction * kUprightOnLink + direction);
}

void PlayerRope::touchOnRope(const Touch& touch) {
  const bool left = touch.position.x <= static_cast<float>(halfWidth());
  const TouchPhase phase = touch.phase;
  if (phase == TouchPhase::Began && left && finId1 == -1) {
    finId1 = touch.fingerId;
    startPosLeft = touch.position;
  }
  if (phase == TouchPhase::Began && !left && !oneJump &&
      !scene().input().isPointerOverUI(touch.fingerId)) {
    oneJump = true;
    startSequence(Jump());
  }
  if ((phase == TouchPhase::Moved || phase == TouchPhase::Stationary) && left) {
    if (onceRope) {
      onceRope = false;
      finId1 = touch.fingerId;
      startPosLeft = Vec2(static_cast<float>(scene().input().screenWidth() / 4), touch.position.y);
    }
    if (touch.fingerId == finId1) {
      climbTest(touch);
      swingTest(touch);
    }
  }
  // A canceled touch is not treated: the finger keeps its role until it ends.
  if (phase == TouchPhase::Ended && touch.fingerId == finId1) releaseFinger();
}

void PlayerRope::climbTest(const Touch& touch) {
  const float dy = touch.position.y - startPosLeft.y;
  swipeDistVerticalRope = std::abs(dy);
  if (!(swipeDistVerticalRope > minSwipeDistYMove) || horizontalMove) return;
  verticalMove = true;
  swipeValueVerRope = sign(dy);
  if (swipeValueVerRope > 0.0f && chainIndex_ > kTopIndex) {
    finId1 = touch.fingerId;
    setAnimBool(animRopeIdle, false);
    setAnimFloat(animRopeVer, swipeValueVerRope);
    if (!goUp_) ClimbUp();
  } else {
    setAnimBool(animRopeIdle, true);
    setAnimFloat(animRopeVer, 0.0f);
  }
  if (swipeValueVerRope < 0.0f) {
    if (chainIndex_ < static_cast<int>(chains.size()) - kBottomMargin) {
      finId1 = touch.fingerId;
      setAnimBool(animRopeIdle, false);
      setAnimFloat(animRopeVer, -1.0f);
      if (!goDown_) ClimbDown();
    } else {
      setAnimBool(animRopeIdle, true);
      setAnimFloat(animRopeVer, 0.0f);
    }
  }
}

void PlayerRope::swingTest(const Touch& touch) {
  swipeDistHorizontalRope = std::abs(touch.position.x - startPosLeft.x);
  if (!(swipeDistHorizontalRope > minSwipeDistXMove) || verticalMove) return;
  horizontalMove = true;
  // The side of the quarter-width line the finger is on decides, not the swipe itself.
  const float quarter = static_cast<float>(scene().input().screenWidth() / 4);
  swipeValueHorRope = sign(touch.position.x - quarter);
  finId1 = touch.fingerId;
  setAnimBool(animRopeIdle, false);
  const bool rightward = swipeValueHorRope > 0.0f;
  forceOnRope = rightward ? kSwingFactor : -kSwingFactor;
  const float shown =
      (rightward == isCurrFacingRight) ? swipeDistHorizontalRope : -swipeDistHorizontalRope;
  setAnimFloat(animRopeHor, shown);
  if (rightward && !rightMove && ropeMove.size() >= 2) playAtCamera(ropeMove[0], 0.5f);
  if (!rightward && !leftMove && ropeMove.size() >= 2) playAtCamera(ropeMove[1], 0.5f);
  leftMove = !rightward;
  rightMove = rightward;
}

void PlayerRope::releaseFinger() {
  finId1 = -1;
  verticalMove = horizontalMove = false;
  forceOnRope = 0.0f;
  swipeDistHorizontalRope = 0.0f;
  swipeValueHorRope = 0.0f;
  startPosLeft = Vec2(0.0f, 0.0f);
  setAnimBool(animRopeIdle, true);
  setAnimFloat(animRopeVer, 0.0f);
  setAnimFloat(animRopeHor, 0.0f);
  leftMove = rightMove = false;
}

// ---- climbing ----

void PlayerRope::ClimbUp() {
  if (chainIndex_ < 1 || chainIndex_ > static_cast<int>(chains.size())) return;
  SceneObject* next = chains[static_cast<std::size_t>(chainIndex_ - 1)].get();
  if (next == nullptr) return;
  if (auto* hinge = next->getComponent<engine::HingeJoint>(); hinge && !hinge->enabled()) return;
  currentChain = collidedChain;
  collidedChain = next;
  collidedChainRB = next->getComponent<engine::RigidBody>();
  object().setParent(next, true);
  --chainIndex_;
  SetUpMovement();
}

void PlayerRope::ClimbDown() {
  if (chainIndex_ + 1 >= static_cast<int>(chains.size())) return;
  SceneObject* next = chains[static_cast<std::size_t>(chainIndex_ + 1)].get();
  auto* hinge = next != nullptr ? next->getComponent<engine::HingeJoint>() : nullptr;
  // Below a cut or a break the rope no longer holds: the character drops off.
  if (next == nullptr || (hinge != nullptr && !hinge->enabled())) {
    if (!oneJump) {
      oneJump = true;
      startSequence(Jump());
    }
    return;
  }
  currentChain = collidedChain;
  collidedChain = next;
  collidedChainRB = next->getComponent<engine::RigidBody>();
  object().setParent(next, true);
  ++chainIndex_;
  SetDownMovement();
}

void PlayerRope::SetUpMovement() {
  startTime = scene().time().time;
  journeyLength = Vec3::distance(currentChain->position(), collidedChain->position());
  goUp_ = true;
}

void PlayerRope::SetDownMovement() {
  startTime = scene().time().time;
  journeyLength = Vec3::distance(currentChain->position(), collidedChain->position());
  goDown_ = true;
}

void PlayerRope::MoveUp() {
  glide(true);
}

void PlayerRope::MoveDown() {
  glide(false);
}

// One frame of the glide from the link left to the link taken, both read anew as they swing.
// The glide ends on the frame it arrives (f = 1), which puts the character exactly at the new
// link's height.
void PlayerRope::glide(bool up) {
  SceneObject* to = collidedChain.get();
  if (to == nullptr) return;
  SceneObject* from = currentChain.get();
  const float speed = up ? speedUp : speedDown;
  float f = 1.0f;
  if (from != nullptr && journeyLength > 0.0f)
    f = static_cast<float>((scene().time().time - startTime) * speed / journeyLength);
  f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
  const Vec3 b = to->position() + Vec3(handOffsetX(), 0.0f, 0.0f);
  const Vec3 a = from != nullptr ? from->position() + Vec3(handOffsetX(), 0.0f, 0.0f) : b;
  object().setPosition(a + (b - a) * f);
  if (f >= 1.0f) (up ? goUp_ : goDown_) = false;
}

// ---- letting go ----

engine::Sequence PlayerRope::Jump() {
  oneJumpFalling_ = true;
  setColliders(false);
  playRopeEnter();
  onRope = false;
  goUp_ = goDown_ = false;
  object().setRotation(0.0f);
  setAnimBool(animRopeIdle, false);
  setAnimFloat(animRopeVer, 0.0f);
  setAnimFloat(animRopeHor, 0.0f);
  if (rB) rB->setVelocity(Vec2(0.0f, 0.0f));

  // Swinging against the facing turns the character first and flies that way.
  const float h = swipeValueHorRope;
  float vx = isCurrFacingRight ? kLetGoSpeedX : -kLetGoSpeedX;
  if (playerMovement) {
    if (isCurrFacingRight && h < 0.0f) {
      playerMovement->Flip();
      vx = -kLetGoSpeedX;
      playerMovement->startPosLeft.x = static_cast<float>(halfWidth());
    } else if (!isCurrFacingRight && h > 0.0f) {
      playerMovement->Flip();
      vx = kLetGoSpeedX;
      playerMovement->startPosLeft.x = 0.0f;
    }
  }
  if (rB) rB->setVelocity(Vec2(rB->velocity().x + vx, jumpForce));

  swipeValueHorRope = 0.0f;
  setAnimBool(animRopeJump, true);
  if (rB) rB->setGravityScale(2.0f);
  object().setParent(nullptr, true);
  const Vec3 p = object().position();
  object().setPosition(Vec3(p.x, p.y, kFreeZ));
  co_await engine::wait(kCollidersOffAfterLetGo);

  setColliders(true);
  for (const auto& c : deathColliders)
    if (c) c->setEnabled(false);

  for (;;) {
    if (!isGroundedRope && onRope) {
      // Another rope caught in the air: it owns the character now.
      if (rB) rB->setVelocity(Vec2(0.0f, 0.0f));
      setAnimBool(animGround, false);
      setAnimBool(animRopeJump, false);
      swipeDistHorizontalRope = forceOnRope = swipeValueHorRope = 0.0f;
      startPosLeft = Vec2(0.0f, 0.0f);
      oneJump = playerOnRope = oneJumpFalling_ = false;
      fallTime = 0.0f;
      co_return;
    }
    if (isGroundedRope) break;
    co_await engine::nextFrame();
  }

  if (rB) rB->setVelocity(Vec2(0.0f, 0.0f));
  if (needed(jumpDust, "jumpDust")) {
    const Vec3 at = object().position();
    jumpDust->object().setPosition(Vec3(at.x, at.y - 1.0f, at.z));
    jumpDust->play();
  }
  playAtCamera(playerLand, 0.6f);
  setAnimBool(animGround, true);
  setAnimBool(animRopeJump, false);
  oneJumpFalling_ = false;
  if (playerMovement && needed(camera2DFollow, "camera2DFollow"))
    camera2DFollow->offset.y = playerMovement->cameraPosY;
  // The fall is timed from the let-go, the 0.25 s with the colliders off included.
  if (fallTime > kFatalFall) {
    fallTime = 0.0f;
    if (playerState) playerState->PlayerIsDeath();
    co_return;
  }
  fallTime = 0.0f;
  co_await engine::wait(kLandedPause);

  const Vec3 q = object().position();
  object().setPosition(Vec3(q.x, q.y, kFreeZ));
  setPartZ(leftArm, 0.0f);
  setPartZ(leftLeg, 0.0f);
  if (playerMovement) {
    playerMovement->setEnabled(true);
    if (swipeDistHorizontalRope != 0.0f && !scene().input().touches().empty()) {
      // Walking steering re-armed for the finger still down.
      playerMovement->finId1 = 0;
    } else {
      playerMovement->startTime = 0.0f;
      playerMovement->startPosLeft = Vec2(0.0f, 0.0f);
      playerMovement->swipeDistHorizontal = 0.0f;
      playerMovement->swipeValueHor = 0.0f;
      playerMovement->finId1 = -1;
    }
    playerMovement->finId2 = -1;
  }
  swipeDistHorizontalRope = forceOnRope = swipeValueHorRope = 0.0f;
  oneJump = playerOnRope = false;
  if (playerState && !playerState->playerDeath && needed(camera2DFollow, "camera2DFollow")) {
    camera2DFollow->followPlayer = true;
    camera2DFollow->onceStopFollow = false;
  }
}

// The one-time rope hint: rope touches wait while it plays; the rope still swings.
engine::Sequence PlayerRope::EnableRopeInstructions() {
  scene().store().setInt(kHintKey, 1);
  enableMovement_ = false;
  co_await engine::wait(1.0f);
  if (needed(controlAnim, "controlAnim")) controlAnim->play("RopeIns");
  co_await engine::wait(10.0f);
  enableMovement_ = true;
}

// ---- small helpers ----

float PlayerRope::handOffsetX() const {
  return isCurrFacingRight ? -kHandOffset : kHandOffset;
}

int PlayerRope::halfWidth() const {
  return scene().input().screenWidth() / 2;
}

void PlayerRope::setColliders(bool on) {
  for (const auto& c : colliders)
    if (c) c->setEnabled(on);
}

void PlayerRope::setPartZ(const Ref<SceneObject>& part, float z) {
  if (!part) return;
  const Vec3 p = part->localPosition();
  part->setLocalPosition(Vec3(p.x, p.y, z));
}

void PlayerRope::playAtCamera(const engine::SoundClip& clip, float volume) {
  engine::Camera* camera = scene().mainCamera();
  const Vec3 where = camera ? camera->object().position() : object().position();
  scene().audio().playOneShot(clip, where, volume);
}

void PlayerRope::playRopeEnter() {
  randomSound = scene().random().range(0, 2);
  if (ropeEnter.size() >= 2) playAtCamera(ropeEnter[static_cast<std::size_t>(randomSound)], 1.0f);
}

void PlayerRope::setAnimBool(engine::AnimatorParameterId& id, bool value) {
  if (needed(playerAnim, "playerAnim")) playerAnim->setBool(id, value);
}

void PlayerRope::setAnimFloat(engine::AnimatorParameterId& id, float value) {
  if (needed(playerAnim, "playerAnim")) playerAnim->setFloat(id, value);
}

}  // namespace game
