// The headless demo plays every bundled replay, leaves a picture of each scene and a report per
// replay, and prints the summary; Escape in a replay presses the pause overlay's button.

#include <filesystem>
#include <string>

#include "app/app_run.h"

namespace app_test {
namespace {

TEST(Demo, PlaysTheBundledReplaysWithAPictureOfEachSceneAndASummary) {
  TempDir dir;
  LianaRun r = runLiana({"--demo"}, dir, dir.str());
  ASSERT_EQ(r.status, 0) << r.out << r.err.substr(0, 2000);
  // A picture of every scene a replay enters (the menus among them) and of each replay's end.
  for (const char* picture :
       {"out/scene_1-Scene_1.png", "out/scene_1-Scene_2.png", "out/scene_2-Scene_2.png",
        "out/menus-Scene_Main.png", "out/menus-Scene_Menu.png", "out/scene_1-end.png",
        "out/scene_2-end.png", "out/first_run-end.png", "out/menus-end.png"})
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / picture)) << picture;
  EXPECT_EQ(readReport(dir / "out/scene_1-report.json")["deaths"].size(), 1u);
  // One summary row per replay: its start scene, end scene, outcome, deaths and game time.
  EXPECT_NE(r.out.find("scene_1       Scene_1     Scene_2     completed as expected   1"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("scene_2       Scene_2     Scene_3     completed as expected   0"),
            std::string::npos)
      << r.out;
  // The whole run has a line of its own for the scenes it completed; one-scene replays do not.
  EXPECT_NE(r.out.find("whole_run: Scene_1 completed at "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(", Scene_9 completed at "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" s (1 death), Scene_2 completed at "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("scene_1: Scene_1"), std::string::npos) << r.out;
}

TEST(Demo, AReplayThatMissesItsEndMakesTheDemoFail) {
  TempDir dir;
  std::filesystem::create_directories(dir / "replays");
  std::string text = readFile(kSource + "/replays/scene_2.json");
  auto pos = text.find("\"Prefs_scene_2_Completed\": 1");
  ASSERT_NE(pos, std::string::npos);
  text.replace(pos, 28, "\"Prefs_scene_2_Completed\": 5");
  writeFile(dir / "replays/wrong.json", text);
  LianaRun r = runLiana({"--demo", dir / "replays"}, dir, dir.str());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("NOT as expected"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("stored Prefs_scene_2_Completed is 1, the replay expects 5"),
            std::string::npos)
      << r.err;
}

TEST(Pause, EscapeInAReplayPressesThePauseButtonAndGameTimeStops) {
  TempDir dir;
  // Scene 2 has faded in (and shows its pause button) by frame 120; Escape at frame 150.
  writeFile(dir / "pause.json", R"({
    "format": "liana-replay", "version": 1, "scene": "Scene_2", "seed": 1, "frames": 300,
    "events": [
      {"frame": 150, "keys": [{"key": "Escape", "phase": "down"}]},
      {"frame": 151, "keys": [{"key": "Escape", "phase": "up"}]}
    ]})");
  LianaRun r = runLiana(
      {"--headless", "--replay", dir / "pause.json", "--report", dir / "report.json"}, dir);
  ASSERT_EQ(r.status, 0) << r.err.substr(0, 2000);
  auto report = readReport(dir / "report.json");
  EXPECT_EQ(report["frames"], 300);
  // Game time ran for the 150 frames before the pause and not after.
  EXPECT_NEAR(report["time"].get<double>(), 150.0 / 60.0, 0.05);
}

}  // namespace
}  // namespace app_test
