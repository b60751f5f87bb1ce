// The inspector in the game's window, on SDL's dummy drivers through the app's real loop: F2
// shows it, and while it shows a scene file changed on disk reloads the running scene (the
// character kept in place), while a broken one leaves the running scene as it was.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/GameRun.h"
#include "app/app_run.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/CircleCollider.h"
#include "support/ErrorCheck.h"

namespace app_test {
namespace {

namespace fs = std::filesystem;

void pushKey(SDL_Scancode code) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = code;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

/// Writes `text` over `file` and moves its time on, however coarse the file system's clock.
void rewrite(const fs::path& file, const std::string& text) {
  auto before = fs::last_write_time(file);
  std::ofstream(file, std::ios::trunc) << text;
  fs::last_write_time(file, before + std::chrono::seconds(2));
}

std::string withRadius(const fs::path& file, const std::string& radius) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  std::string t = s.str();
  const std::string from = "\"radius\": 0.5";
  t.replace(t.find(from), from.size(), "\"radius\": " + radius);
  return t;
}

TEST(InspectorWindow, WhileItShowsAChangedSceneFileReloadsAndABrokenOneKeepsTheScene) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  TempDir dir;
  fs::copy(kSource + "/tests/scenes/inspect", dir.str(), fs::copy_options::recursive);
  fs::create_directories(dir / "assets");
  const fs::path scene = dir / "insp_Room.json";

  app::RunOptions options;
  options.folders = {dir.str()};
  options.assetDir = dir / "assets";
  options.startScene = "insp_Room";
  options.frames = 240;
  options.headless = false;
  options.fixedFrames = true;
  options.terminalLog = false;
  options.progress = false;

  std::int64_t reloadedAt = 0, brokenAt = 0;
  float lastRadius = 0.0f;
  engine::Vec3 heroAfterReload{};
  bool sceneKept = true;
  options.beforeFrame = [&](engine::Scene& s, std::int64_t frame) {
    // Real time must pass for the watcher, which looks twice a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    engine::SceneObject* ball = s.find("Ball");
    if (frame == 2) pushKey(SDL_SCANCODE_F2);
    if (frame == 4) s.find("Hero")->setPosition({6.0f, 1.0f, 0.0f});
    if (frame == 10) rewrite(scene, withRadius(scene, "0.9"));
    if (!ball) {
      sceneKept = false;
      return;
    }
    lastRadius = ball->getComponent<engine::CircleCollider>()->radius();
    if (!reloadedAt && lastRadius == 0.9f) {
      reloadedAt = frame;
      heroAfterReload = s.find("Hero")->position();
      rewrite(scene, "{ \"objects\": [ { \"name\": ");
      brokenAt = frame;
    }
  };
  test::expectError("insp_Room.json");
  std::ostringstream err;
  app::RunResult r = app::runGame(options, err);
  ASSERT_EQ(r.status, 0) << err.str();

  ASSERT_GT(reloadedAt, 10) << "the changed file reloaded the scene";
  EXPECT_EQ(heroAfterReload, (engine::Vec3{6.0f, 1.0f, 0.0f}));
  EXPECT_TRUE(sceneKept);
  EXPECT_FLOAT_EQ(lastRadius, 0.9f) << "the broken file left the running scene as it was";
  EXPECT_GE(r.failedLoads, 1) << "the broken file was tried (frame " << brokenAt << " on)";
  EXPECT_EQ(r.endScene, "insp_Room");
}

}  // namespace
}  // namespace app_test
