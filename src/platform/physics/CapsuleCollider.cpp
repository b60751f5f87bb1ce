/*
 * Describes a capsule collider and builds its physics shape from size, direction and the object's
 * placement; setSize() stores a size only if acceptField() passes it.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsInternals.h"

namespace engine {

LIANA_COMPONENT(CapsuleCollider)

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
  describeCommon(t);
  t.field("size", &CapsuleCollider::size_, positive(), atMost(kMaxSize),
          setter(&CapsuleCollider::setSize))
      .field("direction", &CapsuleCollider::direction_, setter(&CapsuleCollider::setDirection));
}

void CapsuleCollider::setSize(Vec2 size) {
  if (acceptField(*this, "size", size)) assignShape(size_, size);
}

void CapsuleCollider::buildShape(const detail::Placement& placement,
                                 detail::ShapeBuild& out) const {
  const Vec2 scale = placement.absScale();
  const Vec2 full{std::fabs(size_.x) * scale.x, std::fabs(size_.y) * scale.y};
  const bool vertical = direction_ == CapsuleDirection::Vertical;
  const float radius = 0.5f * (vertical ? full.x : full.y);
  // Distance from the centre to each cap's centre. A vertical 1 by 3 capsule has radius 0.5 and
  // half 1; at 2 by 1 the result would be -0.5, so it is held at 0 and both centres coincide.
  const float half = std::max(0.5f * (vertical ? full.y : full.x) - radius, 0.0f);
  const Vec2 axis = rotate(vertical ? Vec2{0.0f, 1.0f} : Vec2{1.0f, 0.0f}, placement.rot);
  const Vec2 center = placement.apply(offset());
  out.addCapsule(toB2(center - axis * half), toB2(center + axis * half), radius);
}

}  // namespace engine
