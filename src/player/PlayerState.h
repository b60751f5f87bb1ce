#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Sequence.h"
#include "platform/data/Reflect.h"

namespace engine {
class Animator;
class AudioSource;
class CapsuleCollider;
class CircleCollider;
class Collider;
class ParticleEffect;
class RigidBody;
class SpriteRenderer;
}  // namespace engine

namespace game {

class Camera2DFollow;
class FrogController;
class GoalMain;
class ObjectMovil;
class PlayerInteraction;
class PlayerMovement;
class PlayerRope;
class SceneHandler;
class TurtleController;

/// The character's life and contacts: creatures, cliffs, water and lava kill, the finish ends the
/// scene, tutorial triggers start the tutorials, camera-limit and cliff zones set flags, carriers
/// take the character along. It also judges falls that did not start with a jump, and owns the
/// timed hazard, finish and tutorial sequences.
class PlayerState : public engine::Component {
 public:
  /// Told when the scene is failed or completed.
  engine::Ref<SceneHandler> sceneHandler;
  engine::Ref<Camera2DFollow> cameraFollow;
  /// Bubbles played when the character drowns.
  engine::Ref<engine::ParticleEffect> bubbleEffect;
  /// Given "speed" at a landing.
  engine::Ref<engine::Animator> playerAnim;
  /// Switched on at death, in place of the usual colliders.
  std::vector<engine::Ref<engine::CapsuleCollider>> deathColl;
  /// Switched off when the character touches water.
  engine::Ref<engine::CircleCollider> handCollider;
  /// Gets "death", "onCliff", "drown", the state "JumpForwardLand" and "speed" at the finish.
  engine::Ref<engine::Animator> anim;
  /// The character is inside a zone tagged "CliffHigh": a jump lowers the camera further.
  bool playerOnCliffHigh = false;
  bool playerDeath = false;
  /// Seconds the current fall has lasted.
  float fallTime = 0.0f;
  engine::Ref<engine::ParticleEffect> jumpDust;
  engine::Ref<engine::ParticleEffect> splash;
  /// The energy bar, switched off at death and at the finish.
  engine::Ref<engine::Animator> barAnim;
  engine::Ref<engine::ParticleEffect> barParticle;
  /// The character rides a carrier and is moved by position.
  bool onMovilObject = false;
  engine::SoundClip waterSplash;
  engine::SoundClip playerLand;
  /// This scene has the trunk tutorial.
  bool enableTrunkIns = false;
  engine::Ref<engine::Animator> trunkAnim;
  engine::Ref<engine::Collider> pressCollTrunk;
  engine::Ref<engine::RigidBody> rbTrunk;
  engine::Ref<engine::SpriteRenderer> trunkImage;
  /// This scene has the frog and energy-bar tutorial.
  bool enableFrogIns = false;
  engine::Ref<FrogController> frogMovement;
  engine::Ref<engine::Collider> pressCollFrog;
  engine::Ref<engine::Animator> frogAnim;
  engine::Ref<engine::Animator> barFrameAnim;
  /// The tutorial frog's sprite parts, drawn in front during the tutorial.
  std::vector<engine::Ref<engine::SpriteRenderer>> spritesFrog;

  void onCreate() override;
  void onFrame() override;
  void onTriggerBegin(engine::Collider& other) override;
  void onTriggerEnd(engine::Collider& other) override;

  /// The character dies. It does not test whether it is dead already.
  void PlayerIsDeath();
  /// The character has lost the ground without a jump: the fall begins.
  void PlayerNotGrounded();
  /// The character carries the movable object of `obj`.
  void EnableCurrenObject(engine::SceneObject& obj);
  /// The carried object was dropped.
  void DisableCurrenObject();

  static void describe(engine::TypeBuilder<PlayerState>& t);

 private:
  void PlayerGrounded();
  void PlayerTouchWater(engine::Collider& water);
  void PlayerOnObjectMovil(engine::Collider& carrier);
  void PlayerOutObjectMovil(engine::Collider& carrier);

  engine::Sequence PlayerOnWater(engine::Ref<engine::Collider> water);
  engine::Sequence PlayerOnCliff();
  engine::Sequence EnableMovement();
  engine::Sequence MiddleTrigger(engine::Ref<engine::Collider> trigger);
  engine::Sequence PlayerOnFinish(engine::Ref<engine::Collider> finish);
  engine::Sequence GameOverScene();
  engine::Sequence EnableTrunkAfterAnim();
  engine::Sequence EnableFrogAfterAnim();

  void stopEnergyBar();
  void releaseCarriedObject();
  void switchOffColliders();
  void setCameraOffset(float y);
  void startFrogRelease();
  void playAtCamera(const engine::SoundClip& clip, float volume);
  void placeAndPlay(engine::ParticleEffect* effect, float x, float y, float z);

  engine::Ref<PlayerMovement> playerMovement;
  engine::Ref<PlayerInteraction> playerInteraction;
  engine::Ref<PlayerRope> playerRope;
  engine::Ref<ObjectMovil> objectMovil;
  engine::Ref<GoalMain> goalMain;
  engine::Ref<TurtleController> turtleController;
  std::vector<engine::Ref<engine::Collider>> colliders;
  engine::Ref<engine::RigidBody> rb;
  engine::Ref<engine::AudioSource> playerSound;
  bool once = false;
  bool onceWater = false;
  bool playerOnGoal = false;
  bool playerFalling = false;
};

}  // namespace game
