/*
 * Fits a sprite to the main camera's view by setting its object's local scale. The free function
 * does the work for whichever component is passed in. The component here calls it once at
 * creation, so its warning flag can be a local; a caller that repeats the call must keep the flag
 * itself.
 */
#include "presentation/VignetteScale.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace game {

void VignetteScale::describe(engine::TypeBuilder<VignetteScale>& /*t*/) {}

void VignetteScale::onCreate() {
  bool warned = false;
  ResizeSpriteToScreen(*this, warned);
}

void ResizeSpriteToScreen(engine::Component& self, bool& warned) {
  auto* sprite = self.getComponent<engine::SpriteRenderer>();
  if (!sprite) return;
  const engine::Camera* camera = self.scene().mainCamera();
  const engine::Vec2 screen = self.scene().input().screenSize();
  const engine::Vec2 size = sprite->size;
  // Sprite size and screen height are divisors below, so zero has to stop here.
  if (!camera || size.x <= 0.0f || size.y <= 0.0f || screen.y <= 0.0f) {
    if (!warned) {
      self.scene().log().warning(std::string(self.typeName()) + " on '" + self.object().name() +
                                 "': no main camera or an empty sprite, the sprite is not fitted");
      warned = true;
    }
    return;
  }
  self.object().setLocalScale(engine::Vec3(1.0f, 1.0f, 1.0f));
  const float worldHeight = 2.0f * camera->orthographicSize;
  // An orthographic size of 5 on a 1920 by 1080 screen gives a view 10 high and about 17.8 wide; a
  // 2 by 2 sprite is then scaled by about 8.9 and 5.
  const float worldWidth = worldHeight / screen.y * screen.x;
  self.object().setLocalScale(engine::Vec3(worldWidth / size.x, worldHeight / size.y, 1.0f));
}

LIANA_COMPONENT(VignetteScale)

}  // namespace game
