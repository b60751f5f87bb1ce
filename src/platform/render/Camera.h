#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/data/Reflect.h"

namespace engine {

/// An orthographic 2D camera looking down -z at its object's position. The main camera is the
/// one on the object tagged "MainCamera" (else the first enabled camera): Scene::mainCamera().
class Camera : public Component {
 public:
  /// Half the visible height, in world units.
  float orthographicSize = 5.0f;
  /// What the picture is cleared to before drawing.
  Color backgroundColor{49, 77, 121, 255};

  /// Screen width over height.
  float aspect() const;
  /// A screen point in pixels (origin bottom-left, y up) to the world point at depth 0.
  Vec3 screenToWorldPoint(Vec2 screen) const;
  /// A world point to screen pixels (origin bottom-left, y up).
  Vec2 worldToScreenPoint(Vec3 world) const;
  /// The visible world rectangle.
  Rect visibleRect() const;
  /// World units per screen pixel.
  float worldUnitsPerPixel() const;

  static void describe(TypeBuilder<Camera>& t);
};

}  // namespace engine
