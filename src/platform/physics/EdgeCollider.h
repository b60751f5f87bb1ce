#pragma once

#include <vector>

#include "platform/physics/Collider.h"

namespace engine {

/// A line through `points` (relative to `offset`), solid from both sides. With `loop` the last
/// point joins the first.
class EdgeCollider : public Collider {
 public:
  const std::vector<Vec2>& points() const { return points_; }
  void setPoints(std::vector<Vec2> points) { assign(points_, points); }
  bool loop() const { return loop_; }
  void setLoop(bool loop) { assign(loop_, loop); }

  static void describe(TypeBuilder<EdgeCollider>& t);

 protected:
  void buildShape(const detail::Placement& placement, detail::ShapeBuild& out) const override;
  bool shapeFieldsChanged() const override {
    return points_ != builtPoints_ || loop_ != builtLoop_;
  }
  void rememberShapeFields() override {
    builtPoints_ = points_;
    builtLoop_ = loop_;
  }

 private:
  std::vector<Vec2> points_{{-0.5f, 0.0f}, {0.5f, 0.0f}};
  bool loop_ = false;
  std::vector<Vec2> builtPoints_;
  bool builtLoop_ = false;
};

}  // namespace engine
