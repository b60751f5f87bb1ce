#pragma once

#include "platform/Collider.h"

namespace engine {

/// A circle centred on `offset`; its radius grows with the larger of the object's two scales.
class CircleCollider : public Collider {
 public:
  float radius = 0.5f;

  static void describe(TypeBuilder<CircleCollider>& t);

 protected:
  void buildShape(const detail::Placement& placement, detail::ShapeBuild& out) const override;
  bool shapeFieldsChanged() const override { return radius != builtRadius_; }
  void rememberShapeFields() override { builtRadius_ = radius; }
  std::span<const std::byte> plainShapeBytes() const override {
    return std::as_bytes(std::span(&radius, 1));
  }

 private:
  float builtRadius_ = 0.0f;
};

}  // namespace engine
