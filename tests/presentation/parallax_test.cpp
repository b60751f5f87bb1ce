// The parallax background through the real loop: the root drifting by its fraction of the
// camera's movement, and the three rows recycling their end tiles so they never run out in
// either direction; rows it cannot work with are refused at load or stop it with one warning.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/SceneFile.h"
#include "presentation/ScrollParallax.h"
#include "support/ErrorCheck.h"
#include "support/Harness.h"

namespace {

using engine::Vec3;
using game::ScrollParallax;

constexpr float kTile = 20.0f;
constexpr float kViewZone = 15.0f;
const char* const kRows[] = {"One", "Two", "Three"};
const float kRowDepths[] = {5.5f, 6.5f, 7.5f};

test::Setup setup() {
  test::Setup s;
  s.folders = {"tests/scenes/presentation", "scenes"};
  return s;
}

struct Parallax : test::Harness {
  explicit Parallax(const std::string& scene = "presentation_parallax") : Harness(setup(), scene) {}
  ScrollParallax& scroll() { return component<ScrollParallax>("Background"); }
  int tiles() { return static_cast<int>(scroll().layers_one.size()); }
  Vec3 tile(int row, int k) { return object(kRows[row] + std::to_string(k)).position(); }
  engine::SceneObject& camera() { return object("Main Camera"); }
  void moveCamera(float dx) {
    Vec3 p = camera().position();
    p.x += dx;
    camera().setPosition(p);
  }
  int warningsAbout(const std::string& text) {
    int n = 0;
    for (const auto& line : log().lines()) {
      if (line.level == engine::Log::Level::Warning && line.text.find(text) != std::string::npos) {
        ++n;
      }
    }
    return n;
  }
};

TEST(ScrollParallax, AStillCameraLeavesRootAndTilesWhereTheyAre) {
  Parallax p;
  p.step(60);
  EXPECT_EQ(p.object("Background").position(), Vec3(0, 0, 0));
  for (int k = 0; k < p.tiles(); ++k) EXPECT_EQ(p.tile(0, k), Vec3(kTile * k, 2, 5));
  EXPECT_EQ(p.scroll().leftTile(), 0);
  EXPECT_EQ(p.scroll().rightTile(), 4);
}

TEST(ScrollParallax, TheRootDriftsByItsFractionOfTheCameraMovement) {
  for (float speed : {0.0f, 0.5f, 1.0f}) {
    SCOPED_TRACE(speed);
    Parallax p;
    p.scroll().parallaxSpeed = speed;
    p.step();
    for (int i = 0; i < 3; ++i) {
      p.moveCamera(1.0f);
      p.step();
    }
    p.moveCamera(-0.5f);
    p.step();
    EXPECT_NEAR(p.object("Background").position().x, 2.5f * speed, 1e-5f);
    EXPECT_NEAR(p.tile(1, 2).x, 2 * kTile + 2.5f * speed, 1e-5f);  // the tiles ride along
  }
}

/// Every row lies in one piece, tile after tile from leftTile() round to rightTile().
void expectRowsInOnePiece(Parallax& p) {
  const int n = p.tiles();
  const int left = p.scroll().leftTile();
  EXPECT_EQ(p.scroll().rightTile(), (left + n - 1) % n);
  for (int row = 0; row < 3; ++row) {
    for (int i = 1; i < n; ++i) {
      EXPECT_NEAR(p.tile(row, (left + i) % n).x, p.tile(row, left).x + kTile * i, 1e-3f);
    }
  }
}

TEST(ScrollParallax, TheRowsRunOnForeverInBothDirectionsWithTheSameTiles) {
  struct Case {
    const char* what;
    float step;  // camera movement per frame
  };
  for (Case c : {Case{"right", 0.5f}, Case{"left", -0.5f}}) {
    SCOPED_TRACE(c.what);
    Parallax p;
    p.step();
    int recycled = 0;
    for (int f = 0; f < 600; ++f) {
      const int left = p.scroll().leftTile();
      const int right = p.scroll().rightTile();
      p.moveCamera(c.step);
      p.step();
      const float cameraX = p.camera().position().x;
      const int n = p.tiles();
      if (p.scroll().leftTile() != left) {
        ++recycled;
        // The tile from the far end now extends the near end, at height 0 and its row's depth.
        const int moved = c.step > 0 ? left : right;
        EXPECT_EQ(p.scroll().leftTile(), c.step > 0 ? (left + 1) % n : right);
        for (int row = 0; row < 3; ++row) {
          EXPECT_FLOAT_EQ(p.tile(row, moved).y, 0.0f);
          EXPECT_FLOAT_EQ(p.tile(row, moved).z, kRowDepths[row]);
        }
      }
      expectRowsInOnePiece(p);
      // The camera never gets closer than the view zone to an end, give or take one frame.
      EXPECT_GE(cameraX, p.tile(0, p.scroll().leftTile()).x + kViewZone - 0.5f);
      EXPECT_LE(cameraX, p.tile(0, p.scroll().rightTile()).x - kViewZone + 0.5f);
    }
    // 300 units of camera travel at half speed cross 150 units of tiles: seven recycles, the
    // indices wrapping round the five tiles.
    EXPECT_EQ(recycled, 7);
    EXPECT_EQ(p.scroll().leftTile(), c.step > 0 ? 2 : 3);
  }
}

TEST(ScrollParallax, ARowShorterThanTheViewZoneScrollsBothWaysInOneFrame) {
  Parallax p("presentation_parallax_short");
  p.step();
  // Moved left a tile, then right a tile: back in place, but recycled to height 0 and its depth.
  EXPECT_EQ(p.tile(0, 0), Vec3(0, 0, 5.5f));
  EXPECT_EQ(p.tile(1, 0), Vec3(0, 0, 6.5f));
  EXPECT_EQ(p.scroll().leftTile(), 0);
  EXPECT_EQ(p.scroll().rightTile(), 0);
  EXPECT_EQ(p.object("Background").position(), Vec3(0, 0, 0));
}

TEST(ScrollParallax, ALostTileOrNoCameraStopsTheBackgroundWithOneWarning) {
  {
    Parallax p;
    p.step();
    p.scene().destroy(p.object("Three3"));
    for (int i = 0; i < 60; ++i) {
      p.moveCamera(1.0f);
      p.step();
    }
    EXPECT_EQ(p.object("Background").position(), Vec3(0, 0, 0));
    EXPECT_EQ(p.warningsAbout("ScrollParallax on 'Background'"), 1);
  }
  {
    Parallax p;
    p.camera().setTag("Untagged");
    p.camera().setActive(false);
    p.step(30);
    EXPECT_EQ(p.object("Background").position(), Vec3(0, 0, 0));
    EXPECT_EQ(p.warningsAbout("no main camera"), 1);
  }
}

TEST(ScrollParallax, RowsItCannotWorkWithAreRefusedAtLoad) {
  test::expectError("Cannot load scene 'Broken'");
  struct Case {
    const char* what;
    const char* fields;
    const char* path;
  };
  const Case cases[] = {
      {"no tiles", R"("backgroundSize": 20, "layers_one": [], "layers_two": ["a"],
          "layers_three": ["a"])",
       "/ScrollParallax/layers_one"},
      {"rows of different lengths", R"("backgroundSize": 20, "layers_one": ["a", "a"],
          "layers_two": ["a", "a"], "layers_three": ["a"])",
       "/ScrollParallax/layers_three"},
      {"zero tile width", R"("backgroundSize": 0, "layers_one": ["a"], "layers_two": ["a"],
          "layers_three": ["a"])",
       "/ScrollParallax/backgroundSize"},
      {"negative tile width", R"("backgroundSize": -5, "layers_one": ["a"], "layers_two": ["a"],
          "layers_three": ["a"])",
       "/ScrollParallax/backgroundSize"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Scene scene;
    auto loader = std::make_unique<engine::SceneFile>(std::vector<std::string>{});
    loader->setSceneText("Broken", std::string(R"({"objects": [{"id": "a", "name": "A"},
        {"name": "B", "components": {"ScrollParallax": {)") +
                                       c.fields + "}}}]}");
    scene.setLoader(std::move(loader));
    EXPECT_FALSE(scene.loadSceneNow("Broken"));
    EXPECT_NE(scene.lastLoadError().find(c.path), std::string::npos) << scene.lastLoadError();
    EXPECT_TRUE(scene.roots().empty());
  }
}

}  // namespace
