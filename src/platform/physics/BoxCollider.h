#pragma once

#include "platform/physics/Collider.h"

namespace engine {

/// A rectangle of `size` centred on `offset`, turned with its object.
class BoxCollider : public Collider {
 public:
  /// Width and height, each more than 0 and at most kMaxSize.
  Vec2 size() const { return size_; }
  void setSize(Vec2 size);

  static void describe(TypeBuilder<BoxCollider>& t);

 protected:
  void buildShape(const detail::Placement& placement, detail::ShapeBuild& out) const override;

 private:
  Vec2 size_{1.0f, 1.0f};
};

}  // namespace engine
