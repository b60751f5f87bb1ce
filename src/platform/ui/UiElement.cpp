/*
 * Works out where an interface element lies and whether it shows. Canvas, button and rectangle are
 * looked up through the object on each call and not stored here, so the answers follow changes in
 * the hierarchy.
 */
#include "platform/ui/UiElement.h"

#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiRect.h"

namespace engine {

UiCanvas* UiElement::canvas() const {
  return getComponentInParent<UiCanvas>();
}

bool UiElement::isVisible() const {
  if (!isActiveAndEnabled()) return false;
  const UiCanvas* c = canvas();
  return c && c->isOn();
}

Rect UiElement::screenRect() const {
  return uiScreenRect(object());
}

bool UiElement::shownPressed() const {
  const UiButton* button = getComponentInParent<UiButton>();
  return button && button->isPressed();
}

Rect UiElement::drawnRect() const {
  Rect r = screenRect();
  if (!shownPressed()) return r;
  // Y grows upward, so subtracting moves the picture down: 3 pixels at a scale of 1.5. Touches are
  // tested against screenRect, which does not move.
  const Vec2 drop{0.0f, kPressedDrop * layoutScale()};
  return {r.min - drop, r.max - drop};
}

float UiElement::layoutScale() const {
  return uiScale(object());
}

bool UiElement::catchesTouchAt(Vec2 screenPoint) const {
  return blocksTouches && isVisible() && screenRect().contains(screenPoint);
}

}  // namespace engine
