/*
 * Records which side of a limit the character stood on when PlayerOnTerrainLimit is called, then
 * has onFrame test the steering against the recorded sides.
 */
#include "player/LimitTerrain.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "player/PlayerMovement.h"

namespace game {

void LimitTerrain::describe(engine::TypeBuilder<LimitTerrain>& t) {
  t.field("playerMovement", &LimitTerrain::playerMovement, engine::required());
}

void LimitTerrain::PlayerOnTerrainLimit(engine::Collider& limit) {
  if (playerMovement) playerMovement->StopPlayer();
  playerOnLimit = true;
  const float mine = object().position().x;
  const float theirs = limit.object().position().x;
  // Equal x sets neither side, so that meeting stops the character once and adds nothing for
  // onFrame to block.
  if (mine < theirs) {
    playerOnLeftSide = true;
  } else if (mine > theirs) {
    playerOnRightSide = true;
  }
}

bool LimitTerrain::StopPlayer() const {
  if (!playerMovement) return false;
  const float steer = playerMovement->swipeValueHor;
  // On the left side a steer of 1 is blocked and -1 passes.
  return (playerOnLeftSide && steer > 0.0f) || (playerOnRightSide && steer < 0.0f);
}

void LimitTerrain::onFrame() {
  if (playerOnLimit && StopPlayer()) playerMovement->StopPlayer();
}

LIANA_COMPONENT(LimitTerrain)

}  // namespace game
