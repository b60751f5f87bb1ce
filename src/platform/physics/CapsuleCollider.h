#pragma once

#include "platform/physics/Collider.h"

namespace engine {

/// A capsule of full size `size` (width, height) centred on `offset`: a rectangle with round ends
/// along `direction`. A vertical capsule's radius is half its width; when the long side is not
/// longer than the short one it is a circle.
class CapsuleCollider : public Collider {
 public:
  /// Width and height, each more than 0 and at most kMaxSize.
  Vec2 size() const { return size_; }
  void setSize(Vec2 size);
  CapsuleDirection direction() const { return direction_; }
  void setDirection(CapsuleDirection direction) { assignShape(direction_, direction); }

  static void describe(TypeBuilder<CapsuleCollider>& t);

 protected:
  void buildShape(const detail::Placement& placement, detail::ShapeBuild& out) const override;

 private:
  Vec2 size_{0.5f, 1.0f};
  CapsuleDirection direction_ = CapsuleDirection::Vertical;
};

}  // namespace engine

LIANA_ENUM_NAMES(engine::CapsuleDirection, {"Vertical", 0}, {"Horizontal", 1})
