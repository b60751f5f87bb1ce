#pragma once

#include <vector>

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Sequence.h"
#include "platform/data/Reflect.h"
#include "platform/physics/OverlapProbe.h"
#include "platform/physics/Physics.h"

namespace engine {
class CapsuleCollider;
class Collider;
class ParticleEffect;
class RigidBody;
struct Collision;
struct Touch;
}  // namespace engine

namespace game {

class Camera2DFollow;
class PlayerMovement;
class PlayerState;
class UseLineRenderer;

/// The character's rope climbing. The hand (the part named "ArmR2") catches a link of a rope in
/// mid-air; the character then hangs from that link as its child, out of gravity and with its
/// colliders off, climbs link by link with vertical swipes of the left-half finger, pumps the
/// swing with horizontal ones, and lets go with a right-half tap, flying off sideways. Landing
/// more than 1.1 s after letting go kills. A link whose joint is off (cut or broken) cannot be
/// caught; the character lets go when the link it holds is cut, taken down, or when it climbs
/// down onto a cut one.
///
/// A rope here is a holder object whose children, from the top end down, are links tagged
/// "rope2D", each with a body; the holder (or an ancestor of the link) carries a
/// UseLineRenderer. A rope that does not have that shape is reported once and cannot be caught.
class PlayerRope : public engine::Component {
 public:
  engine::Ref<Camera2DFollow> camera2DFollow;
  /// Strength of the swing push.
  float swingForce = 500.0f;
  /// Every collider of the character and its parts; filled at creation.
  std::vector<engine::Ref<engine::Collider>> colliders;
  /// The colliders used when dead (PlayerState switches them on); kept off after a let-go.
  std::vector<engine::Ref<engine::CapsuleCollider>> deathColliders;
  engine::Ref<engine::Animator> playerAnim;
  /// The character hangs on a rope (read by the character's movement).
  bool onRope = false;
  /// Point under the character for the ground test after letting go.
  engine::Ref<engine::SceneObject> groundState;
  /// Layers that count as ground for that test.
  engine::LayerMask groundLayer;
  /// Result of the ground test of the last frame.
  bool isGroundedRope = true;
  /// Drawn in front of the rope while hanging (their local z goes to 0.1).
  engine::Ref<engine::SceneObject> leftArm;
  engine::Ref<engine::SceneObject> leftLeg;
  /// The first left-half touch after a catch takes the quarter-width line as its reference.
  bool onceRope = true;
  /// The first hanging frame after a catch has passed.
  bool playerOnRope = false;
  /// Seconds since the character let go.
  float fallTime = 0.0f;
  engine::Ref<engine::ParticleEffect> jumpDust;
  /// Catch and let-go sounds, one picked at random each time (at least two).
  std::vector<engine::SoundClip> ropeEnter;
  /// Swing sounds: [0] rightward, [1] leftward.
  std::vector<engine::SoundClip> ropeMove;
  engine::SoundClip playerLand;
  /// The on-screen hint display (state "RopeIns").
  engine::Ref<engine::Animator> controlAnim;
  /// This scene shows the one-time rope hint.
  bool enableRopeIns = false;

  /// The rope state of the character; class-wide, as the game has one character.
  static engine::Ref<engine::SceneObject> collidedChain;
  static engine::Ref<engine::SceneObject> currentChain;
  static std::vector<engine::Ref<engine::SceneObject>> chains;

  /// Index of the held link among `chains`.
  int chainIndex() const { return chainIndex_; }
  bool gliding() const { return goUp_ || goDown_; }
  /// The flight after letting go is being timed.
  bool falling() const { return oneJumpFalling_; }
  /// Rope touches are accepted (false while the hint plays).
  bool movementEnabled() const { return enableMovement_; }

  void onCreate() override;
  void onAfterFrame() override;
  void onCollisionBegin(const engine::Collision& collision) override;

  static void describe(engine::TypeBuilder<PlayerRope>& t);

 private:
  bool canCatch(const engine::Collision& collision);
  bool ropeLayoutOk(engine::SceneObject& link);
  void Catch(engine::SceneObject& link);
  void Movement();
  void placeOnLink();
  void touchOnRope(const engine::Touch& touch);
  void climbTest(const engine::Touch& touch);
  void swingTest(const engine::Touch& touch);
  void releaseFinger();
  void ClimbUp();
  void ClimbDown();
  void SetUpMovement();
  void SetDownMovement();
  void MoveUp();
  void MoveDown();
  void glide(bool up);
  void PlayerFalling();
  bool testGroundRope();
  bool heldLinkLost() const;
  void letGoOfLostLink();
  engine::Sequence Jump();
  engine::Sequence EnableRopeInstructions();

  void playAtCamera(const engine::SoundClip& clip, float volume);
  void playRopeEnter();
  void setAnimBool(engine::AnimatorParameterId& id, bool value);
  void setAnimFloat(engine::AnimatorParameterId& id, float value);
  void setColliders(bool on);
  void setPartZ(const engine::Ref<engine::SceneObject>& part, float z);
  float handOffsetX() const;
  int halfWidth() const;

  engine::Ref<PlayerMovement> playerMovement;
  engine::Ref<PlayerState> playerState;
  engine::Ref<UseLineRenderer> useLineRenderer;
  engine::Ref<engine::RigidBody> rB;
  engine::Ref<engine::RigidBody> collidedChainRB;
  engine::Ref<engine::SceneObject> playerTransform;
  float minSwipeDistYMove = 25.0f;
  float minSwipeDistXMove = 25.0f;
  engine::Vec2 startPosLeft;
  float swipeDistHorizontalRope = 0.0f;
  float swipeDistVerticalRope = 0.0f;
  int finId1 = -1;
  int chainIndex_ = 0;
  float direction = 0.0f;
  float forceOnRope = 0.0f;
  bool oneJump = false;
  float jumpForce = 5.0f;
  bool isCurrFacingRight = false;
  float swipeValueHorRope = 0.0f;
  float swipeValueVerRope = 0.0f;
  float ratioState = 0.05f;
  engine::OverlapProbe groundProbe;  // the rope's ground test, asked every frame
  float speedDown = 1.6f;
  float speedUp = 1.3f;
  double startTime = 0.0;
  float journeyLength = 0.0f;
  bool goDown_ = false;
  bool goUp_ = false;
  bool verticalMove = false;
  bool horizontalMove = false;
  bool oneJumpFalling_ = false;
  int randomSound = 0;
  bool leftMove = false;
  bool rightMove = false;
  bool enableMovement_ = true;
  // Ropes already reported as not having the built-rope layout, so each is logged once.
  std::vector<engine::Ref<engine::SceneObject>> reportedRopes_;
  // The animator parameters set here, looked up by name once (they are set every frame).
  engine::AnimatorParameterId animRopeIdle{"ropeIdle"};
  engine::AnimatorParameterId animRopeVer{"ropeVer"};
  engine::AnimatorParameterId animRopeHor{"ropeHor"};
  engine::AnimatorParameterId animRopeJump{"ropeJump"};
  engine::AnimatorParameterId animSpeed{"speed"};
  engine::AnimatorParameterId animGround{"ground"};
};

}  // namespace game
