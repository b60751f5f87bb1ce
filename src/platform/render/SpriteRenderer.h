#pragma once

#include "platform/data/Reflect.h"
#include "platform/render/Renderer.h"

namespace engine {

/// What a sprite renderer draws where no sprite is named: a flat shape of its colour.
enum class DrawShape { Rect, Circle, Capsule };

/// A sprite (or a flat shape) of `size` world units at scale 1, centred on its object, turned by
/// the object's rotation and stretched by its world scale (a negative scale mirrors it).
class SpriteRenderer : public Renderer {
 public:
  SpriteAsset sprite;
  Color color;
  /// Size at scale 1, in world units.
  Vec2 size{1.0f, 1.0f};
  bool flipX = false;
  bool flipY = false;
  DrawShape drawShape = DrawShape::Rect;
  /// Outline of a flat shape; fully transparent draws none.
  Color outlineColor{0, 0, 0, 0};

  /// The drawn size in world units: `size` times the world scale (as magnitudes).
  Vec2 worldSize() const;
  /// Whether the picture is drawn mirrored along x: flipX, or a negative world x scale.
  bool mirroredX() const;
  Rect bounds() const override;

  static void describe(TypeBuilder<SpriteRenderer>& t);
};

}  // namespace engine

LIANA_ENUM_NAMES(engine::DrawShape, {"Rect", 0}, {"Circle", 1}, {"Capsule", 2})
