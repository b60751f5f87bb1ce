#pragma once

#include <vector>

#include "platform/physics/Collider.h"

namespace engine {

/// A simple polygon (convex or not, either winding) through `points`, relative to `offset`.
/// Concave outlines and outlines of more than 8 points are split into convex pieces.
class PolygonCollider : public Collider {
 public:
  const std::vector<Vec2>& points() const { return points_; }
  void setPoints(std::vector<Vec2> points) { assign(points_, points); }

  static void describe(TypeBuilder<PolygonCollider>& t);

 protected:
  void buildShape(const detail::Placement& placement, detail::ShapeBuild& out) const override;
  bool shapeFieldsChanged() const override { return points_ != builtPoints_; }
  void rememberShapeFields() override { builtPoints_ = points_; }

 private:
  std::vector<Vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  std::vector<Vec2> builtPoints_;
};

}  // namespace engine
