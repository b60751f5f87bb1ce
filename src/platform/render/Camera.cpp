/*
 * Converts between screen pixels and world units for an orthographic view. Each result is worked
 * out on the call from orthographicSize, the object's position and the current screen size, so
 * nothing is cached that a resize or a move could leave stale.
 */
#include "platform/render/Camera.h"

#include "platform/core/Scene.h"
#include "platform/input/Input.h"

namespace engine {

void Camera::describe(TypeBuilder<Camera>& t) {
  t.field("orthographicSize", &Camera::orthographicSize, positive(), atMost(kMaxSize))
      .field("backgroundColor", &Camera::backgroundColor);
}

LIANA_COMPONENT(Camera)

float Camera::aspect() const {
  Vec2 size = scene().input().screenSize();
  return size.x / size.y;
}

float Camera::worldUnitsPerPixel() const {
  // Doubled because the size is half the height: size 5 on a 1000 pixel high screen gives 0.01.
  return 2.0f * orthographicSize / scene().input().screenSize().y;
}

Vec3 Camera::screenToWorldPoint(Vec2 screen) const {
  Vec2 center = scene().input().screenSize() * 0.5f;
  Vec2 world = object().position().xy() + (screen - center) * worldUnitsPerPixel();
  return {world.x, world.y, 0.0f};
}

Vec2 Camera::worldToScreenPoint(Vec3 world) const {
  Vec2 center = scene().input().screenSize() * 0.5f;
  float unitsPerPixel = worldUnitsPerPixel();
  // Avoids dividing by zero when code sets the size to 0.
  if (unitsPerPixel == 0.0f) return center;
  return center + (world.xy() - object().position().xy()) / unitsPerPixel;
}

Rect Camera::visibleRect() const {
  Vec2 c = object().position().xy();
  Vec2 half{orthographicSize * aspect(), orthographicSize};
  return {c - half, c + half};
}

}  // namespace engine
