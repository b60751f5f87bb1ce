/*
 * Turns new touches on an object's collider into target selections. The collider is looked up once
 * at creation; each physics step then tests the current touches against it and passes a hit on to
 * PlayerInteraction, whose targetPressed flag gates further selections.
 */
#include "player/TargetController.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "player/PlayerInteraction.h"
#include "player/PlayerMovement.h"

namespace game {

void TargetController::describe(engine::TypeBuilder<TargetController>& t) {
  t.field("playerInteraction", &TargetController::playerInteraction, engine::required())
      .field("playerMovement", &TargetController::playerMovement, engine::required());
}

void TargetController::onCreate() {
  objectColl = getComponent<engine::Collider>();
  if (!objectColl)
    scene().log().error("TargetController on '" + object().name() +
                        "': no collider on the object; it cannot be touched");
}

void TargetController::onPhysicsStep() {
  // A missing collider is only reported at creation, so this check is what keeps TouchEvents from
  // dereferencing null.
  if (objectColl && playerInteraction && playerMovement) TouchEvents();
}

// Runs at the physics rate over the touches of the current frame.
void TargetController::TouchEvents() {
  engine::Camera* camera = scene().mainCamera();
  if (!camera) return;
  for (const engine::Touch& touch : scene().input().touches()) {
    if (touch.phase != engine::TouchPhase::Began) continue;
    // Read again for each touch, so a change made by TargetIsPressed already counts for the next
    // finger in the loop.
    if (playerInteraction->targetPressed || !playerMovement->isGrounded) continue;
    const engine::Vec2 point = camera->screenToWorldPoint(touch.position).xy();
    if (objectColl->overlapPoint(point))
      playerInteraction->TargetIsPressed(point, object().position().xy(), touch);
  }
}

LIANA_COMPONENT(TargetController)

}  // namespace game
