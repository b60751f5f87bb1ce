#include "platform/ui/UiElement.h"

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

bool UiElement::catchesTouchAt(Vec2 screenPoint) const {
  return blocksTouches && isVisible() && screenRect().contains(screenPoint);
}

}  // namespace engine
