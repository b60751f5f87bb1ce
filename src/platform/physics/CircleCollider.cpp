/*
 * Turns a radius setting into a single Box2D circle in the body's frame; a new radius must pass
 * the field's rules before it is stored and the shape marked for rebuilding.
 */
#include "platform/physics/CircleCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsInternals.h"

namespace engine {

LIANA_COMPONENT(CircleCollider)

void CircleCollider::describe(TypeBuilder<CircleCollider>& t) {
  describeCommon(t);
  t.field("radius", &CircleCollider::radius_, positive(), atMost(kMaxSize),
          setter(&CircleCollider::setRadius));
}

void CircleCollider::setRadius(float radius) {
  if (acceptField(*this, "radius", radius)) assignShape(radius_, radius);
}

void CircleCollider::buildShape(const detail::Placement& placement, detail::ShapeBuild& out) const {
  const Vec2 scale = placement.absScale();
  // The larger scale wins, keeping the shape round: radius 0.5 at scale (2, -3) gives 1.5.
  out.addCircle(toB2(placement.apply(offset())), std::fabs(radius_) * std::max(scale.x, scale.y));
}

}  // namespace engine
