// The parallax background through the real loop: the root drifting by its fraction of the
// camera's movement, and the three rows recycling their end tiles so they never run out in
// either direction; rows it cannot work with are refused at load or stop it with one warning.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/SceneFile.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "presentation/Camera2DFollow.h"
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

/// Every row lies in one piece, tile after tile from its leftTile() round to its rightTile().
void expectRowsInOnePiece(Parallax& p) {
  const int n = p.tiles();
  for (int row = 0; row < 3; ++row) {
    const int left = p.scroll().leftTile(row);
    EXPECT_EQ(p.scroll().rightTile(row), (left + n - 1) % n);
    for (int i = 1; i < n; ++i) {
      EXPECT_NEAR(p.tile(row, (left + i) % n).x, p.tile(row, left).x + kTile * i, 1e-3f);
    }
  }
}

const float kRowHeights[] = {2.0f, 1.0f, 0.0f};

TEST(ScrollParallax, TheRowsRunOnForeverInBothDirectionsWithTheSameTiles) {
  struct Case {
    const char* what;
    float step;         // camera movement per frame
    float rowSpeed[3];  // each row's own drift on top of the root's
    int recycled[3];    // tiles moved across in each row
  };
  // 300 units of camera travel: at the root's half speed the rows cross 150 units of tiles
  // (seven recycles); a row drifting 0.25 more crosses 75 (three), 0.4 more crosses 30 (one).
  const Case cases[] = {
      {"right", 0.5f, {0, 0, 0}, {7, 7, 7}},
      {"left", -0.5f, {0, 0, 0}, {7, 7, 7}},
      {"right, rows at their own speeds", 0.5f, {0.4f, 0.25f, 0}, {1, 3, 7}},
      {"left, rows at their own speeds", -0.5f, {0.4f, 0.25f, 0}, {1, 3, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Parallax p;
    p.scroll().layer_OneSpeed = c.rowSpeed[0];
    p.scroll().layer_TwoSpeed = c.rowSpeed[1];
    p.scroll().layer_ThreeSpeed = c.rowSpeed[2];
    p.step();
    int recycled[3] = {0, 0, 0};
    for (int f = 0; f < 600; ++f) {
      int left[3], right[3];
      for (int row = 0; row < 3; ++row) {
        left[row] = p.scroll().leftTile(row);
        right[row] = p.scroll().rightTile(row);
      }
      p.moveCamera(c.step);
      p.step();
      const float cameraX = p.camera().position().x;
      const int n = p.tiles();
      for (int row = 0; row < 3; ++row) {
        const int nowLeft = p.scroll().leftTile(row);
        if (nowLeft != left[row]) {
          ++recycled[row];
          // The tile from the far end now extends the near end, at its own height and its
          // row's depth.
          const int moved = c.step > 0 ? left[row] : right[row];
          EXPECT_EQ(nowLeft, c.step > 0 ? (left[row] + 1) % n : right[row]);
          EXPECT_FLOAT_EQ(p.tile(row, moved).y, kRowHeights[row]);
          EXPECT_FLOAT_EQ(p.tile(row, moved).z, kRowDepths[row]);
        }
        // The camera never gets closer than the view zone to an end, give or take one frame.
        EXPECT_GE(cameraX, p.tile(row, nowLeft).x + kViewZone - 0.5f);
        EXPECT_LE(cameraX, p.tile(row, p.scroll().rightTile(row)).x - kViewZone + 0.5f);
      }
      expectRowsInOnePiece(p);
    }
    for (int row = 0; row < 3; ++row) EXPECT_EQ(recycled[row], c.recycled[row]) << "row " << row;
  }
}

TEST(ScrollParallax, EachRowDriftsByItsOwnFractionSoTheRowsSeparate) {
  Parallax p;
  p.scroll().layer_OneSpeed = 0.4f;
  p.scroll().layer_TwoSpeed = 0.2f;
  p.step();
  for (int i = 0; i < 8; ++i) {
    p.moveCamera(1.0f);
    p.step();
  }
  // 8 units of camera travel: the root drifts 4, the first row 4 + 3.2, the second 4 + 1.6.
  EXPECT_NEAR(p.object("Background").position().x, 4.0f, 1e-4f);
  const float drift[] = {7.2f, 5.6f, 4.0f};
  for (int row = 0; row < 3; ++row) {
    for (int k = 0; k < p.tiles(); ++k) {
      EXPECT_NEAR(p.tile(row, k).x, kTile * k + drift[row], 1e-4f) << row << "/" << k;
      EXPECT_FLOAT_EQ(p.tile(row, k).y, kRowHeights[row]);
    }
  }
}

TEST(ScrollParallax, RowsStayATileApartInTheWorldUnderAnyParent) {
  // A turned or scaled root, or a tile under another parent, is laid out in the world: a tile's
  // local step there is not a world step.
  struct Case {
    const char* what;
    void (*arrange)(Parallax&);
  };
  const Case cases[] = {
      {"scaled root",
       [](Parallax& p) {
         p.object("Background").setLocalScale({2, 1, 1});
       }},
      {"turned root", [](Parallax& p) { p.object("Background").setLocalRotation(30); }},
      {"a tile under another parent",
       [](Parallax& p) {
         engine::SceneObject& holder = p.scene().createObject("Holder");
         holder.setLocalPosition({3, 0, 0});
         p.object("Two2").setParent(&holder, true);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Parallax p;
    p.scroll().layer_OneSpeed = 0.4f;
    p.scroll().layer_TwoSpeed = 0.2f;
    p.step();
    c.arrange(p);
    const float heights[] = {p.tile(0, 1).y, p.tile(1, 2).y};
    for (int i = 0; i < 8; ++i) {
      p.moveCamera(1.0f);
      p.step();
    }
    for (int row = 0; row < 2; ++row) {
      const int left = p.scroll().leftTile(row);
      for (int i = 1; i < p.tiles(); ++i) {
        EXPECT_NEAR(p.tile(row, (left + i) % p.tiles()).x, p.tile(row, left).x + kTile * i, 1e-3f)
            << row << "/" << i;
      }
    }
    EXPECT_FLOAT_EQ(p.tile(0, 1).y, heights[0]);
    EXPECT_FLOAT_EQ(p.tile(1, 2).y, heights[1]);
  }
}

TEST(ScrollParallax, ACameraThatJumpsFindsTheRowsLaidRoundItInTheSameFrame) {
  for (float jump : {-400.0f, 400.0f}) {
    SCOPED_TRACE(jump);
    Parallax p;
    p.scroll().parallaxSpeed = 0.0f;
    p.step();
    p.moveCamera(jump);
    p.step();
    const float cameraX = p.camera().position().x;
    for (int row = 0; row < 3; ++row) {
      EXPECT_GE(cameraX, p.tile(row, p.scroll().leftTile(row)).x + kViewZone);
      EXPECT_LE(cameraX, p.tile(row, p.scroll().rightTile(row)).x - kViewZone);
    }
    expectRowsInOnePiece(p);
  }
}

TEST(ScrollParallax, ARowTooShortForTheViewWarnsOnceAndNeverFlipsATile) {
  Parallax p("presentation_parallax_short");
  p.step(60);  // a still camera over the only tile: nothing moves
  EXPECT_EQ(p.tile(0, 0), Vec3(0, 2, 5));
  EXPECT_EQ(p.tile(1, 0), Vec3(0, 1, 6));
  EXPECT_EQ(p.object("Background").position(), Vec3(0, 0, 0));
  EXPECT_EQ(p.warningsAbout("the rows show gaps"), 1);

  // Moving on, the tile follows the camera a tile at a time and never steps back.
  p.scroll().parallaxSpeed = 0.0f;
  float last = p.tile(0, 0).x;
  int moves = 0;
  for (int f = 0; f < 400; ++f) {
    p.moveCamera(0.5f);
    p.step();
    const float x = p.tile(0, 0).x;
    EXPECT_GE(x, last);
    if (x != last) ++moves;
    last = x;
  }
  EXPECT_EQ(moves, 8);  // 200 units of travel, a 20-unit tile, kept 40 units ahead
  EXPECT_EQ(p.warningsAbout("the rows show gaps"), 1);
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

namespace {

// The play scenes' own backgrounds on the widest phone: while the camera pans across the scene
// and back, every row, drifting at its own speed, covers the whole width of the view with no gap
// between its tiles.
TEST(ScrollParallax, EveryPlaySceneBackgroundCoversTheViewWhileTheCameraPans) {
  for (const std::string& sceneName : test::playScenes()) {
    SCOPED_TRACE(sceneName);
    test::Setup s;
    s.folders = {"scenes"};
    s.screenWidth = 2400;
    s.screenHeight = 1080;
    test::Harness h(s, sceneName);
    engine::Camera& camera = *h.scene().mainCamera();
    camera.object().getComponent<game::Camera2DFollow>()->setEnabled(false);
    auto* parallax = h.scene().findObjectOfType<ScrollParallax>();
    ASSERT_NE(parallax, nullptr);
    const ScrollParallax::Tiles* rows[] = {&parallax->layers_one, &parallax->layers_two,
                                           &parallax->layers_three};
    h.step();
    const Vec3 start = camera.object().position();
    for (int f = 0; f < 800; ++f) {
      const float along = f < 400 ? f * 0.4f : (800 - f) * 0.4f;  // 160 units out and back
      camera.object().setPosition({start.x - 20.0f + along, start.y, start.z});
      h.step();
      const engine::Rect view = camera.visibleRect();
      for (int r = 0; r < 3; ++r) {
        std::vector<engine::Rect> tiles;
        for (const auto& tile : *rows[r])
          tiles.push_back(tile->getComponent<engine::SpriteRenderer>()->bounds());
        std::sort(tiles.begin(), tiles.end(),
                  [](const engine::Rect& a, const engine::Rect& b) { return a.min.x < b.min.x; });
        EXPECT_LE(tiles.front().min.x, view.min.x) << "frame " << f << " row " << r;
        EXPECT_GE(tiles.back().max.x, view.max.x) << "frame " << f << " row " << r;
        for (std::size_t i = 1; i < tiles.size(); ++i)
          EXPECT_LE(tiles[i].min.x, tiles[i - 1].max.x + 1e-3f) << "frame " << f << " row " << r;
      }
      if (testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace
