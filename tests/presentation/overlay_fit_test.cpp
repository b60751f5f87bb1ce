// Overlay sprites stretched over the main camera's view: once at creation, or after every frame
// so they follow the camera's size and the screen's shape, at the phone shapes the game targets.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "support/Harness.h"

namespace {

using engine::Vec3;

struct Screen {
  int width;
  int height;
};
const Screen kScreens[] = {{1280, 720},  {1334, 750},  {1792, 828},
                           {2340, 1080}, {2400, 1080}, {2048, 1536}};

test::Setup setup(Screen screen) {
  test::Setup s;
  s.folders = {"tests/scenes/presentation", "scenes"};
  s.screenWidth = screen.width;
  s.screenHeight = screen.height;
  return s;
}

struct Overlay : test::Harness {
  explicit Overlay(Screen screen = kScreens[0]) : Harness(setup(screen), "presentation_overlay") {}
  engine::Camera& camera() { return component<engine::Camera>("Main Camera"); }
  Vec3 scale(const std::string& name) { return object(name).localScale(); }
  /// The sprite's drawn box matches the camera's view edge for edge.
  void expectCoversView(const std::string& name) {
    const engine::Rect view = camera().visibleRect();
    const engine::Rect drawn = component<engine::SpriteRenderer>(name).bounds();
    EXPECT_NEAR(drawn.min.x, view.min.x, 1e-3f);
    EXPECT_NEAR(drawn.min.y, view.min.y, 1e-3f);
    EXPECT_NEAR(drawn.max.x, view.max.x, 1e-3f);
    EXPECT_NEAR(drawn.max.y, view.max.y, 1e-3f);
  }
};

TEST(VignetteScale, A16By9ScreenStretchesATwoUnitSpriteToAboutEightPointEightNineByFive) {
  Overlay o;
  // The earlier scale of 3 is dropped: the fit always starts from 1.
  EXPECT_NEAR(o.scale("Vignette").x, 8.889f, 1e-3f);
  EXPECT_NEAR(o.scale("Vignette").y, 5.0f, 1e-5f);
  EXPECT_FLOAT_EQ(o.scale("Vignette").z, 1.0f);
}

TEST(VignetteScale, BothKindsCoverTheViewAtEveryPhoneShape) {
  for (Screen s : kScreens) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    Overlay o(s);
    o.step();
    o.expectCoversView("Vignette");
    o.expectCoversView("Vignette Live");
  }
}

TEST(VignetteScale, OnlyTheEveryFrameKindFollowsTheCameraAndTheScreen) {
  Overlay o;
  o.step();
  const Vec3 once = o.scale("Vignette");
  o.camera().orthographicSize = 7.0f;
  o.scene().input().setScreenSize(2400, 1080);
  o.step();
  EXPECT_EQ(o.scale("Vignette"), once);
  o.expectCoversView("Vignette Live");
  EXPECT_NEAR(o.scale("Vignette Live").y, 14.0f, 1e-4f);
}

TEST(VignetteScale, AnObjectWithoutASpriteKeepsItsScale) {
  Overlay o;
  o.step(3);
  EXPECT_EQ(o.scale("No Sprite"), Vec3(2, 2, 1));
}

}  // namespace
