#pragma once

#include "platform/Collider.h"

namespace engine {

/// A rectangle of `size` centred on `offset`, turned with its object.
class BoxCollider : public Collider {
 public:
  Vec2 size{1.0f, 1.0f};

  static void describe(TypeBuilder<BoxCollider>& t);

 protected:
  void buildShape(const detail::Placement& placement, detail::ShapeBuild& out) const override;
  bool shapeFieldsChanged() const override { return size != builtSize_; }
  void rememberShapeFields() override { builtSize_ = size; }
  std::span<const std::byte> plainShapeBytes() const override {
    return std::as_bytes(std::span(&size, 1));
  }

 private:
  Vec2 builtSize_;
};

}  // namespace engine
