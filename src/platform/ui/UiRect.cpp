#include "platform/ui/UiRect.h"

#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/UiCanvas.h"

namespace engine {

namespace {

float lerpAxis(float a, float b, float t) {
  return a + (b - a) * t;
}

Rect screen(const SceneObject& object) {
  return {{0.0f, 0.0f}, object.scene().input().screenSize()};
}

}  // namespace

Rect layoutUiRect(const UiRect& r, const Rect& parent) {
  Vec2 boxMin{lerpAxis(parent.min.x, parent.max.x, r.anchorMin.x),
              lerpAxis(parent.min.y, parent.max.y, r.anchorMin.y)};
  Vec2 boxMax{lerpAxis(parent.min.x, parent.max.x, r.anchorMax.x),
              lerpAxis(parent.min.y, parent.max.y, r.anchorMax.y)};
  Vec2 box = boxMax - boxMin;
  Vec2 size = box + r.size;
  Vec2 pivotPoint{boxMin.x + box.x * r.pivot.x + r.position.x,
                  boxMin.y + box.y * r.pivot.y + r.position.y};
  Vec2 min{pivotPoint.x - size.x * r.pivot.x, pivotPoint.y - size.y * r.pivot.y};
  return {min, min + size};
}

Rect uiParentRect(const SceneObject& object) {
  if (object.getComponent<UiCanvas>() || !object.parent()) return screen(object);
  return uiScreenRect(*object.parent());
}

Rect uiScreenRect(const SceneObject& object) {
  if (const UiRect* r = object.getComponent<UiRect>())
    return layoutUiRect(*r, uiParentRect(object));
  return uiParentRect(object);
}

Rect UiRect::screenRect() const {
  return layoutUiRect(*this, uiParentRect(object()));
}

void UiRect::describe(TypeBuilder<UiRect>& t) {
  t.field("anchorMin", &UiRect::anchorMin)
      .field("anchorMax", &UiRect::anchorMax)
      .field("pivot", &UiRect::pivot)
      .field("position", &UiRect::position)
      .field("size", &UiRect::size);
}

LIANA_COMPONENT(UiRect)

}  // namespace engine
