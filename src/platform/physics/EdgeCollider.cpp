#include "platform/physics/EdgeCollider.h"

#include "platform/physics/PhysicsInternals.h"

namespace engine {

LIANA_COMPONENT(EdgeCollider)

void EdgeCollider::describe(TypeBuilder<EdgeCollider>& t) {
  describeCommon(t);
  t.field("points", &EdgeCollider::points_).field("loop", &EdgeCollider::loop_);
}

void EdgeCollider::buildShape(const detail::Placement& placement, detail::ShapeBuild& out) const {
  const std::size_t n = points_.size();
  auto at = [&](std::size_t i) { return toB2(placement.apply(offset() + points_[i % n])); };
  for (std::size_t i = 0; i + 1 < n; ++i) out.addEdge(at(i), at(i + 1));
  if (loop_ && n > 2) out.addEdge(at(n - 1), at(0));
}

}  // namespace engine
