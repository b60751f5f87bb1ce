#include "platform/ui/UiRect.h"

#include <optional>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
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

Rect layoutUiRect(const UiRect& r, const Rect& parent, float scale) {
  Vec2 boxMin{lerpAxis(parent.min.x, parent.max.x, r.anchorMin.x),
              lerpAxis(parent.min.y, parent.max.y, r.anchorMin.y)};
  Vec2 boxMax{lerpAxis(parent.min.x, parent.max.x, r.anchorMax.x),
              lerpAxis(parent.min.y, parent.max.y, r.anchorMax.y)};
  Vec2 box = boxMax - boxMin;
  Vec2 size = box + r.size * scale;
  Vec2 pivotPoint{boxMin.x + box.x * r.pivot.x + r.position.x * scale,
                  boxMin.y + box.y * r.pivot.y + r.position.y * scale};
  Vec2 min{pivotPoint.x - size.x * r.pivot.x, pivotPoint.y - size.y * r.pivot.y};
  return {min, min + size};
}

namespace {

// Whether the rectangle stretches over all of its parent (a backdrop).
bool coversParent(const UiRect& r) {
  return r.anchorMin == Vec2{0.0f, 0.0f} && r.anchorMax == Vec2{1.0f, 1.0f};
}

// Whether the object is laid out directly in its canvas's area (no UiRect between them).
bool inCanvasArea(const SceneObject& object) {
  if (object.getComponent<UiCanvas>()) return true;
  for (const SceneObject* p = object.parent(); p; p = p->parent()) {
    if (p->getComponent<UiRect>()) return false;
    if (p->getComponent<UiCanvas>()) return true;
  }
  return false;
}

}  // namespace

float uiScale(const SceneObject& object) {
  const UiCanvas* canvas = object.getComponentInParent<UiCanvas>();
  return canvas ? canvas->scaleFor(screen(object).size()) : 1.0f;
}

Rect uiParentRect(const SceneObject& object) {
  if (const UiCanvas* canvas = object.getComponent<UiCanvas>())
    return canvas->safeRect(screen(object).size());
  if (!object.parent()) return screen(object);
  return uiScreenRect(*object.parent());
}

namespace {

// The screen point where the canvas's interface camera sees the object, for an element placed
// in world units; none without a camera to see it through.
std::optional<Vec2> worldAnchorPoint(const SceneObject& object) {
  const UiCanvas* canvas = object.getComponentInParent<UiCanvas>();
  const Camera* camera = canvas ? canvas->camera.get() : nullptr;
  if (!camera) return std::nullopt;
  return camera->worldToScreenPoint(object.position());
}

}  // namespace

Rect uiScreenRect(const SceneObject& object) {
  if (const UiRect* r = object.getComponent<UiRect>()) {
    if (r->worldAnchor) {
      if (const auto point = worldAnchorPoint(object)) {
        return layoutUiRect(*r, Rect{*point, *point}, uiScale(object));
      }
    }
    // A backdrop stretched over the canvas covers the whole screen, safe margin or not.
    const Rect parent =
        coversParent(*r) && inCanvasArea(object) ? screen(object) : uiParentRect(object);
    return layoutUiRect(*r, parent, uiScale(object));
  }
  return uiParentRect(object);
}

Rect UiRect::screenRect() const {
  return uiScreenRect(object());
}

void UiRect::describe(TypeBuilder<UiRect>& t) {
  t.field("anchorMin", &UiRect::anchorMin)
      .field("anchorMax", &UiRect::anchorMax)
      .field("pivot", &UiRect::pivot)
      .field("position", &UiRect::position)
      .field("size", &UiRect::size)
      .field("worldAnchor", &UiRect::worldAnchor);
}

LIANA_COMPONENT(UiRect)

}  // namespace engine
