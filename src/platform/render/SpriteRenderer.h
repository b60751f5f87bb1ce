#pragma once

#include "platform/data/Reflect.h"
#include "platform/render/Renderer.h"

namespace engine {

/// What a sprite renderer draws where no sprite is named: a flat shape of its colour.
enum class DrawShape { Rect, Circle, Capsule };

/// A sprite (or a flat shape) of `size` world units at scale 1, its `pivot` on its object, turned
/// about it by the object's rotation and stretched by its world scale (a negative scale mirrors
/// it). A body part pivots at its joint so: a leg's pivot is the top middle, [0.5, 1].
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
  /// The point of the picture placed on the object, as a fraction of its size from the
  /// bottom-left corner: [0.5, 0.5] is the centre.
  Vec2 pivot{0.5f, 0.5f};

  /// The drawn size in world units: `size` times the world scale (as magnitudes).
  Vec2 worldSize() const;
  /// Whether the picture is drawn mirrored along x: flipX, or a negative world x scale.
  bool mirroredX() const;
  /// The world position of the picture's centre (the object's position moved by the pivot).
  Vec2 worldCentre() const;
  Rect bounds() const override;

  static void describe(TypeBuilder<SpriteRenderer>& t);
};

}  // namespace engine

LIANA_ENUM_NAMES(engine::DrawShape, {"Rect", 0}, {"Circle", 1}, {"Capsule", 2})
