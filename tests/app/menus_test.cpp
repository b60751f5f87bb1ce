// The menus from the keyboard and a controller's keys, the dialog of a scene that cannot be
// loaded, and quitting, through the app's real loop (headless, under a replay made here).

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/GameRun.h"
#include "app/Replay.h"
#include "app/app_run.h"
#include "support/ErrorCheck.h"

namespace app_test {
namespace {

using engine::InputEvent;
using engine::Key;
using Type = engine::InputEvent::Type;

/// A replay written in code: key taps and finger taps by frame.
struct Script {
  app::ReplayData data;
  explicit Script(std::string scene, std::int64_t frames) {
    data.scene = std::move(scene);
    data.frames = frames;
    data.prefs = {{"Prefs_firstGame", 1}, {"Prefs_onceInitialIns", 1}};
  }
  Script& key(std::int64_t frame, Key k, Type type) {
    InputEvent e;
    e.type = type;
    e.key = k;
    e.hasPosition = false;
    data.events[frame].push_back(e);
    return *this;
  }
  Script& tap(std::int64_t frame, Key k) {
    return key(frame, k, Type::KeyDown).key(frame + 1, k, Type::KeyUp);
  }
  Script& touch(std::int64_t frame, engine::Vec2 at) {
    InputEvent down;
    down.type = Type::FingerDown;
    down.finger = 5;
    down.position = at;
    data.events[frame].push_back(down);
    InputEvent up = down;
    up.type = Type::FingerUp;
    data.events[frame + 2].push_back(up);
    return *this;
  }
  app::RunResult run(const std::string& report = "", const std::string& folder = "") {
    app::RunOptions o;
    o.folders = {folder.empty() ? kSource + "/scenes" : folder};
    o.reportPath = report;
    o.assetDir = kSource + "/assets";
    o.replay = &data;
    o.startScene = data.scene;
    o.initialPrefs = data.prefs;
    o.terminalLog = false;
    o.progress = false;
    std::ostringstream err;
    app::RunResult r = app::runGame(o, err);
    log = err.str();
    return r;
  }
  std::string log;
};

// The scene selection's last scene button (unlocked by completing scene 8) names a scene that is
// not built yet, and the main menu is one frame away whichever way the player leaves the dialog;
// touches meanwhile reach only it.
TEST(Menus, AFailedLoadShowsADialogBackToTheMainMenu) {
  test::expectError("Cannot load scene 'Scene_9'");
  const engine::Vec2 lastScene{970, 330}, firstScene{200, 480}, dialogButton{640, 258};
  struct Way {
    const char* name;
    std::function<void(Script&)> leave;
  };
  const Way ways[] = {
      {"Escape", [](Script& s) { s.tap(60, Key::Escape); }},
      {"Enter", [](Script& s) { s.tap(60, Key::Enter); }},
      {"its button", [&](Script& s) { s.touch(60, dialogButton); }},
  };
  for (const Way& way : ways) {
    Script s("Scene_Menu", 120);
    s.data.prefs["Prefs_scene_8_Completed"] = 1;
    s.touch(10, lastScene).touch(30, firstScene);
    way.leave(s);
    app::RunResult r = s.run();
    EXPECT_EQ(r.failedLoads, 1) << way.name;
    EXPECT_EQ(r.endScene, "Scene_Main") << way.name << "\n" << s.log;
  }
}

// The bonus button starts the bonus scene on an empty record of completions.
TEST(Menus, TheBonusButtonStartsTheBonusScene) {
  Script s("Scene_Menu", 60);
  s.touch(10, {640, 160});
  app::RunResult r = s.run();
  EXPECT_EQ(r.failedLoads, 0) << s.log;
  EXPECT_EQ(r.endScene, "Scene_10");
}

// Completing a scene whose next scene is missing: the game's scenes without Scene_3.
TEST(Menus, AfterTheLastSceneTheDialogLeadsBackToTheMainMenu) {
  test::expectError("Cannot load scene 'Scene_3'");
  TempDir dir;
  const std::filesystem::path scenes = dir / "scenes";
  std::filesystem::copy(kSource + "/scenes", scenes, std::filesystem::copy_options::recursive);
  std::filesystem::remove(scenes / "Scene_3.json");
  app::ReplayData scene2;
  std::string error;
  ASSERT_TRUE(app::readReplay(kSource + "/replays/scene_2.json", scene2, error)) << error;
  Script s("Scene_2", scene2.frames + 90);
  s.data.events = scene2.events;
  s.data.prefs = scene2.prefs;
  s.tap(scene2.frames + 30, Key::Space);
  app::RunResult r = s.run("", scenes.string());
  EXPECT_EQ(r.failedLoads, 1) << s.log;
  EXPECT_EQ(r.endScene, "Scene_Main");
  ASSERT_FALSE(r.completions.empty());
  EXPECT_EQ(r.completions.front(), "Prefs_scene_2_Completed");
}

// Down shows the focus on the top button (Continue), Down again moves it to Scenes, Enter opens
// the scene selection; Escape there is its Back button, and on the main menu it asks to quit.
TEST(Menus, TheKeyboardWorksTheMenusAndQuits) {
  TempDir dir;
  Script s("Scene_Main", 400);
  s.tap(10, Key::Down).tap(20, Key::Down).tap(30, Key::Enter);
  s.tap(80, Key::Escape);
  s.tap(130, Key::Escape);                      // asks to quit
  s.tap(150, Key::Escape);                      // stays
  s.tap(170, Key::Escape);                      // asks again
  s.tap(190, Key::Right).tap(200, Key::Enter);  // Quit
  app::RunResult r = s.run(dir / "report.json");
  EXPECT_EQ(r.status, 0) << s.log;
  std::vector<std::string> loads;
  const nlohmann::json report = readReport(dir / "report.json");
  for (const auto& load : report["loads"]) loads.push_back(load["scene"]);
  EXPECT_EQ(loads, (std::vector<std::string>{"Scene_Main", "Scene_Menu", "Scene_Main"}));
  EXPECT_EQ(r.frames, 200) << "the game ended in the frame Quit was pressed";
}

TEST(Menus, TheQuitButtonEndsTheGameAndCreditsCloseWithEscape) {
  Script s("Scene_Main", 400);
  s.touch(10, {420, 110});  // Credits, at the bottom left of the buttons
  s.tap(40, Key::Escape);   // closes them: the main menu stays
  s.touch(70, {640, 110});  // Quit
  app::RunResult r = s.run();
  EXPECT_EQ(r.endScene, "Scene_Main");
  EXPECT_EQ(r.frames, 72) << s.log;
}

}  // namespace
}  // namespace app_test
