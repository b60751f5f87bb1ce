// Bad files handed to the game on its command line: replays and the stored settings that are
// pipes, folders, endless devices or too long give one message naming the file and the place,
// and never stall the game; a run that could not save its settings says so and fails.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/app_run.h"

namespace fs = std::filesystem;

namespace app_test {
namespace {

const std::string kNotRegular = "is not a regular file (a pipe, device or socket), not read";

/// Fails the test, rather than hanging it, if the game blocks on a file.
struct Watchdog {
  Watchdog() { ::alarm(120); }
  ~Watchdog() { ::alarm(0); }
};

std::string replayWithFrames(int frames) {
  std::string s = R"({"format": "liana-replay", "version": 1, "scene": "Scene_1", "seed": 1,
    "events": [)";
  for (int i = 1; i <= frames; ++i)
    s += std::string(i > 1 ? "," : "") + R"({"frame": )" + std::to_string(i) + "}";
  return s + "]}";
}

TEST(BadFiles, AnUnreadableReplayIsNamedWithItsPlaceAndTheRunStops) {
  Watchdog watchdog;
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    std::string message;  // after "<file>: "
  };
  const Case cases[] = {
      {"named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       kNotRegular},
      {"folder", [](const std::string& p) { fs::create_directory(p); }, "is a folder, not a file"},
      {"link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
       kNotRegular},
      {"too many input frames",
       [](const std::string& p) { writeFile(p, replayWithFrames(100001)); },
       "/events: more than 100000 elements in one array"},
      {"a frame out of order",
       [](const std::string& p) {
         writeFile(p, R"({"format": "liana-replay", "version": 1, "scene": "Scene_1", "seed": 1,
             "events": [{"frame": 5}, {"frame": 3}]})");
       },
       "/events/1/frame: frames must be listed in increasing order (frame 3 after frame 5)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string replay = dir / "replay.json";
    c.make(replay);
    LianaRun r = runLiana({"--headless", "--replay", replay}, dir);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "liana: the replay cannot be read: " + replay + ": " + c.message + "\n");
  }
}

TEST(BadFiles, SettingsThatAreNoFileAreKeptAsideAndTheRunGoesOn) {
  Watchdog watchdog;
  TempDir dir;
  const std::string prefs = dir / "prefs.json";
  ASSERT_EQ(::mkfifo(prefs.c_str(), 0644), 0);
  LianaRun r = runLiana({"--headless", "--scene", "Scene_1", "--frames", "5", "--prefs", prefs,
                         "--report", dir / "report.json"},
                        dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Stored settings cannot be used: " + prefs + ": " + kNotRegular +
                       "; kept it as " + prefs + ".corrupt-1"),
            std::string::npos)
      << r.err;
  struct stat st {};
  ASSERT_EQ(::lstat((prefs + ".corrupt-1").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  // The run saved afresh into a plain file.
  EXPECT_NE(readFile(prefs).find("Prefs_currentScene"), std::string::npos);
}

TEST(BadFiles, ARunThatCouldNotSaveSaysSoInItsReportAndFails) {
  TempDir dir;
  writeFile(dir / "blocker", "a file where the settings' folder should be");
  const std::string prefs = dir / "blocker/prefs.json";
  LianaRun r = runLiana({"--headless", "--scene", "Scene_1", "--frames", "5", "--prefs", prefs,
                         "--report", dir / "report.json"},
                        dir);
  EXPECT_EQ(r.status, 1);
  auto report = readReport(dir / "report.json");
  EXPECT_EQ(report["outcome"], "not as asked");
  ASSERT_EQ(report["reasons"].size(), 1u) << report["reasons"].dump();
  const std::string reason = report["reasons"][0];
  EXPECT_EQ(reason.rfind("stored settings not saved: cannot create folder " + dir / "blocker", 0),
            0u)
      << reason;
  EXPECT_NE(r.err.find("liana: " + reason), std::string::npos) << r.err;
  // The same run without a settings file (a replay keeps them in memory) has nothing to save.
  LianaRun memory =
      runLiana({"--headless", "--replay", "replays/scene_1.json", "--frames", "5"}, dir);
  EXPECT_EQ(memory.status, 0) << memory.err;
}

}  // namespace
}  // namespace app_test
