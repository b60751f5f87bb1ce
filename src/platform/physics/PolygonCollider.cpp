#include "platform/physics/PolygonCollider.h"

#include "platform/physics/PhysicsInternals.h"

namespace engine {

LIANA_COMPONENT(PolygonCollider)

void PolygonCollider::describe(TypeBuilder<PolygonCollider>& t) {
  describeCommon(t);
  t.field("points", &PolygonCollider::points_);
}

void PolygonCollider::buildShape(const detail::Placement& placement,
                                 detail::ShapeBuild& out) const {
  std::vector<b2Vec2> placed;
  placed.reserve(points_.size());
  for (const Vec2& p : points_) placed.push_back(toB2(placement.apply(offset() + p)));
  out.addPolygon(placed);
}

}  // namespace engine
