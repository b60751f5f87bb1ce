// A log hung on a vine written ready-made in scene data, and a cutter on the finger: a stroke
// across the vine drops the log through the same path the game's scenes use.

#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/render/Camera.h"
#include "support/Harness.h"

namespace {

using engine::SceneObject;
using engine::Vec2;

struct Gate : test::Harness {
  Gate() : Harness(setup(), "cut_Gate") {}
  static test::Setup setup() {
    test::Setup s;
    s.folders = {"tests/scenes/ropes", "scenes"};
    return s;
  }
  Vec2 screen(const std::string& markerName) const {
    return scene().mainCamera()->worldToScreenPoint(marker(markerName));
  }
  /// A finger slid from one marker to the other over `frames` frames, then lifted.
  void stroke(int frames) {
    const Vec2 from = screen("StrokeStart"), to = screen("StrokeEnd");
    down(0, from);
    step();
    for (int i = 1; i <= frames; ++i) {
      move(0, from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
      step();
    }
    up(0);
    step();
  }
  int cutLinks() const {
    int n = 0;
    for (SceneObject* l : scene().findAllWithTag("rope2D"))
      if (auto* j = l->getComponent<engine::HingeJoint>(); j != nullptr && !j->enabled()) ++n;
    return n;
  }
};

TEST(RopeGate, AStrokeAcrossTheVineDropsTheLogIntoItsShaft) {
  Gate g;
  g.step(90);  // the log has settled on its vine
  SceneObject& log = g.object("Log Gate");
  const float hanging = log.position().y;
  EXPECT_NEAR(hanging, 1.0f, 0.2f);

  g.stroke(6);
  EXPECT_EQ(g.cutLinks(), 1);  // one link, its joint off through the joint itself
  EXPECT_EQ(g.countRoots("new part"), 1);
  auto& cutter = g.component<engine::AudioSource>("Cutter");
  EXPECT_TRUE(cutter.isPlaying());
  EXPECT_EQ(cutter.clip().name, "vine_cut");
  EXPECT_EQ(g.countRoots("Vine Cut Burst"), 1);

  g.step(60);
  EXPECT_EQ(g.countRoots("Vine Cut Burst"), 0);  // gone a second after the cut
  // Down in its shaft, its top level with the ground.
  EXPECT_NEAR(log.position().y, -1.5f, 0.1f);
}

TEST(RopeGate, AFingerHeldStillOnTheVineCutsNothing) {
  Gate g;
  g.step(90);
  g.down(0, g.scene().mainCamera()->worldToScreenPoint({0.0f, 4.0f, 0.0f}));
  g.step(60);
  EXPECT_EQ(g.cutLinks(), 0);
  g.up(0);
  g.step(30);
  EXPECT_EQ(g.cutLinks(), 0);
  EXPECT_NEAR(g.object("Log Gate").position().y, 1.0f, 0.2f);
}

}  // namespace
