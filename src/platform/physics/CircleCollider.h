#pragma once

#include "platform/physics/Collider.h"

namespace engine {

/// A circle centred on `offset`; its radius grows with the larger of the object's two scales.
class CircleCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void setRadius(float radius) { assign(radius_, radius); }

  static void describe(TypeBuilder<CircleCollider>& t);

 protected:
  void buildShape(const detail::Placement& placement, detail::ShapeBuild& out) const override;
  bool shapeFieldsChanged() const override { return radius_ != builtRadius_; }
  void rememberShapeFields() override { builtRadius_ = radius_; }

 private:
  float radius_ = 0.5f;
  float builtRadius_ = 0.0f;
};

}  // namespace engine
