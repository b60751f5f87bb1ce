#pragma once

#include <optional>
#include <vector>

#include "platform/data/Reflect.h"
#include "platform/render/Renderer.h"

namespace engine {

/// A fading line behind a moving object: it keeps the world positions the object passed during
/// the last `time` seconds of scaled game time (sampled after every frame, a new point once the
/// object has moved more than `minVertexDistance` from the last one), oldest first.
class TrailRenderer : public Renderer {
 public:
  struct Point {
    Vec3 position;
    double time;  // scaled game time when it was passed
  };

  /// How long a passed position stays in the trail, seconds.
  float time = 5.0f;
  float startWidth = 1.0f;
  float endWidth = 1.0f;
  Color color;
  float minVertexDistance = 0.1f;
  /// Off: no new points are added; the old ones still fade out.
  bool emitting = true;

  const std::vector<Point>& points() const { return points_; }
  /// Forgets every point.
  void Clear();
  Rect bounds() const override;

  void onAfterFrame() override;

  static void describe(TypeBuilder<TrailRenderer>& t);

 private:
  void dropExpired(double now);
  std::vector<Point> points_;
  std::optional<Vec3> lastAdded_;  // kept after its point fades, so standing still adds none
};

}  // namespace engine
