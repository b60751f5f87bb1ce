/*
 * Holds a polygon outline relative to the collider's offset, checks each new list of points before
 * storing it, and places the points only when the shape is built.
 */
#include "platform/physics/PolygonCollider.h"

#include "platform/physics/PhysicsInternals.h"

namespace engine {

LIANA_COMPONENT(PolygonCollider)

void PolygonCollider::describe(TypeBuilder<PolygonCollider>& t) {
  describeCommon(t);
  t.field("points", &PolygonCollider::points_, within(kMaxSize),
          check<std::vector<Vec2>>(&PolygonCollider::checkPoints),
          setter(&PolygonCollider::setPoints));
}

std::string PolygonCollider::checkPoints(const std::vector<Vec2>& points) {
  if (points.size() < 3 || points.size() > static_cast<std::size_t>(b2_maxPolygonVertices)) {
    return "expected 3 to " + std::to_string(b2_maxPolygonVertices) + " points, found " +
           std::to_string(points.size());
  }
  // Three points can still enclose no area: (0, 0), (1, 1), (2, 2) passes the count and is refused
  // here.
  if (detail::allOnOneLine(points)) return "expected points not all on one line";
  return {};
}

void PolygonCollider::setPoints(std::vector<Vec2> points) {
  // A refused list leaves the old outline in place.
  if (acceptField(*this, "points", points)) assignShape(points_, points);
}

void PolygonCollider::buildShape(const detail::Placement& placement,
                                 detail::ShapeBuild& out) const {
  std::vector<b2Vec2> placed;
  placed.reserve(points_.size());
  // The offset goes in before the placement, which therefore acts on both: offset (1, 0) and point
  // (0.5, 0.5) are placed as (1.5, 0.5).
  for (const Vec2& p : points_) placed.push_back(toB2(placement.apply(offset() + p)));
  out.addPolygon(placed);
}

}  // namespace engine
