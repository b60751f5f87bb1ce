// The windowed game on SDL's dummy video and audio drivers (no display needed): a replay plays
// in the window at fixed frames and meets its expectations, and a recording made in the window
// plays back headless.

#include <string>

#include "app/app_run.h"

namespace app_test {
namespace {

const std::string kDummyDrivers = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy";

TEST(Window, AReplayPlaysInTheWindowAsItDoesHeadless) {
  TempDir dir;
  LianaRun window = runLiana({"--replay", "replays/menus.json", "--report", dir / "window.json",
                              "--screenshot", dir / "last.png"},
                             dir, kSource, kDummyDrivers);
  ASSERT_EQ(window.status, 0) << window.out << window.err.substr(0, 2000);
  LianaRun headless = runLiana(
      {"--headless", "--replay", "replays/menus.json", "--report", dir / "headless.json"}, dir);
  ASSERT_EQ(headless.status, 0) << headless.out;
  auto w = readReport(dir / "window.json"), h = readReport(dir / "headless.json");
  EXPECT_EQ(w["frames"], h["frames"]);
  EXPECT_EQ(w["loads"], h["loads"]);
  ASSERT_TRUE(w["stateHash"].is_string());
  EXPECT_EQ(w["stateHash"], h["stateHash"]);
  EXPECT_GT(readFile(dir / "last.png").size(), 1000u);
  // No progress lines in a window: the picture shows the progress.
  EXPECT_EQ(window.err.find(" s (frame "), std::string::npos);
}

TEST(Window, ARecordingMadeInTheWindowPlaysBackHeadless) {
  TempDir dir;
  LianaRun rec = runLiana({"--scene", "Scene_2", "--frames", "60", "--record", dir / "rec.json",
                           "--report", dir / "a.json"},
                          dir, kSource, kDummyDrivers);
  ASSERT_EQ(rec.status, 0) << rec.out << rec.err.substr(0, 2000);
  LianaRun play =
      runLiana({"--headless", "--replay", dir / "rec.json", "--report", dir / "b.json"}, dir);
  ASSERT_EQ(play.status, 0) << play.err.substr(0, 2000);
  auto a = readReport(dir / "a.json"), b = readReport(dir / "b.json");
  EXPECT_EQ(b["frames"], 60);
  ASSERT_TRUE(a["stateHash"].is_string());
  EXPECT_EQ(a["stateHash"], b["stateHash"]);
}

}  // namespace
}  // namespace app_test
