/*
 * Turns a touch on the lever's circle into an elevator trip. onFrame scans the new touches; a hit
 * picks the up or down sequence by the elevator's tap count, and that sequence swings both levers,
 * waits, then sets up the trip and raises its flag. A second, shorter sequence gives the jump back
 * meanwhile. once blocks this lever until its own sequence has finished; the partner lever has its
 * own guard.
 */
#include "world/LeaverController.h"

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/physics/CircleCollider.h"
#include "platform/render/Camera.h"
#include "player/PlayerMovement.h"
#include "player/PlayerState.h"
#include "world/ElevatorController.h"

namespace game {

namespace {
constexpr float kSwingTime = 1.5f;
constexpr float kSettleTime = 0.3f;
constexpr float kJumpBlock = 0.2f;
}  // namespace

void LeaverController::describe(engine::TypeBuilder<LeaverController>& t) {
  t.field("elevatorController", &LeaverController::elevatorController, engine::required())
      .field("playerMovement", &LeaverController::playerMovement, engine::required())
      .field("playerState", &LeaverController::playerState, engine::required())
      .field("otherLeaver", &LeaverController::otherLeaver)
      .field("leaverSound", &LeaverController::leaverSound)
      .field("leaverNum", &LeaverController::leaverNum);
}

void LeaverController::onCreate() {
  objectColl = getComponent<engine::CircleCollider>();
  anim = getComponent<engine::Animator>();
  if (!objectColl)
    scene().log().warning("LeaverController on '" + object().name() +
                          "': no CircleCollider to tap; the lever cannot be pulled");
}

void LeaverController::onFrame() {
  TouchEvents();
}

bool LeaverController::tappedAt(engine::Vec2 screen) const {
  const engine::Camera* camera = scene().mainCamera();
  // Without a camera or a circle a tap counts as a miss, so the lever stays inert.
  if (!camera || !objectColl) return false;
  const engine::Vec3 world = camera->screenToWorldPoint(screen);
  return objectColl->overlapPoint(world.xy());
}

void LeaverController::TouchEvents() {
  for (const engine::Touch& touch : scene().input().touches()) {
    if (touch.phase != engine::TouchPhase::Began) continue;
    if (once || !tappedAt(touch.position)) continue;
    if (!elevatorController || !playerMovement || !playerState) return;
    playerMovement->playerCanJump = false;
    // With 0 taps so far the cage goes up, with 1 down, with 2 up again, whichever lever is
    // tapped, since the count lives on the elevator.
    if (elevatorController->pressNumDir % 2 == 0) {
      startSequence(LeaverOn());
    } else {
      startSequence(LeaverOff());
    }
    ++elevatorController->pressNumDir;
    // After the character's death this lever does not give the jump back; otherwise it returns 0.2
    // s later, well before the cage is sent.
    if (!playerState->playerDeath) startSequence(EnablePlayerMovement());
  }
}

void LeaverController::swing(bool up) {
  once = true;
  if (const engine::Camera* camera = scene().mainCamera())
    engine::AudioSource::playClipAtPoint(scene(), leaverSound, camera->object().position(), 1.0f);
  // Lever 0 shows "LeaverOn" for a trip up; the other one of the pair shows it the other way.
  const bool mine = (leaverNum == 0) == up;
  // With leaverNum 1 and a trip up, mine is false: this lever plays "LeaverOff" and its partner
  // "LeaverOn". A trip down swaps them.
  if (anim) anim->play(mine ? "LeaverOn" : "LeaverOff");
  if (otherLeaver) otherLeaver->play(mine ? "LeaverOff" : "LeaverOn");
}

engine::Sequence LeaverController::LeaverOn() {
  swing(true);
  co_await engine::wait(kSwingTime);
  if (elevatorController) {
    // SetGoing comes before the flag because onFrame moves the cage along whatever trip is stored
    // once leaverOn is up. Clearing leaverOff drops a trip down still under way; the new one
    // starts from where the cage stands.
    elevatorController->SetGoing();
    elevatorController->leaverOff = false;
    elevatorController->leaverOn = true;
  }
  co_await engine::wait(kSettleTime);
  once = false;
}

engine::Sequence LeaverController::LeaverOff() {
  swing(false);
  co_await engine::wait(kSwingTime);
  if (elevatorController) {
    elevatorController->SetReturn();
    elevatorController->leaverOn = false;
    elevatorController->leaverOff = true;
  }
  co_await engine::wait(kSettleTime);
  once = false;
}

engine::Sequence LeaverController::EnablePlayerMovement() {
  co_await engine::wait(kJumpBlock);
  if (playerMovement) playerMovement->playerCanJump = true;
}

LIANA_COMPONENT(LeaverController)

}  // namespace game
