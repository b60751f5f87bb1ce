#pragma once

#include <string>
#include <vector>

#include "platform/physics/Collider.h"

namespace engine {

/// A simple polygon (convex or not, either winding) through `points`, relative to `offset`.
/// Concave outlines are split into convex pieces.
class PolygonCollider : public Collider {
 public:
  /// 3 to 8 points within kMaxSize of the offset, not all on one line.
  const std::vector<Vec2>& points() const { return points_; }
  void setPoints(std::vector<Vec2> points);
  /// "" for an outline a polygon can have, else what is wrong with it.
  static std::string checkPoints(const std::vector<Vec2>& points);

  static void describe(TypeBuilder<PolygonCollider>& t);

 protected:
  void buildShape(const detail::Placement& placement, detail::ShapeBuild& out) const override;

 private:
  std::vector<Vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

}  // namespace engine
