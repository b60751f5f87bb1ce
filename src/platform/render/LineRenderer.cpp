#include "platform/render/LineRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"

namespace engine {

void LineRenderer::setPositionCount(int count) {
  positions.resize(static_cast<std::size_t>(std::max(0, count)));
}

void LineRenderer::setPosition(int index, Vec3 p) {
  if (index >= 0 && index < positionCount()) positions[static_cast<std::size_t>(index)] = p;
}

Vec3 LineRenderer::position(int index) const {
  if (index < 0 || index >= positionCount()) return {};
  return positions[static_cast<std::size_t>(index)];
}

std::vector<Vec3> LineRenderer::worldPositions() const {
  if (useWorldSpace) return positions;
  std::vector<Vec3> out;
  out.reserve(positions.size());
  for (Vec3 p : positions) out.push_back(object().transformPoint(p));
  return out;
}

Rect LineRenderer::bounds() const {
  std::vector<Vec3> pts = worldPositions();
  if (pts.empty()) {
    Vec2 c = object().position().xy();
    return {c, c};
  }
  Rect r{pts[0].xy(), pts[0].xy()};
  for (Vec3 p : pts) {
    r.min = {std::min(r.min.x, p.x), std::min(r.min.y, p.y)};
    r.max = {std::max(r.max.x, p.x), std::max(r.max.y, p.y)};
  }
  float pad = std::max(std::fabs(startWidth), std::fabs(endWidth)) * 0.5f;
  return {r.min - Vec2{pad, pad}, r.max + Vec2{pad, pad}};
}

void LineRenderer::describe(TypeBuilder<LineRenderer>& t) {
  describeRenderer(t);
  t.field("positions", &LineRenderer::positions, within(kMaxCoordinate))
      .field("useWorldSpace", &LineRenderer::useWorldSpace)
      .field("startWidth", &LineRenderer::startWidth, nonNegative(), atMost(kMaxSize))
      .field("endWidth", &LineRenderer::endWidth, nonNegative(), atMost(kMaxSize))
      .field("color", &LineRenderer::color);
}

LIANA_COMPONENT(LineRenderer)

}  // namespace engine
