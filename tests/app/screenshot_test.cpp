// A headless picture of scene 1's first frame shows the sky, the character and the ground where
// they stand: the camera is centred on the character, 72 pixels a world unit at 1280x720. A play
// scene opens with a fade from black (its first 80 frames), so the first frame that shows the
// scene is frame 90; the character has not moved by then.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <memory>
#include <string>

#include "app/app_run.h"

namespace app_test {
namespace {

struct Rgb {
  double r, g, b;
};

class Picture {
 public:
  explicit Picture(const std::string& path) : surface_(IMG_Load(path.c_str()), SDL_FreeSurface) {
    if (surface_)
      surface_.reset(SDL_ConvertSurfaceFormat(surface_.get(), SDL_PIXELFORMAT_RGBA32, 0));
  }
  bool ok() const { return surface_ != nullptr; }
  int width() const { return surface_->w; }
  int height() const { return surface_->h; }
  /// Whether the pixel (y counted from the bottom) is white.
  bool whiteAt(int x, int yFromBottom) const {
    const auto* row = static_cast<const Uint8*>(surface_->pixels) +
                      (surface_->h - 1 - yFromBottom) * surface_->pitch;
    const Uint8* p = row + x * 4;
    return p[0] > 245 && p[1] > 245 && p[2] > 245;
  }
  /// The mean colour of a box given by its centre, with y counted from the bottom.
  Rgb average(int cx, int cyFromBottom, int half) const {
    Rgb sum{0, 0, 0};
    int n = 0;
    for (int y = cyFromBottom - half; y <= cyFromBottom + half; ++y)
      for (int x = cx - half; x <= cx + half; ++x) {
        const auto* row =
            static_cast<const Uint8*>(surface_->pixels) + (surface_->h - 1 - y) * surface_->pitch;
        const Uint8* p = row + x * 4;
        sum.r += p[0];
        sum.g += p[1];
        sum.b += p[2];
        ++n;
      }
    return {sum.r / n, sum.g / n, sum.b / n};
  }

 private:
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface_;
};

TEST(Screenshot, SceneOneFirstFrameShowsTheSkyTheCharacterAndTheGround) {
  TempDir dir;
  const std::string file = dir / "first.png";
  LianaRun r =
      runLiana({"--headless", "--scene", "Scene_1", "--frames", "90", "--screenshot", file}, dir);
  ASSERT_EQ(r.status, 0) << r.err.substr(0, 2000);
  Picture pic(file);
  ASSERT_TRUE(pic.ok()) << IMG_GetError();
  ASSERT_EQ(pic.width(), 1280);
  ASSERT_EQ(pic.height(), 720);

  // The camera looks at (-4, 3); the character stands at (-4, 0.91) on ground whose top is 0.
  const int centreX = 640;
  const int characterY = 360 + static_cast<int>((0.91 - 3.0) * 72);  // 209
  const int groundY = 360 + static_cast<int>((-1.0 - 3.0) * 72);     // 72: a unit under the top
  const int skyY = 600;

  Rgb character = pic.average(centreX, characterY, 8);
  Rgb ground = pic.average(centreX + 200, groundY, 10);
  Rgb sky = pic.average(centreX + 200, skyY, 10);
  // The character is yellow: strong red and green, little blue.
  EXPECT_GT(character.r, 180);
  EXPECT_GT(character.g, 150);
  EXPECT_LT(character.b, 120);
  // The ground is brown: red over green over blue, and dark.
  EXPECT_GT(ground.r, ground.g);
  EXPECT_GT(ground.g, ground.b);
  EXPECT_LT(ground.r + ground.g + ground.b, 400);
  // The sky is blue.
  EXPECT_GT(sky.b, sky.r + 40);
  // Beside the character, at its height, is sky or hill, not the character.
  Rgb beside = pic.average(centreX + 120, characterY + 200, 8);
  EXPECT_GT(beside.b, 120);
}

// A scene that cannot be loaded is shown on the picture, in a red dialog over the scene the game
// stayed in (here the last scene button names a scene that is not built yet).
TEST(Screenshot, AFailedSceneLoadIsShownOnThePicture) {
  TempDir dir;
  const std::string replay = dir / "missing.json";
  writeFile(replay, R"({ "format": "liana-replay", "version": 1, "scene": "Scene_Menu",
    "seed": 1, "frames": 40, "prefs": { "Prefs_scene_8_Completed": 1 }, "events": [
    { "frame": 10, "touches": [{ "finger": 0, "phase": "began", "position": [970, 330] }] },
    { "frame": 12, "touches": [{ "finger": 0, "phase": "ended" }] } ] })");
  const std::string file = dir / "failed.png";
  LianaRun r = runLiana({"--headless", "--replay", replay, "--screenshot", file}, dir);
  ASSERT_EQ(r.status, 0) << r.err.substr(0, 2000);
  EXPECT_NE(r.err.find("Cannot load scene 'Scene_9'"), std::string::npos) << r.err;
  Picture pic(file);
  ASSERT_TRUE(pic.ok()) << IMG_GetError();
  Rgb band = pic.average(200, 200, 4);  // the dialog's lower left, away from its text
  EXPECT_GT(band.r, band.g + 60);
  EXPECT_GT(band.r, band.b + 60);
}

// The keyboard's focus is drawn: after Down, a white ring around the main menu's top button,
// which the same frame without the key does not show.
TEST(Screenshot, TheKeyboardFocusShowsAsARingAroundItsButton) {
  TempDir dir;
  const std::string head = R"({ "format": "liana-replay", "version": 1, "scene": "Scene_Main",
    "seed": 1, "frames": 20, "prefs": { "Prefs_firstGame": 1 }, "events": [)";
  writeFile(dir / "none.json", head + "] }");
  writeFile(dir / "focus.json", head + R"(
    { "frame": 10, "keys": [{ "key": "Down", "phase": "down" }] },
    { "frame": 11, "keys": [{ "key": "Down", "phase": "up" }] } ] })");
  for (const char* name : {"none", "focus"}) {
    LianaRun r = runLiana({"--headless", "--replay", dir / (std::string(name) + ".json"),
                           "--screenshot", dir / (std::string(name) + ".png")},
                          dir);
    ASSERT_EQ(r.status, 0) << r.err.substr(0, 2000);
  }
  Picture none(dir / "none.png"), focus(dir / "focus.png");
  ASSERT_TRUE(none.ok() && focus.ok()) << IMG_GetError();
  int ring = 0, lost = 0;
  for (int y = 0; y < 720; ++y)
    for (int x = 0; x < 1280; ++x) {
      const bool white = focus.whiteAt(x, y), before = none.whiteAt(x, y);
      ring += white && !before;
      lost += before && !white;
    }
  // A 4-pixel ring around a button a few hundred pixels wide and about a hundred high.
  EXPECT_GT(ring, 2000);
  EXPECT_LT(ring, 20000);
  EXPECT_EQ(lost, 0);
}

}  // namespace
}  // namespace app_test
