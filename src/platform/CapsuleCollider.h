#pragma once

#include "platform/Collider.h"

namespace engine {

/// A capsule of full size `size` (width, height) centred on `offset`: a rectangle with round ends
/// along `direction`. A vertical capsule's radius is half its width; when the long side is not
/// longer than the short one it is a circle.
class CapsuleCollider : public Collider {
 public:
  Vec2 size{0.5f, 1.0f};
  CapsuleDirection direction = CapsuleDirection::Vertical;

  static void describe(TypeBuilder<CapsuleCollider>& t);

 protected:
  void buildShape(const detail::Placement& placement, detail::ShapeBuild& out) const override;
  bool shapeFieldsChanged() const override {
    return size != builtSize_ || direction != builtDirection_;
  }
  void rememberShapeFields() override {
    builtSize_ = size;
    builtDirection_ = direction;
  }
  std::span<const std::byte> plainShapeBytes() const override {
    const auto* first = reinterpret_cast<const std::byte*>(&size);
    if (reinterpret_cast<const std::byte*>(&direction) != first + sizeof(size)) return {};
    return {first, sizeof(size) + sizeof(direction)};
  }

 private:
  Vec2 builtSize_;
  CapsuleDirection builtDirection_ = CapsuleDirection::Vertical;
};

}  // namespace engine

LIANA_ENUM_NAMES(engine::CapsuleDirection, {"Vertical", 0}, {"Horizontal", 1})
