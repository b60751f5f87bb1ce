/*
 * Builds a chain of Box2D edges, one between each pair of neighbouring points, after shifting them
 * by the offset and applying the placement.
 */
#include "platform/physics/EdgeCollider.h"

#include "platform/physics/PhysicsInternals.h"

namespace engine {

LIANA_COMPONENT(EdgeCollider)

void EdgeCollider::describe(TypeBuilder<EdgeCollider>& t) {
  describeCommon(t);
  t.field("points", &EdgeCollider::points_, within(kMaxSize),
          check<std::vector<Vec2>>(&EdgeCollider::checkPoints), setter(&EdgeCollider::setPoints))
      .field("loop", &EdgeCollider::loop_, setter(&EdgeCollider::setLoop));
}

std::string EdgeCollider::checkPoints(const std::vector<Vec2>& points) {
  if (points.size() < 2)
    return "expected at least 2 points, found " + std::to_string(points.size());
  if (detail::allOnePoint(points)) return "expected at least 2 distinct points";
  return {};
}

void EdgeCollider::setPoints(std::vector<Vec2> points) {
  if (acceptField(*this, "points", points)) assignShape(points_, points);
}

void EdgeCollider::buildShape(const detail::Placement& placement, detail::ShapeBuild& out) const {
  const std::size_t n = points_.size();
  auto at = [&](std::size_t i) { return toB2(placement.apply(offset() + points_[i % n])); };
  // Written as i + 1 < n because n is unsigned: n - 1 would wrap round for an empty list.
  for (std::size_t i = 0; i + 1 < n; ++i) out.addEdge(at(i), at(i + 1));
  // Four points give 0-1, 1-2 and 2-3 above, then 3-0 here. Two points get none, as it would
  // retrace their only edge.
  if (loop_ && n > 2) out.addEdge(at(n - 1), at(0));
}

}  // namespace engine
