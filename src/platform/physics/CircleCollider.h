#pragma once

#include "platform/physics/Collider.h"

namespace engine {

/// A circle centred on `offset`; its radius grows with the larger of the object's two scales.
class CircleCollider : public Collider {
 public:
  /// More than 0, at most kMaxSize.
  float radius() const { return radius_; }
  void setRadius(float radius);

  static void describe(TypeBuilder<CircleCollider>& t);

 protected:
  void buildShape(const detail::Placement& placement, detail::ShapeBuild& out) const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
