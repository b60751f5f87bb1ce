// Interface elements pinned to a side of the screen in world units of the interface camera, at
// the phone shapes the game targets, from 4:3 to 20:9.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/SceneFile.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "presentation/UIAdjustScreen.h"
#include "presentation/VignetteScaleInitScene.h"
#include "support/Harness.h"

namespace {

using engine::Rect;
using engine::Vec2;

struct Screen {
  int width;
  int height;
};
const Screen kScreens[] = {{1280, 720},  {1334, 750},  {1792, 828},
                           {2340, 1080}, {2400, 1080}, {2048, 1536}};

std::string name(Screen s) {
  return std::to_string(s.width) + "x" + std::to_string(s.height);
}

struct Pinned : test::Harness {
  explicit Pinned(Screen s) : Harness(setup(s), "presentation_ui_adjust") {}
  static test::Setup setup(Screen s) {
    test::Setup t;
    t.folders = {"tests/scenes/presentation", "scenes"};
    t.screenWidth = s.width;
    t.screenHeight = s.height;
    return t;
  }
  Rect rect(const std::string& path) { return component<engine::UiRect>(path).screenRect(); }
};

TEST(UIAdjustScreen, PinsElementsAUnitInsideEitherEdgeAtEveryPhoneShape) {
  for (Screen s : kScreens) {
    SCOPED_TRACE(name(s));
    Pinned p(s);
    p.step();
    const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
    const float edge = 5.0f * w / h;  // the interface camera's right edge, orthographic size 5
    const float unit = h / 10.0f;     // screen pixels in one world unit
    const float half = 48.0f * std::min(w / 1280.0f, h / 720.0f);

    // In world units: one unit inside the edge, own height and depth kept.
    EXPECT_NEAR(p.object("Canvas/Right").position().x, edge - 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(p.object("Canvas/Right").position().y, 4.0f);
    EXPECT_FLOAT_EQ(p.object("Canvas/Right").position().z, -1.0f);
    EXPECT_NEAR(p.object("Canvas/Left").position().x, 1.0f - edge, 1e-4f);

    // On screen: centred a unit in from the corner, sized by the reference resolution.
    const Rect right = p.rect("Canvas/Right");
    EXPECT_NEAR(right.max.x, w - unit + half, 0.01f);
    EXPECT_NEAR(right.max.y, h - unit + half, 0.01f);
    EXPECT_NEAR(right.max.x - right.min.x, 2.0f * half, 0.01f);
    const Rect left = p.rect("Canvas/Left");
    EXPECT_NEAR(left.min.x, unit - half, 0.01f);
    EXPECT_NEAR(left.min.y, unit - half, 0.01f);
  }
}

TEST(UIAdjustScreen, AScreenThatChangesSizeHasTheElementsPinnedAgain) {
  Pinned p(kScreens[4]);  // 2400x1080
  p.step();
  p.scene().input().setScreenSize(2048, 1536);  // a window made narrower
  p.step();
  const float edge = 5.0f * 2048.0f / 1536.0f;
  EXPECT_NEAR(p.object("Canvas/Right").position().x, edge - 1.0f, 1e-4f);
  EXPECT_NEAR(p.object("Canvas/Left").position().x, 1.0f - edge, 1e-4f);
  EXPECT_LE(p.rect("Canvas/Right").max.x, 2048.0f);
}

TEST(UIAdjustScreen, WithoutAnInterfaceCameraTheAnchorsApply) {
  Pinned p(kScreens[0]);
  p.step();
  const Rect r = p.rect("Plain Canvas/No Camera");
  EXPECT_FLOAT_EQ(r.min.x, 0.0f);
  EXPECT_FLOAT_EQ(r.min.y, 0.0f);
  EXPECT_FLOAT_EQ(r.max.x, 96.0f);
}

TEST(UIAdjustScreen, AnElementWithoutItsInterfaceCameraIsRefusedAtLoad) {
  test::expectError("Cannot load scene 'Broken'");
  engine::Scene scene;
  auto loader = std::make_unique<engine::SceneFile>(std::vector<std::string>{});
  loader->setSceneText("Broken", R"({"objects": [{"name": "B", "components":
      {"UIAdjustScreen": {"offset": -1, "side": 1}}}]})");
  scene.setLoader(std::move(loader));
  EXPECT_FALSE(scene.loadSceneNow("Broken"));
  EXPECT_NE(scene.lastLoadError().find("/UIAdjustScreen/uiCamera"), std::string::npos)
      << scene.lastLoadError();
}

}  // namespace

