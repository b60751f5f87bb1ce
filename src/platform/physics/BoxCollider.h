#pragma once

#include "platform/physics/Collider.h"

namespace engine {

/// A rectangle of `size` centred on `offset`, turned with its object.
class BoxCollider : public Collider {
 public:
  Vec2 size() const { return size_; }
  void setSize(Vec2 size) { assign(size_, size); }

  static void describe(TypeBuilder<BoxCollider>& t);

 protected:
  void buildShape(const detail::Placement& placement, detail::ShapeBuild& out) const override;
  bool shapeFieldsChanged() const override { return size_ != builtSize_; }
  void rememberShapeFields() override { builtSize_ = size_; }

 private:
  Vec2 size_{1.0f, 1.0f};
  Vec2 builtSize_;
};

}  // namespace engine
