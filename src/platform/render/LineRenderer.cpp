/*
 * Turns a list of points into the world-space line to draw and the box around it. Points are
 * stored as given and pass through the object's transform only when read with useWorldSpace off,
 * so moving the object needs no update here. With smoothing on, drawnPositions slides a window of
 * four neighbouring points along the list and fills each segment from catmullRom.
 */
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

namespace {

// A point of the centripetal Catmull-Rom segment from p1 to p2 (p0 and p3 its neighbours), at
// t in [0, 1]. Knot intervals go with the square root of the chord lengths.
Vec3 catmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
  // The floor keeps coincident points from giving a zero interval, which the blends below divide
  // by.
  auto interval = [](Vec3 a, Vec3 b) { return std::max(1e-4f, std::sqrt(Vec3::distance(a, b))); };
  const float t1 = interval(p0, p1);
  const float t2 = t1 + interval(p1, p2);
  const float t3 = t2 + interval(p2, p3);
  // The knots sit at 0, t1, t2 and t3, and u covers only the middle interval: t = 0 gives exactly
  // p1 and t = 1 gives p2. Three rounds of linear blending reduce the four points to one.
  const float u = t1 + (t2 - t1) * t;
  const Vec3 a1 = p0 * ((t1 - u) / t1) + p1 * (u / t1);
  const Vec3 a2 = p1 * ((t2 - u) / (t2 - t1)) + p2 * ((u - t1) / (t2 - t1));
  const Vec3 a3 = p2 * ((t3 - u) / (t3 - t2)) + p3 * ((u - t2) / (t3 - t2));
  const Vec3 b1 = a1 * ((t2 - u) / t2) + a2 * (u / t2);
  const Vec3 b2 = a2 * ((t3 - u) / (t3 - t1)) + a3 * ((u - t1) / (t3 - t1));
  return b1 * ((t2 - u) / (t2 - t1)) + b2 * ((u - t1) / (t2 - t1));
}

}  // namespace

void LineRenderer::drawnPositions(std::vector<Vec3>& out) const {
  out.clear();
  const std::size_t n = positions.size();
  auto at = [&](std::size_t i) {
    return useWorldSpace ? positions[i] : object().transformPoint(positions[i]);
  };
  if (smoothing <= 0 || n < 3) {
    for (std::size_t i = 0; i < n; ++i) out.push_back(at(i));
    return;
  }
  const int steps = smoothing + 1;
  // Four points with smoothing 2 make 3 * 3 + 1 = 10 at most; repeated points yield fewer.
  out.reserve((n - 1) * static_cast<std::size_t>(steps) + 1);
  Vec3 p0 = at(0), p1 = p0, p2 = at(1);
  // The ends are continued by mirroring their neighbours, so the curve leaves straight.
  p0 = p1 * 2.0f - p2;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const Vec3 p3 = i + 2 < n ? at(i + 2) : p2 * 2.0f - p1;
    out.push_back(p1);
    // A repeated point has no length to curve over, so its segment adds only its start.
    if (p1 != p2) {
      for (int k = 1; k < steps; ++k)
        out.push_back(catmullRom(p0, p1, p2, p3, static_cast<float>(k) / steps));
    }
    p0 = p1;
    p1 = p2;
    p2 = p3;
  }
  // Each pass pushes only its segment's start; the final shift has left the last given point in
  // p1.
  out.push_back(p1);
}

Rect LineRenderer::bounds() const {
  std::vector<Vec3> pts = worldPositions();
  if (pts.empty()) {
    // Without points the box has no area and sits at the object.
    Vec2 c = object().position().xy();
    return {c, c};
  }
  Rect r{pts[0].xy(), pts[0].xy()};
  for (Vec3 p : pts) {
    r.min = {std::min(r.min.x, p.x), std::min(r.min.y, p.y)};
    r.max = {std::max(r.max.x, p.x), std::max(r.max.y, p.y)};
  }
  // Widths of 1 and 3 pad each side by 1.5.
  float pad = std::max(std::fabs(startWidth), std::fabs(endWidth)) * 0.5f;
  return {r.min - Vec2{pad, pad}, r.max + Vec2{pad, pad}};
}

void LineRenderer::describe(TypeBuilder<LineRenderer>& t) {
  describeRenderer(t);
  t.field("positions", &LineRenderer::positions, within(kMaxCoordinate))
      .field("useWorldSpace", &LineRenderer::useWorldSpace)
      .field("startWidth", &LineRenderer::startWidth, nonNegative(), atMost(kMaxSize))
      .field("endWidth", &LineRenderer::endWidth, nonNegative(), atMost(kMaxSize))
      .field("color", &LineRenderer::color)
      .field("smoothing", &LineRenderer::smoothing, atLeast(0), atMost(16));
}

LIANA_COMPONENT(LineRenderer)

}  // namespace engine
