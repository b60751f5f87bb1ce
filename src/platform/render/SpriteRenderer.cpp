#include "platform/render/SpriteRenderer.h"

#include <cmath>

namespace engine {

Vec2 SpriteRenderer::worldSize() const {
  Vec3 s = object().lossyScale();
  return {size.x * std::fabs(s.x), size.y * std::fabs(s.y)};
}

bool SpriteRenderer::mirroredX() const {
  return flipX != (object().lossyScale().x < 0.0f);
}

Rect SpriteRenderer::bounds() const {
  Vec2 half = worldSize() * 0.5f;
  float angle = object().rotation() * kDegToRad;
  float c = std::fabs(std::cos(angle)), s = std::fabs(std::sin(angle));
  Vec2 extent{half.x * c + half.y * s, half.x * s + half.y * c};
  Vec2 centre = object().position().xy();
  return {centre - extent, centre + extent};
}

void SpriteRenderer::describe(TypeBuilder<SpriteRenderer>& t) {
  describeRenderer(t);
  t.field("sprite", &SpriteRenderer::sprite)
      .field("color", &SpriteRenderer::color)
      .field("size", &SpriteRenderer::size, nonNegative(), atMost(kMaxSize))
      .field("flipX", &SpriteRenderer::flipX)
      .field("flipY", &SpriteRenderer::flipY)
      .field("drawShape", &SpriteRenderer::drawShape)
      .field("outlineColor", &SpriteRenderer::outlineColor);
}

LIANA_COMPONENT(SpriteRenderer)

}  // namespace engine
