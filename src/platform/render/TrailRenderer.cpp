/*
 * Records an object's path as timed points and gives the box around it. After each frame, expired
 * points are dropped from the front and the current position may be appended at the back, which
 * keeps the list in time order.
 */
#include "platform/render/TrailRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Scene.h"

namespace engine {

void TrailRenderer::onAfterFrame() {
  const double now = scene().time().time;
  // Runs before the emitting check so that a trail switched off still shrinks.
  dropExpired(now);
  if (!emitting || time <= 0.0f) return;
  Vec3 here = object().position();
  if (!lastAdded_ || Vec3::distance(*lastAdded_, here) > minVertexDistance) {
    points_.push_back({here, now});
    lastAdded_ = here;
  }
}

void TrailRenderer::Clear() {
  points_.clear();
  // Without this, an object that had not moved since would add no first point to the new trail.
  lastAdded_.reset();
}

void TrailRenderer::dropExpired(double now) {
  const double oldest = now - std::max(0.0f, time);
  // Relies on the points being oldest first: everything before the first one kept has expired.
  // With time 5 at now 12, a point from exactly 7 goes.
  auto firstKept =
      std::find_if(points_.begin(), points_.end(), [&](const Point& p) { return p.time > oldest; });
  points_.erase(points_.begin(), firstKept);
}

Rect TrailRenderer::bounds() const {
  Vec2 here = object().position().xy();
  Rect r{here, here};
  for (const Point& p : points_) {
    r.min = {std::min(r.min.x, p.position.x), std::min(r.min.y, p.position.y)};
    r.max = {std::max(r.max.x, p.position.x), std::max(r.max.y, p.position.y)};
  }
  // Points mark the middle of the line, so the box grows by half the larger width.
  float pad = std::max(std::fabs(startWidth), std::fabs(endWidth)) * 0.5f;
  return {r.min - Vec2{pad, pad}, r.max + Vec2{pad, pad}};
}

void TrailRenderer::describe(TypeBuilder<TrailRenderer>& t) {
  describeRenderer(t);
  t.field("time", &TrailRenderer::time, nonNegative(), atMost(kMaxSeconds))
      .field("startWidth", &TrailRenderer::startWidth, nonNegative(), atMost(kMaxSize))
      .field("endWidth", &TrailRenderer::endWidth, nonNegative(), atMost(kMaxSize))
      .field("color", &TrailRenderer::color)
      .field("minVertexDistance", &TrailRenderer::minVertexDistance, nonNegative(),
             atMost(kMaxSize))
      .field("emitting", &TrailRenderer::emitting)
      .op("Clear", &TrailRenderer::Clear);
}

LIANA_COMPONENT(TrailRenderer)

}  // namespace engine
