#pragma once

#include <vector>

#include "platform/Collider.h"

namespace engine {

/// A line through `points` (relative to `offset`), solid from both sides. With `loop` the last
/// point joins the first.
class EdgeCollider : public Collider {
 public:
  std::vector<Vec2> points{{-0.5f, 0.0f}, {0.5f, 0.0f}};
  bool loop = false;

  static void describe(TypeBuilder<EdgeCollider>& t);

 protected:
  void buildShape(const detail::Placement& placement, detail::ShapeBuild& out) const override;
  bool shapeFieldsChanged() const override { return points != builtPoints_ || loop != builtLoop_; }
  void rememberShapeFields() override {
    builtPoints_ = points;
    builtLoop_ = loop;
  }

 private:
  std::vector<Vec2> builtPoints_;
  bool builtLoop_ = false;
};

}  // namespace engine
