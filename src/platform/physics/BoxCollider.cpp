/*
 * Describes a rectangle collider and builds its physics shape; setSize() stores a size only if
 * acceptField() passes it.
 */
#include "platform/physics/BoxCollider.h"

#include <cmath>

#include "platform/physics/PhysicsInternals.h"

namespace engine {

LIANA_COMPONENT(BoxCollider)

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
  describeCommon(t);
  t.field("size", &BoxCollider::size_, positive(), atMost(kMaxSize), setter(&BoxCollider::setSize));
}

void BoxCollider::setSize(Vec2 size) {
  if (acceptField(*this, "size", size)) assignShape(size_, size);
}

void BoxCollider::buildShape(const detail::Placement& placement, detail::ShapeBuild& out) const {
  const Vec2 scale = placement.absScale();
  // The extents are halves: a size of 2 by 1 at scale 3 by 1 gives 3 and 0.5.
  out.addBox(toB2(placement.apply(offset())), 0.5f * std::fabs(size_.x) * scale.x,
             0.5f * std::fabs(size_.y) * scale.y, placement.rot * kDegToRad);
}

}  // namespace engine
