/*
 * Holds an object at a horizontal place derived from the screen's edge in the UI camera's world.
 * It is placed at creation and again when the screen size changes.
 */
#include "presentation/UIAdjustScreen.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"

namespace game {

void UIAdjustScreen::describe(engine::TypeBuilder<UIAdjustScreen>& t) {
  t.field("uiCamera", &UIAdjustScreen::uiCamera, engine::required())
      .field("offset", &UIAdjustScreen::offset, engine::within(engine::kMaxCoordinate))
      .field("side", &UIAdjustScreen::side, engine::within(engine::kMaxScale));
}

void UIAdjustScreen::onCreate() {
  pin();
}

void UIAdjustScreen::onFrame() {
  if (scene().input().screenSize() != pinnedFor) pin();
}

void UIAdjustScreen::pin() {
  if (!uiCamera) return;  // the loader refuses a scene without it; a camera gone leaves it be
  const engine::Vec2 screen = scene().input().screenSize();
  // Recorded only once a camera exists, so a size change met without one stays pending.
  pinnedFor = screen;
  const float edgeX = uiCamera->screenToWorldPoint(screen).x;
  engine::Vec3 p = object().position();
  // With edgeX 8, side -1 and offset 1, x becomes -7.
  p.x = offset + edgeX * side;
  object().setPosition(p);
}

LIANA_COMPONENT(UIAdjustScreen)

}  // namespace game
