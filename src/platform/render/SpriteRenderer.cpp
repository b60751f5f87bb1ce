/*
 * Works out where a sprite lies in the world from its size, pivot and its object's position,
 * rotation and scale. The bounding box is built from the world size and the world centre, and
 * nothing is cached, so each call reflects the object's current transform.
 */
#include "platform/render/SpriteRenderer.h"

#include <cmath>

namespace engine {

Vec2 SpriteRenderer::worldSize() const {
  Vec3 s = object().lossyScale();
  return {size.x * std::fabs(s.x), size.y * std::fabs(s.y)};
}

bool SpriteRenderer::mirroredX() const {
  // Two mirrorings cancel: flipX on an object with negative x scale is drawn unmirrored.
  return flipX != (object().lossyScale().x < 0.0f);
}

Vec2 SpriteRenderer::worldCentre() const {
  Vec2 at = object().position().xy();
  // A centred pivot has no offset, so the trigonometry is skipped.
  if (pivot.x == 0.5f && pivot.y == 0.5f) return at;
  const Vec3 scale = object().lossyScale();
  // The offset from the pivot to the centre in the picture's own frame, mirrored with it.
  const Vec2 local{(0.5f - pivot.x) * size.x * scale.x, (0.5f - pivot.y) * size.y * scale.y};
  const float angle = object().rotation() * kDegToRad;
  const float c = std::cos(angle), s = std::sin(angle);
  // For size 1 x 2, pivot [0.5, 1] and scale 1, local is (0, -1); a rotation of 90 degrees puts
  // the centre one unit to the right of the object.
  return {at.x + local.x * c - local.y * s, at.y + local.x * s + local.y * c};
}

Rect SpriteRenderer::bounds() const {
  Vec2 half = worldSize() * 0.5f;
  float angle = object().rotation() * kDegToRad;
  float c = std::fabs(std::cos(angle)), s = std::fabs(std::sin(angle));
  // Half extents of the upright box around the turned one. Absolute sine and cosine keep them
  // positive at every angle: half sizes (2, 1) at 90 degrees become (1, 2).
  Vec2 extent{half.x * c + half.y * s, half.x * s + half.y * c};
  Vec2 centre = worldCentre();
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
      .field("outlineColor", &SpriteRenderer::outlineColor)
      .field("pivot", &SpriteRenderer::pivot);
}

LIANA_COMPONENT(SpriteRenderer)

}  // namespace engine
