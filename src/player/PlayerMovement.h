#pragma once

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Sequence.h"
#include "platform/data/Reflect.h"
#include "platform/input/Input.h"
#include "platform/physics/OverlapProbe.h"

namespace engine {
class AudioSource;
class Collider;
class ParticleEffect;
class RigidBody;
}  // namespace engine

namespace game {

class Camera2DFollow;
class PlayerDrag;
class PlayerRope;
class PlayerState;

/// Turns the player's touches into running, turning and jumping. The screen is cut at half its
/// width: a finger on the left half steers once it has slid more than 50 pixels sideways, a
/// finger touching down on the right half jumps. Also tests the ground under the feet every
/// frame and starts the fall check when it is lost.
class PlayerMovement : public engine::Component {
 public:
  /// The camera's follow; its offset is flipped at every turn and lowered during a jump.
  engine::Ref<Camera2DFollow> camera2DFollow;
  /// Direction of the steering swipe: +1 right, -1 left, 0 after a stop.
  float swipeValueHor = 0.0f;
  /// Screen position, pixels, where the steering finger touched down.
  engine::Vec2 startPosLeft;
  /// Horizontal distance, pixels, between the steering finger and `startPosLeft`; also the value
  /// of the animation parameter "speed" while moving.
  float swipeDistHorizontal = 0.0f;
  /// Steering finger id. -1 none, -2 input blocked; 0 also arms steering (see TouchEvents).
  int finId1 = -1;
  /// Jump finger id. -1 none, -2 input blocked.
  int finId2 = -1;
  bool facingRight = true;
  /// Speed while carrying an object, units per second.
  float speedWalk = 2.6f;
  /// Speed otherwise, units per second.
  float speedRun = 4.8f;
  /// Point under the feet where the ground capsule is tested.
  engine::Ref<engine::SceneObject> groundState;
  /// Point where the terrain-limit circle is tested.
  engine::Ref<engine::SceneObject> groundStateLimit;
  /// Width and height of the ground capsule, world units.
  engine::Vec2 groundStateSize;
  /// Layers that count as ground.
  engine::LayerMask groundLayer;
  /// Result of the latest ground test.
  bool isGrounded = true;
  /// The jump sequence is running.
  bool oneJumpRun = false;
  /// The character is being put in place to carry an object: no move starts.
  bool objOnDragPos = false;
  /// Jumps are allowed.
  bool playerCanJump = true;
  /// The camera's vertical offset saved at take-off and restored at landing.
  float cameraPosY = 0.0f;
  engine::Ref<engine::Animator> playerAnim;
  /// Value given to the animation parameter "timer".
  float startTime = 0.0f;
  /// The fall check has started; cleared only when the controls come back after a fall.
  bool notGroundedOnce = false;
  /// Dust played at the feet on landing.
  engine::Ref<engine::ParticleEffect> jumpDust;
  /// Seconds counted while the jump sequence runs.
  float fallTime = 0.0f;
  /// A steering touch has happened since the scene started.
  bool firstTouch = false;
  /// A jump touch has happened since the scene started.
  bool firstTouchJump = false;
  engine::SoundClip playerRunning;
  engine::SoundClip playerWalking;
  engine::SoundClip playerStand;
  engine::SoundClip playerLand;

  void onCreate() override;
  void onFrame() override;
  void onPhysicsStep() override;

  /// Ends the move and forgets the steering finger.
  void StopPlayer();
  /// Ends the move but keeps the steering finger.
  void StopPlayerAttack();
  /// Turns the character around.
  void Flip();

  static void describe(engine::TypeBuilder<PlayerMovement>& t);

 private:
  void TouchEvents();
  void MovePlayer(float s, const engine::Touch& t, float v);
  engine::Sequence JumpRun();
  engine::Sequence NotGrounded();
  void PlayerOnTerrainLimit();

  bool testGround();
  bool testGroundLimit();
  bool onLeftHalf(const engine::Touch& touch) const;
  void registerJumpFinger(const engine::Touch& touch);
  void steer(const engine::Touch& touch);
  void startFootsteps(float v);
  void stopMove();
  void playAtCamera(const engine::SoundClip& clip, float volume);
  void setAnimFloat(engine::AnimatorParameterId& id, float value);
  void setAnimBool(engine::AnimatorParameterId& id, bool value);

  engine::Ref<PlayerDrag> playerDrag;
  engine::Ref<PlayerRope> playerRope;
  engine::Ref<PlayerState> playerState;
  engine::Ref<engine::RigidBody> rb;
  engine::OverlapProbe groundProbe;  // the ground tests, asked every frame
  engine::OverlapProbe limitProbe;
  float runSwipeDistX = 50.0f;
  engine::Vec3 flipScale;
  engine::Touch currTouch{};
  float speedMove = 0.0f;
  bool playerIsMoving = false;
  bool isOnGroundLimit = false;
  float jumpForceRun = 9.0f;
  float jumpOffsetCam = 0.0f;
  engine::Ref<engine::AudioSource> playerSound;
  bool oneSoundRun = false;
  bool oneSoundWalk = false;
  int screenWidth = 0;
  // The animator parameters set here, looked up by name once (they are set every frame).
  engine::AnimatorParameterId animSpeed{"speed"};
  engine::AnimatorParameterId animTimer{"timer"};
  engine::AnimatorParameterId animGround{"ground"};
};

}  // namespace game
