/*
 * Decides what the character's contacts and falls lead to, and carries each outcome through to the
 * scene handler. Trigger contacts are sorted by tag: they set flags, attach the character to a
 * carrier, or start a death, finish or tutorial sequence. Deaths end in one delayed sequence that
 * reports failure, while the finish has its own that reports completion. A fall is opened from
 * outside, timed on each frame and judged at the landing. One latch is shared by enemies, cliffs,
 * drowning and the finish, so the first of these contacts shuts out the others.
 */
#include "player/PlayerState.h"

#include <string>

#include "creatures/FrogController.h"
#include "flow/GoalMain.h"
#include "flow/SceneHandler.h"
#include "platform/animation/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Store.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CircleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteRenderer.h"
#include "player/PlayerInteraction.h"
#include "player/PlayerMovement.h"
#include "presentation/Camera2DFollow.h"
#include "ropes/PlayerRope.h"
#include "world/ObjectMovil.h"
#include "world/TurtleController.h"

namespace game {

using engine::Collider;
using engine::Ref;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {
// Physics layers the character's deaths switch by number.
constexpr int kLayerPlayer = 9;
constexpr int kLayerA = 12;
constexpr int kLayerB = 14;
// A fall shorter than this is survived.
constexpr float kFatalFallTime = 0.65f;
// Camera offsets: aiming below the character while it falls, above it once it stands.
constexpr float kCameraSide = 1.3f;
constexpr float kCameraFallY = -2.5f;
constexpr float kCameraStandY = 2.2f;
// Depth of the character once it leaves a carrier, and of the water splash.
constexpr float kDepthOffCarrier = -1.3f;
constexpr float kDepthSplash = -3.5f;
// Drawing order of the tutorial images while they are shown in front.
constexpr int kTutorialFront = 6;

// Stored tutorial flags: at 0 the tutorial may play, and it writes 1 when it begins. At 1 a new
// scene skips it and goes straight to releasing the trunk or frog.
const char* const kTrunkFlag = "Prefs_onceTrunkIns";
const char* const kFrogFlag = "Prefs_onceFrogIns";
}  // namespace

void PlayerState::describe(engine::TypeBuilder<PlayerState>& t) {
  t.field("sceneHandler", &PlayerState::sceneHandler)
      .field("cameraFollow", &PlayerState::cameraFollow)
      .field("bubbleEffect", &PlayerState::bubbleEffect)
      .field("playerAnim", &PlayerState::playerAnim)
      .field("deathColl", &PlayerState::deathColl)
      .field("handCollider", &PlayerState::handCollider)
      .field("anim", &PlayerState::anim)
      .field("playerOnCliffHigh", &PlayerState::playerOnCliffHigh)
      .field("playerDeath", &PlayerState::playerDeath)
      .field("fallTime", &PlayerState::fallTime)
      .field("jumpDust", &PlayerState::jumpDust)
      .field("splash", &PlayerState::splash)
      .field("barAnim", &PlayerState::barAnim)
      .field("barParticle", &PlayerState::barParticle)
      .field("onMovilObject", &PlayerState::onMovilObject)
      .field("waterSplash", &PlayerState::waterSplash)
      .field("playerLand", &PlayerState::playerLand)
      .field("enableTrunkIns", &PlayerState::enableTrunkIns)
      .field("trunkAnim", &PlayerState::trunkAnim)
      .field("pressCollTrunk", &PlayerState::pressCollTrunk)
      .field("rbTrunk", &PlayerState::rbTrunk)
      .field("trunkImage", &PlayerState::trunkImage)
      .field("enableFrogIns", &PlayerState::enableFrogIns)
      .field("frogMovement", &PlayerState::frogMovement)
      .field("pressCollFrog", &PlayerState::pressCollFrog)
      .field("frogAnim", &PlayerState::frogAnim)
      .field("barFrameAnim", &PlayerState::barFrameAnim)
      .field("spritesFrog", &PlayerState::spritesFrog);
}

// ---- creation and the frame ----

void PlayerState::onCreate() {
  playerMovement = getComponent<PlayerMovement>();
  playerInteraction = getComponent<PlayerInteraction>();
  playerRope = getComponent<PlayerRope>();
  rb = getComponent<engine::RigidBody>();
  playerSound = getComponent<engine::AudioSource>();
  // Gathered once, children included. switchOffColliders works from this list, so colliders added
  // later would not be switched off by it.
  for (Collider* c : getComponentsInChildren<Collider>()) colliders.emplace_back(c);

  // A death stops these layers from colliding for the whole physics world; a new scene undoes
  // only this pair (9 and 14 stay apart for the rest of the run).
  scene().physics().ignoreLayerCollision(kLayerPlayer, kLayerA, false);

  engine::Store& store = scene().store();
  // A tutorial already seen will not run again from its trigger, so what it would have unlocked at
  // its end is unlocked here.
  if (enableFrogIns && store.getInt(kFrogFlag) == 1) startSequence(EnableFrogAfterAnim());
  if (enableTrunkIns && store.getInt(kTrunkFlag) == 1) startSequence(EnableTrunkAfterAnim());
}

void PlayerState::onFrame() {
  if (playerFalling) PlayerGrounded();
  if (playerOnGoal && playerMovement) {
    // Written again on each frame after the finish, so that finger ids set elsewhere in the
    // meantime do not last.
    playerMovement->finId1 = -2;
    playerMovement->finId2 = -2;
  }
}

// ---- contacts ----

void PlayerState::onTriggerBegin(Collider& other) {
  // The latch once is shared by Enemie, Cliff, WaterDrown and Finish: a character killed by an
  // enemy cannot still complete the scene by sliding into the finish.
  const SceneObject& o = other.object();
  if (o.compareTag("Enemie") && !once) {
    once = true;
    // The elevator's underside stops being solid so the crushed character does not jam it.
    if (o.name() == "Elevator_Bottom") {
      // The walk starts at the touched object and goes up to the root, taking the colliders of
      // each level but not those of siblings or children.
      for (const SceneObject* up = &o; up; up = up->parent())
        for (Collider* c : up->getComponents<Collider>()) c->setTrigger(true);
    }
    PlayerIsDeath();
  }
  if (o.compareTag("Cliff") && !once) {
    once = true;
    startSequence(PlayerOnCliff());
  }
  // Water has its own latch, so a splash into it leaves once free and the WaterDrown zone can
  // still start the drowning. Entering while grounded neither counts nor uses up the latch.
  if (o.compareTag("Water") && !onceWater && playerMovement && !playerMovement->isGrounded) {
    onceWater = true;
    PlayerTouchWater(other);
  }
  if (o.compareTag("WaterDrown") && !once) {
    once = true;
    startSequence(PlayerOnWater(Ref<Collider>(other)));
  }
  if (o.compareTag("Finish") && !once) {
    once = true;
    startSequence(PlayerOnFinish(Ref<Collider>(other)));
  }
  if (o.compareTag("CliffHigh")) playerOnCliffHigh = true;
  // Started at every entry; the sequence itself checks the trigger's name and the stored flag and
  // ends at once if there is nothing to show.
  if (o.compareTag("MiddleTrigger")) startSequence(MiddleTrigger(Ref<Collider>(other)));
  if (o.compareTag("LimitCamera") && cameraFollow) cameraFollow->playerOnLimit = true;
  if (o.compareTag("ObjectMovil")) PlayerOnObjectMovil(other);
}

void PlayerState::onTriggerEnd(Collider& other) {
  const SceneObject& o = other.object();
  if (o.compareTag("CliffHigh")) playerOnCliffHigh = false;
  if (o.compareTag("LimitCamera") && cameraFollow) cameraFollow->playerOnLimit = false;
  if (o.compareTag("ObjectMovil")) PlayerOutObjectMovil(other);
}

// ---- death and falls ----

void PlayerState::PlayerIsDeath() {
  // Reached from an enemy contact and from a landing after too long a fall. Controls are switched
  // off first, then the body is halted and the carried object let go.
  if (playerMovement) playerMovement->setEnabled(false);
  if (playerInteraction) playerInteraction->setEnabled(false);
  if (playerSound) playerSound->stop();
  playerDeath = true;
  if (needed(cameraFollow, "cameraFollow")) cameraFollow->followPlayer = false;
  if (rb) rb->setVelocity(Vec2(0.0f, 0.0f));
  stopEnergyBar();
  if (needed(anim, "anim")) anim->setTrigger("death");
  releaseCarriedObject();
  // This must come before the death colliders are enabled: if one of them is also in the gathered
  // list, the reverse order would switch it off again.
  switchOffColliders();
  for (const auto& c : deathColl)
    if (c) c->setEnabled(true);
  engine::Physics& physics = scene().physics();
  physics.ignoreLayerCollision(kLayerPlayer, kLayerA, true);
  physics.ignoreLayerCollision(kLayerPlayer, kLayerB, true);
  startSequence(GameOverScene());
}

void PlayerState::PlayerNotGrounded() {
  // Only opens the fall. From the next onFrame that sees playerFalling, PlayerGrounded adds up the
  // time and decides how it ends.
  setCameraOffset(kCameraFallY);
  playerFalling = true;
  // The character drops straight down from where it lost the ground.
  if (rb) {
    rb->setVelocity(Vec2(0.0f, 0.0f));
    rb->setAngularVelocity(0.0f);
  }
  if (playerMovement) {
    playerMovement->StopPlayer();
    playerMovement->finId1 = -1;
  }
  if (needed(anim, "anim")) anim->setTrigger("onCliff");
  releaseCarriedObject();
}

void PlayerState::PlayerGrounded() {
  // A fall that a vine caught is over: the rope times its own let-go and landing. (While the
  // character hangs, the movement's ground flag is not refreshed, so the fall would otherwise
  // run on through the hanging and kill at the next landing.)
  if (playerRope && playerRope->onRope) {
    playerFalling = false;
    fallTime = 0.0f;
    return;
  }
  // Time is added before the ground test, so the landing frame counts too. With frames of 0.02 s,
  // landing on the 30th gives 0.60 s and is survived, while landing on the 35th gives 0.70 s and
  // kills.
  fallTime += scene().time().deltaTime;
  if (!playerMovement || !playerMovement->isGrounded) return;
  playerFalling = false;
  setCameraOffset(kCameraStandY);
  if (needed(playerAnim, "playerAnim")) playerAnim->setFloat("speed", 0.0f);
  const Vec3 p = object().position();
  // The dust appears one unit below the character's position.
  placeAndPlay(jumpDust.get(), p.x, p.y - 1.0f, p.z);
  playAtCamera(playerLand, 0.6f);
  if (needed(anim, "anim")) anim->play("JumpForwardLand");
  // The controls come back through EnableMovement after a survived landing. A fall of exactly the
  // limit is already fatal.
  if (fallTime < kFatalFallTime) {
    startSequence(EnableMovement());
  } else {
    PlayerIsDeath();
  }
  // Cleared at the end of each fall, here or when a rope catches it, because PlayerNotGrounded
  // does not reset it and the next fall would start with old seconds.
  fallTime = 0.0f;
}

void PlayerState::PlayerTouchWater(Collider& water) {
  // Takes movement and rope away and marks the character dead, but leaves its colliders on unless
  // this is lava, so the body can still enter the drowning zone.
  if (playerSound) playerSound->stop();
  if (needed(handCollider, "handCollider")) handCollider->setEnabled(false);
  if (needed(anim, "anim")) anim->setTrigger("onCliff");
  playerDeath = true;
  if (playerMovement) playerMovement->setEnabled(false);
  if (playerRope) playerRope->setEnabled(false);
  if (needed(cameraFollow, "cameraFollow")) cameraFollow->followPlayer = false;
  stopEnergyBar();
  releaseCarriedObject();
  // Ordinary water only takes the controls: the drowning zone below the surface ends the scene.
  if (water.object().name() == "Lava") {
    // Lava has no drowning step to follow, so the body is stopped and the game over is started
    // right here.
    switchOffColliders();
    if (rb) rb->setVelocity(Vec2(0.0f, 0.0f));
    startSequence(GameOverScene());
  }
}

// ---- carriers ----

void PlayerState::PlayerOnObjectMovil(Collider& carrier) {
  SceneObject& c = carrier.object();
  if (c.name() == "MasterTurtle") {
    turtleController = c.getComponent<TurtleController>();
    if (turtleController) {
      turtleController->MoveTurtle();
    } else {
      scene().log().warning("PlayerState: 'MasterTurtle' carries no TurtleController");
    }
  }
  // As a child of the carrier the character moves along with it.
  object().setParent(&c, true);
  if (playerMovement) {
    playerMovement->StopPlayer();
    // Half the speeds that PlayerOutObjectMovil sets on leaving: 1.3 against 2.6 for walking, 2.4
    // against 4.8 for running. Change both places together.
    playerMovement->speedWalk = 1.3f;
    playerMovement->speedRun = 2.4f;
  }
  onMovilObject = true;
}

void PlayerState::PlayerOutObjectMovil(Collider&) {
  // The character is detached first; then only its depth is replaced, while x and y stay where the
  // ride ended.
  object().setParent(nullptr, true);
  const Vec3 p = object().position();
  object().setPosition(Vec3(p.x, p.y, kDepthOffCarrier));
  if (playerMovement) {
    playerMovement->speedWalk = 2.6f;
    playerMovement->speedRun = 4.8f;
  }
  onMovilObject = false;
}

void PlayerState::EnableCurrenObject(SceneObject& obj) {
  // Remembered so that a death or fall can make the character let go. If the object has no
  // ObjectMovil the reference is empty and releaseCarriedObject does nothing.
  objectMovil = obj.getComponent<ObjectMovil>();
}

void PlayerState::DisableCurrenObject() {
  objectMovil.reset();
}

// ---- timed sequences ----

engine::Sequence PlayerState::PlayerOnWater(Ref<Collider> water) {
  // Everything up to the first wait happens at the moment of contact: sound, splash, loss of
  // control and the drowning animation. The colliders stay on for another half second.
  if (playerSound) playerSound->stop();
  playAtCamera(waterSplash, 1.0f);
  const Vec3 p = object().position();
  placeAndPlay(splash.get(), p.x, p.y + 0.25f, kDepthSplash);
  playerDeath = true;
  if (playerMovement) playerMovement->setEnabled(false);
  if (playerRope) playerRope->setEnabled(false);
  if (needed(cameraFollow, "cameraFollow")) cameraFollow->followPlayer = false;
  stopEnergyBar();
  if (needed(anim, "anim")) anim->setTrigger("drown");

  co_await engine::wait(0.5f);
  switchOffColliders();
  const int defaultLayer = scene().settings().layer("Default");
  // A negative number means the layer is not known, and the character then keeps its present
  // layer.
  if (defaultLayer >= 0) object().setLayer(defaultLayer);
  if (rb) {
    rb->setVelocity(Vec2(0.0f, 0.0f));
    rb->setGravityScale(0.07f);  // the body sinks slowly
  }

  co_await engine::wait(0.3f);
  // The water's own sound becomes muffled.
  if (water) {
    if (auto* sound = water->object().getComponentInParent<engine::AudioSource>())
      sound->setPitch(0.25f);
  }
  if (needed(bubbleEffect, "bubbleEffect")) bubbleEffect->play();
  // The failure is reported about 3.8 s after the contact: 0.5 + 0.3 here and 3.0 in
  // GameOverScene.
  startSequence(GameOverScene());
}

engine::Sequence PlayerState::PlayerOnCliff() {
  // Unlike PlayerIsDeath, this enables no death colliders and changes no layer pairs, because the
  // body is meant to fall out of view and not to come to rest.
  playerDeath = true;
  stopEnergyBar();
  if (rb) {
    rb->setVelocity(Vec2(0.0f, 0.0f));
    rb->setAngularVelocity(0.0f);
  }
  if (playerMovement) {
    playerMovement->playerCanJump = false;
    playerMovement->StopPlayer();
    playerMovement->setEnabled(false);
  }
  if (needed(anim, "anim")) anim->setTrigger("onCliff");
  // The camera keeps its height while the character falls out of view.
  if (needed(cameraFollow, "cameraFollow")) cameraFollow->followPlayer = false;
  releaseCarriedObject();
  switchOffColliders();  // the body falls through everything

  co_await engine::wait(0.5f);
  startSequence(GameOverScene());
}

engine::Sequence PlayerState::GameOverScene() {
  // Common end of the deaths by enemy, fall, cliff, lava and drowning. The wait leaves time for
  // the death to be seen before the scene handler takes over.
  co_await engine::wait(3.0f);
  if (needed(sceneHandler, "sceneHandler")) {
    sceneHandler->SceneFailed();
  } else {
    scene().log().error("PlayerState on '" + object().name() +
                        "': no sceneHandler to tell that the scene failed");
  }
}

engine::Sequence PlayerState::EnableMovement() {
  // The half second lets the landing animation play before steering is restored.
  co_await engine::wait(0.5f);
  if (!playerMovement) co_return;
  PlayerMovement& m = *playerMovement;
  // A swipe distance that is not zero is kept, so steering goes on without a new touch. Otherwise
  // the touch data is cleared, so that old values cannot move the character.
  if (m.swipeDistHorizontal != 0.0f) {
    m.finId1 = 0;  // steering re-armed from the old touch-down point
  } else {
    m.startTime = 0.0f;
    m.startPosLeft = Vec2(0.0f, 0.0f);
    m.swipeDistHorizontal = 0.0f;
    m.swipeValueHor = 0.0f;
    m.finId1 = -1;
  }
  m.finId2 = -1;
  m.notGroundedOnce = false;  // the fall check is armed again
}

engine::Sequence PlayerState::PlayerOnFinish(Ref<Collider> finish) {
  // The movement component is only stopped here, not disabled; playerOnGoal makes onFrame block
  // the touches instead.
  if (needed(anim, "anim")) anim->setFloat("speed", 0.0f);
  if (playerMovement) playerMovement->StopPlayer();
  if (playerSound) playerSound->stop();
  playerOnGoal = true;  // from the next frame on no touch steers or jumps
  stopEnergyBar();

  co_await engine::wait(1.0f);
  // Looked up after the wait, when the finish object may no longer exist. Without a GoalMain the
  // animation is skipped, but the scene is still completed.
  goalMain = finish ? finish->object().getComponent<GoalMain>() : nullptr;
  if (goalMain) {
    // Started on the GoalMain and not awaited, so the 5 s below run alongside it. Completion is
    // reported about 6 s after the finish was touched.
    goalMain->startSequence(goalMain->EnableFinishAnim());
  } else {
    scene().log().warning("PlayerState: the finish zone carries no GoalMain");
  }

  co_await engine::wait(5.0f);
  if (needed(sceneHandler, "sceneHandler")) {
    sceneHandler->SceneCompleted();
  } else {
    scene().log().error("PlayerState on '" + object().name() +
                        "': no sceneHandler to tell that the scene was completed");
  }
}

engine::Sequence PlayerState::MiddleTrigger(Ref<Collider> trigger) {
  if (!trigger) co_return;
  // The name is copied before any wait, so the branches do not depend on the trigger object
  // staying alive.
  const std::string name = trigger->object().name();
  engine::Store& store = scene().store();

  // Writing the flag also bars a second start: entering the trigger again during the tutorial
  // finds 1 and falls through both branches.
  if (name == "TrunkInstTrigger" && enableTrunkIns && store.getInt(kTrunkFlag) == 0) {
    // Written before the first wait: leaving the scene mid-tutorial still counts it as seen.
    store.setInt(kTrunkFlag, 1);
    // Movement stays disabled for the whole trunk tutorial, 1.0 + 0.1 + 3.6 + 1.0 = 5.7 s, and the
    // image is in front for 3.6 s of it.
    if (playerMovement) {
      playerMovement->StopPlayer();
      playerMovement->setEnabled(false);
    }
    co_await engine::wait(1.0f);
    if (needed(trunkAnim, "trunkAnim")) trunkAnim->play("TrunkIns");
    co_await engine::wait(0.1f);
    if (needed(trunkImage, "trunkImage")) trunkImage->sortingOrder = kTutorialFront;
    co_await engine::wait(3.6f);
    if (needed(trunkImage, "trunkImage")) trunkImage->sortingOrder = 0;
    co_await engine::wait(1.0f);
    if (playerMovement) playerMovement->setEnabled(true);
    // The same two unlocking steps as in EnableTrunkAfterAnim, which stands in for this ending
    // once the tutorial has been seen; keep them alike.
    if (needed(pressCollTrunk, "pressCollTrunk")) pressCollTrunk->setEnabled(true);
    if (needed(rbTrunk, "rbTrunk")) rbTrunk->setGravityScale(2.0f);  // the trunk falls into place
  } else if (name == "FrogInstTrigger" && enableFrogIns && store.getInt(kFrogFlag) == 0) {
    store.setInt(kFrogFlag, 1);
    // The frog tutorial holds the character for 1.0 + 1.0 + 1.0 + 4.1 + 4.0 + 1.0 = 12.1 s. The
    // frog's parts are in front from second 1.0 to second 11.1.
    if (playerMovement) {
      playerMovement->StopPlayer();
      playerMovement->setEnabled(false);
    }
    co_await engine::wait(1.0f);
    for (const auto& part : spritesFrog)
      if (part) part->sortingOrder = kTutorialFront;
    if (needed(frogAnim, "frogAnim")) frogAnim->play("FrogIns");
    co_await engine::wait(1.0f);
    if (needed(barFrameAnim, "barFrameAnim")) barFrameAnim->play("BarFrameIns");
    co_await engine::wait(1.0f);
    if (needed(barAnim, "barAnim")) barAnim->play("FillBarInstr");
    co_await engine::wait(4.1f);
    if (needed(barParticle, "barParticle")) barParticle->play();
    if (needed(barFrameAnim, "barFrameAnim")) barFrameAnim->play("BarFrameInsIdle");
    co_await engine::wait(4.0f);
    for (const auto& part : spritesFrog)
      if (part) part->sortingOrder = 0;
    // The frog is released one second before its press collider and the character's movement come
    // on. EnableFrogAfterAnim keeps the same order and gap.
    startFrogRelease();
    co_await engine::wait(1.0f);
    if (playerMovement) playerMovement->setEnabled(true);
    if (needed(pressCollFrog, "pressCollFrog")) pressCollFrog->setEnabled(true);
  }
}

engine::Sequence PlayerState::EnableTrunkAfterAnim() {
  // Short way for a scene whose trunk tutorial was seen earlier: no animation and no lock on
  // movement, just the unlocking after a second.
  co_await engine::wait(1.0f);
  if (needed(pressCollTrunk, "pressCollTrunk")) pressCollTrunk->setEnabled(true);
  if (needed(rbTrunk, "rbTrunk")) rbTrunk->setGravityScale(2.0f);
}

engine::Sequence PlayerState::EnableFrogAfterAnim() {
  startFrogRelease();
  co_await engine::wait(1.0f);
  if (needed(pressCollFrog, "pressCollFrog")) pressCollFrog->setEnabled(true);
}

// ---- small helpers ----

void PlayerState::stopEnergyBar() {
  // Disabling the animator halts the bar where it stands. Nothing in this class enables it again,
  // so the bar stays stopped until something else does so.
  if (needed(barAnim, "barAnim")) barAnim->setEnabled(false);
  if (needed(barParticle, "barParticle")) barParticle->stop();
}

void PlayerState::releaseCarriedObject() {
  // The reference is kept here; DisableCurrenObject is what clears it.
  if (objectMovil) objectMovil->ReleaseObject();
}

void PlayerState::switchOffColliders() {
  // Entries whose collider has since been destroyed are skipped.
  for (const auto& c : colliders)
    if (c) c->setEnabled(false);
}

void PlayerState::setCameraOffset(float y) {
  if (!needed(cameraFollow, "cameraFollow")) return;
  // The side follows the facing direction, so the camera looks ahead: falling while facing left
  // gives (-1.3, -2.5, 0). Without a movement component, right is assumed.
  const bool right = playerMovement ? playerMovement->facingRight : true;
  cameraFollow->offset = Vec3(right ? kCameraSide : -kCameraSide, y, 0.0f);
}

void PlayerState::startFrogRelease() {
  // The sequence is started on the frog, not on the character, so it runs as the frog's own.
  if (needed(frogMovement, "frogMovement"))
    frogMovement->startSequence(frogMovement->EnableFrogAfterInstructions());
}

void PlayerState::playAtCamera(const engine::SoundClip& clip, float volume) {
  // Played at the camera's position, so the volume does not depend on how far the character is
  // from the view. Without a main camera the character's position is used.
  engine::Camera* camera = scene().mainCamera();
  const Vec3 where = camera ? camera->object().position() : object().position();
  scene().audio().playOneShot(clip, where, volume);
}

void PlayerState::placeAndPlay(engine::ParticleEffect* effect, float x, float y, float z) {
  // A missing effect is skipped here, so callers can pass an empty reference. The effect is moved
  // before it plays, so that its particles start at the new place.
  if (!effect) return;
  effect->object().setPosition(Vec3(x, y, z));
  effect->play();
}

LIANA_COMPONENT(PlayerState)

}  // namespace game
