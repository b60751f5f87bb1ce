#pragma once

#include <vector>

#include "platform/data/Reflect.h"
#include "platform/render/Renderer.h"

namespace engine {

/// A line through a list of points, drawn with a width that runs from startWidth at the first
/// point to endWidth at the last. Points are world positions, or with useWorldSpace off, points
/// in the object's own frame. With `smoothing` above 0 the line is drawn as a smooth curve
/// through the points (a Catmull-Rom spline, centripetal so that it neither loops nor overshoots
/// at uneven spacing), with `smoothing` extra points between two given ones.
class LineRenderer : public Renderer {
 public:
  std::vector<Vec3> positions;
  bool useWorldSpace = true;
  float startWidth = 1.0f;
  float endWidth = 1.0f;
  Color color;
  /// Extra points drawn between two given ones along a smooth curve; 0 draws straight segments.
  int smoothing = 0;

  int positionCount() const { return static_cast<int>(positions.size()); }
  /// Grows with points at the origin or drops points from the end.
  void setPositionCount(int count);
  /// Out-of-range indices are ignored (reads give the origin).
  void setPosition(int index, Vec3 p);
  Vec3 position(int index) const;
  /// The points in world units, as drawn.
  std::vector<Vec3> worldPositions() const;
  /// The points drawn, in world units: the given ones, with the curve's points between them
  /// when `smoothing` is on. Writes into `out` (cleared first), so a caller can keep its buffer.
  void drawnPositions(std::vector<Vec3>& out) const;
  /// The points' box, widened by half the larger width.
  Rect bounds() const override;

  static void describe(TypeBuilder<LineRenderer>& t);
};

}  // namespace engine
