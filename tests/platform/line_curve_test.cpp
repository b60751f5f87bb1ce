// A line drawn as a smooth curve through its points (a rope of links bends as a vine).

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Scene.h"
#include "platform/render/LineRenderer.h"

using engine::LineRenderer;
using engine::Vec3;

namespace {

struct Line {
  engine::Scene scene;
  LineRenderer* line = &scene.createObject("Line").addComponent<LineRenderer>();
  std::vector<Vec3> drawn() const {
    std::vector<Vec3> out;
    line->drawnPositions(out);
    return out;
  }
};

TEST(LineCurve, WithoutSmoothingTheGivenPointsAreDrawn) {
  Line l;
  l.line->positions = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
  EXPECT_EQ(l.drawn(), l.line->positions);
}

TEST(LineCurve, TheCurvePassesThroughEveryPointAndBendsBetween) {
  Line l;
  l.line->smoothing = 3;
  l.line->positions = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}};
  const std::vector<Vec3> d = l.drawn();
  ASSERT_EQ(d.size(), 3u * 4u + 1u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(d[i * 4], l.line->positions[i]);
  // Between (0,0) and (1,1) the curve runs above the straight segment near the top point...
  EXPECT_GT(d[3].y, d[3].x);
  // ...and stays between the neighbours' heights: no loops, no overshoot beyond the bend.
  for (const Vec3& p : d) {
    EXPECT_GE(p.y, -0.2f);
    EXPECT_LE(p.y, 1.2f);
  }
  for (std::size_t i = 1; i < d.size(); ++i) EXPECT_GT(d[i].x, d[i - 1].x);
}

TEST(LineCurve, RepeatedPointsAndLocalSpaceAreHandled) {
  Line l;
  l.line->smoothing = 2;
  l.line->useWorldSpace = false;
  l.line->object().setPosition({10, 0, 0});
  l.line->positions = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}};
  const std::vector<Vec3> d = l.drawn();
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d.front(), (Vec3{10, 0, 0}));
  EXPECT_EQ(d.back(), (Vec3{11, 0, 0}));
  for (const Vec3& p : d) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

}  // namespace