// Every play scene's interface at every phone shape, through the real loop: once the fade-in has
// switched the interface camera on, and again with the pause overlay open, nothing of the
// interface reaches past the screen, and the pinned pause button sits in the top-right corner.
// The scene's overlay sprites cover the main camera's view exactly while the camera moves and
// after it zooms out.
struct PlayScene : test::Harness {
  PlayScene(Screen s, const std::string& scene) : Harness(setup(s), scene) {}
  static test::Setup setup(Screen s) {
    test::Setup t;
    t.folders = {"scenes"};
    t.screenWidth = s.width;
    t.screenHeight = s.height;
    return t;
  }
  void expectCovers(const engine::Component& overlay, const engine::Camera& camera) {
    const Rect view = camera.visibleRect();
    const Rect drawn = overlay.getComponent<engine::SpriteRenderer>()->bounds();
    EXPECT_NEAR(drawn.min.x, view.min.x, 1e-3f);
    EXPECT_NEAR(drawn.min.y, view.min.y, 1e-3f);
    EXPECT_NEAR(drawn.max.x, view.max.x, 1e-3f);
    EXPECT_NEAR(drawn.max.y, view.max.y, 1e-3f);
  }
  /// The elements drawn now that reach past the screen, by name.
  std::vector<std::string> offScreen(Screen s) {
    std::vector<std::string> out;
    for (const engine::UiElement* e : engine::uiDrawList(scene())) {
      const Rect r = e->screenRect();
      const float eps = 0.01f;
      if (r.min.x < -eps || r.min.y < -eps || r.max.x > s.width + eps || r.max.y > s.height + eps)
        out.push_back(e->object().name());
    }
    return out;
  }
};

TEST(ScreenFit, EveryPlaySceneKeepsItsInterfaceOnScreenAndItsOverlaysOverTheView) {
  ASSERT_EQ(test::playScenes().front(), "Scene_1");
  for (const std::string& sceneName : test::playScenes()) {
    for (Screen s : kScreens) {
      SCOPED_TRACE(std::string(sceneName) + " at " + name(s));
      PlayScene p(s, sceneName);
      ASSERT_GE(p.stepUntil([&] { return p.component<engine::Camera>("UICamera").enabled(); }), 0);
      p.step();
      ASSERT_TRUE(p.component<engine::UiButton>("ButtonPause").isVisible());
      EXPECT_EQ(p.offScreen(s), std::vector<std::string>{});

      const Rect pause = engine::uiScreenRect(p.object("ButtonPause"));
      const float unit = s.height / 10.0f;
      EXPECT_NEAR(pause.center().x, s.width - unit, 0.01f);
      EXPECT_NEAR(pause.center().y, s.height - unit, 0.01f);
      if (p.findAny("BarFrame")) {
        const Rect bar = engine::uiScreenRect(p.object("BarFrame"));
        EXPECT_NEAR(bar.min.x, 0.333f * unit, 0.01f);
        EXPECT_NEAR(bar.max.y, s.height - 0.333f * unit, 0.01f);
      }

      p.press("ButtonPause");
      ASSERT_TRUE(p.object("ImagePauseBG").activeInHierarchy());
      EXPECT_EQ(p.offScreen(s), std::vector<std::string>{});
      p.press("ButtonPause");

      const auto overlays = p.scene().findObjectsOfType<game::VignetteScaleInitScene>();
      if (std::string(sceneName) == "Scene_7") {
        EXPECT_FALSE(overlays.empty());
      }
      engine::Camera& camera = *p.scene().mainCamera();
      for (int f = 0; f < 40; ++f) {
        if (f == 20) camera.orthographicSize = 6.5f;
        engine::Vec3 at = camera.object().position();
        camera.object().setPosition({at.x + 0.3f, at.y, at.z});
        p.step();
        for (const auto* overlay : overlays) p.expectCovers(*overlay, camera);
      }
    }
  }
}

namespace {

// The scenes around the play scenes (start-up, intro, main menu, scene selection) lay their
// interface out by anchors inside the safe margin: none of it reaches past the screen either.
TEST(ScreenFit, TheMenuScenesKeepTheirInterfaceOnScreenAtEveryPhoneShape) {
  for (const char* sceneName : {"Scene_Start", "Scene_0", "Scene_Main", "Scene_Menu"}) {
    for (Screen s : kScreens) {
      SCOPED_TRACE(std::string(sceneName) + " at " + name(s));
      PlayScene p(s, sceneName);
      p.step(120);
      EXPECT_FALSE(engine::uiDrawList(p.scene()).empty());
      EXPECT_EQ(p.offScreen(s), std::vector<std::string>{});
    }
  }
}

}  // namespace
