#pragma once

#include <string>
#include <vector>

#include "platform/physics/Collider.h"

namespace engine {

/// A line through `points` (relative to `offset`), solid from both sides. With `loop` the last
/// point joins the first.
class EdgeCollider : public Collider {
 public:
  /// 2 or more points within kMaxSize of the offset, not all the same point.
  const std::vector<Vec2>& points() const { return points_; }
  void setPoints(std::vector<Vec2> points);
  bool loop() const { return loop_; }
  void setLoop(bool loop) { assignShape(loop_, loop); }
  /// "" for a line an edge can have, else what is wrong with it.
  static std::string checkPoints(const std::vector<Vec2>& points);

  static void describe(TypeBuilder<EdgeCollider>& t);

 protected:
  void buildShape(const detail::Placement& placement, detail::ShapeBuild& out) const override;

 private:
  std::vector<Vec2> points_{{-0.5f, 0.0f}, {0.5f, 0.0f}};
  bool loop_ = false;
};

}  // namespace engine
