/*
 * Refits the sprite after each frame, keeping the warning flag in the component so a lasting
 * failure logs once.
 */
#include "presentation/VignetteScaleInitScene.h"

#include "presentation/VignetteScale.h"

namespace game {

void VignetteScaleInitScene::describe(engine::TypeBuilder<VignetteScaleInitScene>& /*t*/) {}

void VignetteScaleInitScene::onAfterFrame() {
  ResizeSpriteToScreen(*this, warned);
}

LIANA_COMPONENT(VignetteScaleInitScene)

}  // namespace game
