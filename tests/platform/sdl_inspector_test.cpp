// The inspector's overlay on SDL, off-screen (SDL's dummy video driver, the software renderer):
// F2 shows and hides it, while it shows the mouse picks objects instead of touching the game, and
// its panels are drawn over the scene. Also draws the picture of the inspector over scene 1 that
// docs/ shows (tools/make_inspector_picture.sh writes it there).

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

#include "platform/core/SceneObject.h"
#include "platform/data/SceneFile.h"
#include "platform/inspect/Inspector.h"
#include "platform/render/Camera.h"
#include "platform/sdl/SdlInspector.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlVideo.h"
#include "support/Harness.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 540;

/// A game over `setup` in an off-screen picture, with the inspector and its overlay.
struct Overlaid {
  explicit Overlaid(test::Setup setup, const std::string& scene) : game(std::move(setup)) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    game.scene().input().setScreenSize(kWidth, kHeight);
    files = dynamic_cast<SceneFile*>(game.scene().loader());
    inspector = std::make_unique<Inspector>(game.scene(), *files);
    EXPECT_TRUE(game.load(scene));
    VideoOptions v;
    v.width = kWidth;
    v.height = kHeight;
    v.offscreen = true;
    v.vsync = false;
    std::string error;
    video = SdlVideo::open(v, error);
    EXPECT_TRUE(video) << error;
    renderer = std::make_unique<SdlRenderer>(*video, game.log());
    overlay = std::make_unique<SdlInspector>(*video, *inspector);
  }
  /// The scene and then the overlay, a few times over (the panels settle their layout).
  Image draw(int times = 3) {
    for (int i = 0; i < times; ++i) {
      renderer->draw(game.scene());
      overlay->draw(1.0f / 60.0f);
    }
    return video->capture();
  }

  test::Harness game;
  SceneFile* files = nullptr;
  std::unique_ptr<Inspector> inspector;
  std::unique_ptr<SdlVideo> video;
  std::unique_ptr<SdlRenderer> renderer;
  std::unique_ptr<SdlInspector> overlay;
};

SDL_Event key(SDL_Scancode code) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = code;
  return e;
}

SDL_Event click(Vec2 pixelsFromBottom, Uint32 type = SDL_MOUSEBUTTONDOWN) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = static_cast<int>(pixelsFromBottom.x);
  e.button.y = kHeight - static_cast<int>(pixelsFromBottom.y);
  return e;
}

int distance(Color a, Color b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

test::Setup roomSetup() {
  return test::Setup::folder("tests/scenes/inspect");
}

}  // namespace

TEST(SdlInspector, F2ShowsTheOverlayAndWhileItShowsAClickPicksInsteadOfTouching) {
  Overlaid o(roomSetup(), "insp_Room");
  SceneObject& ball = o.game.object("Ball");
  Vec2 atBall = o.game.scene().mainCamera()->worldToScreenPoint(ball.position());

  EXPECT_FALSE(o.overlay->handleEvent(click(atBall))) << "hidden: the game has the mouse";
  EXPECT_EQ(o.inspector->selected(), nullptr);
  EXPECT_TRUE(o.overlay->handleEvent(key(SDL_SCANCODE_F2)));
  EXPECT_TRUE(o.overlay->shown());
  EXPECT_FALSE(o.overlay->handleEvent(click(atBall, SDL_MOUSEBUTTONUP)))
      << "a press the game took is let go in the game";
  EXPECT_FALSE(o.overlay->handleEvent(key(SDL_SCANCODE_LEFT))) << "the keys still play";
  EXPECT_TRUE(o.overlay->handleEvent(click(atBall)));
  EXPECT_TRUE(o.overlay->handleEvent(click(atBall, SDL_MOUSEBUTTONUP)));
  EXPECT_EQ(o.inspector->selected(), &ball);
  EXPECT_TRUE(o.overlay->handleEvent(key(SDL_SCANCODE_F2)));
  EXPECT_FALSE(o.overlay->shown());
}

TEST(SdlInspector, ThePanelsAreDrawnOverTheSceneOnlyWhileShown) {
  Overlaid o(roomSetup(), "insp_Room");
  o.inspector->select(&o.game.object("Ball"));
  // The scene panel's place, at the top left, and the object panel's, at the top right.
  Image hidden = o.draw();
  o.overlay->setShown(true);
  Image shown = o.draw();
  EXPECT_GT(distance(hidden.average(20, kHeight - 200, 200, 150),
                     shown.average(20, kHeight - 200, 200, 150)),
            60);
  EXPECT_GT(distance(hidden.average(kWidth - 300, kHeight - 200, 200, 150),
                     shown.average(kWidth - 300, kHeight - 200, 200, 150)),
            60);
  Color middle = shown.average(kWidth / 2 - 20, kHeight / 2 - 20, 40, 40);
  EXPECT_LT(distance(middle, hidden.average(kWidth / 2 - 20, kHeight / 2 - 20, 40, 40)), 6)
      << "the view between the panels stays the scene's";
}

// Every kind of field has its widget: the panel of one object for each component type found in
// the shipped scenes is drawn (a widget that misuses the library stops the test).
TEST(SdlInspector, EveryComponentTypeOfTheShippedScenesGetsItsPanel) {
  test::Setup setup;
  setup.folders = {"scenes"};
  Overlaid o(setup, "Scene_Start");
  o.overlay->setShown(true);
  std::set<std::string> seen;
  for (const std::string& name : o.files->sceneNames()) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(o.game.load(name));
    for (const auto& row : o.inspector->tree()) {
      bool fresh = false;
      for (const auto& c : row.object->components())
        fresh = seen.insert(std::string(c->typeName())).second || fresh;
      if (!fresh) continue;
      o.inspector->select(row.object);
      o.overlay->draw(1.0f / 60.0f);
    }
  }
  EXPECT_GT(seen.size(), 30u);
}

TEST(SdlInspector, PictureOfTheInspectorOverSceneOne) {
  test::Setup setup;
  setup.folders = {"scenes"};
  Overlaid o(setup, "Scene_1");
  o.game.step(120);
  SceneObject* character = o.game.scene().findWithTag("Player");
  ASSERT_NE(character, nullptr);
  o.inspector->select(character);
  o.overlay->setShown(true);
  o.draw(4);
  const char* wanted = std::getenv("LIANA_INSPECTOR_PICTURE");
  fs::path file =
      wanted && *wanted ? fs::path(wanted) : fs::path(LIANA_BINARY_DIR) / "inspector.png";
  std::string error;
  ASSERT_TRUE(o.video->saveScreenshot(file.string(), error)) << error;
  EXPECT_GT(fs::file_size(file), 10000u);
}
