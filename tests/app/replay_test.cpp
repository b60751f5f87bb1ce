// The bundled replays, played headless by the liana binary, end as they should, and a replay
// played twice (or recorded and played back) is the same run.

#include <filesystem>
#include <string>
#include <vector>

#include "app/Replay.h"
#include "app/app_run.h"
#include "platform/input/Input.h"

namespace app_test {
namespace {

struct Bundled {
  const char* file;
  const char* endScene;
  const char* completedKey;
  int deaths;
  int restores;
};

void PrintTo(const Bundled& b, std::ostream* os) {
  *os << b.file;
}

class BundledReplay : public ::testing::TestWithParam<Bundled> {};

TEST_P(BundledReplay, EndsAsItShould) {
  const Bundled& b = GetParam();
  TempDir dir;
  LianaRun r = runLiana({"--headless", "--replay", b.file, "--report", dir / "report.json"}, dir);
  ASSERT_EQ(r.status, 0) << r.out << r.err.substr(0, 2000);
  auto report = readReport(dir / "report.json");
  EXPECT_EQ(report["endScene"], b.endScene);
  EXPECT_EQ(report["prefs"][b.completedKey], 1);
  ASSERT_EQ(report["deaths"].size(), static_cast<std::size_t>(b.deaths));
  EXPECT_EQ(report["checkpointRestores"].size(), static_cast<std::size_t>(b.restores));
  // Every death comes before the completion, and every restore after a death.
  ASSERT_EQ(report["completions"].size(), 1u);
  const auto& done = report["completions"][0];
  EXPECT_EQ(done["key"], b.completedKey);
  for (const auto& d : report["deaths"]) EXPECT_LT(d["frame"], done["frame"]);
  for (std::size_t i = 0; i < report["checkpointRestores"].size(); ++i)
    EXPECT_GT(report["checkpointRestores"][i]["frame"], report["deaths"][i]["frame"]);
  EXPECT_NE(r.out.find("as asked"), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Replays, BundledReplay,
    ::testing::Values(Bundled{"replays/scene_1.json", "Scene_2", "Prefs_scene_1_Completed", 1, 1},
                      Bundled{"replays/scene_2.json", "Scene_3", "Prefs_scene_2_Completed", 0, 0},
                      Bundled{"replays/scene_3.json", "Scene_4", "Prefs_scene_3_Completed", 1, 1},
                      Bundled{"replays/scene_6.json", "Scene_7", "Prefs_scene_6_Completed", 1, 1},
                      Bundled{"replays/scene_7.json", "Scene_8", "Prefs_scene_7_Completed", 1, 1},
                      Bundled{"replays/scene_8.json", "Scene_9", "Prefs_scene_8_Completed", 0, 0},
                      Bundled{"replays/scene_9.json", "Scene_0", "Prefs_scene_9_Completed", 1, 1},
                      Bundled{"replays/scene_10.json", "Scene_0", "Prefs_scene_10_Completed", 1,
                              1}),
    [](const auto& info) {
      std::string n = info.param.file;
      return n.substr(n.rfind('/') + 1, n.rfind('.') - n.rfind('/') - 1);
    });

// The last scene's third checkpoint stands between the vines' gap and the cave mouth: the bundled
// run cut just past the gap and left running walks into the first crater, and the restart puts
// the character back on the ground past the gap, west of the cave mouth, so the vines need not be
// crossed again.
TEST(Replay, ADeathInSceneNinesCaveRestartsPastTheVines) {
  TempDir dir;
  nlohmann::json run = nlohmann::json::parse(readFile(kSource + "/replays/scene_9.json"));
  nlohmann::json kept = nlohmann::json::array();
  for (const auto& e : run["events"])
    if (e["frame"].get<int>() <= 4000) kept.push_back(e);  // past the frog, running into the cave
  run["events"] = kept;
  run["frames"] = 4800;
  run.erase("expect");
  writeFile(dir / "cave.json", run.dump());
  LianaRun r =
      runLiana({"--headless", "--replay", dir / "cave.json", "--report", dir / "r.json"}, dir);
  ASSERT_EQ(r.status, 0) << r.err.substr(0, 2000);
  auto report = readReport(dir / "r.json");
  ASSERT_EQ(report["deaths"].size(), 2u);  // the pool at the start, then the crater
  const auto& crater = report["deaths"][1]["position"];
  EXPECT_GT(crater[0].get<double>(), 110.0);
  ASSERT_EQ(report["checkpointRestores"].size(), 2u);
  const auto& restart = report["character"]["position"];
  EXPECT_GT(restart[0].get<double>(), 101.0);  // the gap's east edge
  EXPECT_LT(restart[0].get<double>(), 106.0);  // the cave mouth
  EXPECT_NEAR(restart[1].get<double>(), 0.9, 0.05);
}

TEST(Replay, EveryBundledReplayEndsAsItExpects) {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(kSource + "/replays"))
    if (e.path().extension() == ".json") files.push_back(e.path().string());
  ASSERT_GE(files.size(), 4u);
  for (const auto& file : files) {
    TempDir dir;
    LianaRun r = runLiana({"--headless", "--replay", file}, dir);
    EXPECT_EQ(r.status, 0) << file << ":\n" << r.out;
  }
}

TEST(Replay, TheMenusLeadIntoSceneOne) {
  TempDir dir;
  LianaRun r =
      runLiana({"--headless", "--replay", "replays/menus.json", "--report", dir / "r.json"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  auto report = readReport(dir / "r.json");
  std::vector<std::string> loads;
  for (const auto& l : report["loads"]) loads.push_back(l["scene"]);
  EXPECT_EQ(loads, (std::vector<std::string>{"Scene_Main", "Scene_Menu", "Scene_Main", "Scene_Menu",
                                             "Scene_1"}));
}

TEST(Replay, TheFirstStartGoesThroughTheIntroIntoSceneOne) {
  TempDir dir;
  LianaRun r = runLiana(
      {"--headless", "--replay", "replays/first_run.json", "--report", dir / "r.json"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  auto report = readReport(dir / "r.json");
  ASSERT_EQ(report["loads"].size(), 3u);
  EXPECT_EQ(report["loads"][1]["scene"], "Scene_0");
  EXPECT_EQ(report["loads"][2]["scene"], "Scene_1");
  // The intro lasts 28 seconds of game time.
  double intro =
      report["loads"][2]["time"].get<double>() - report["loads"][1]["time"].get<double>();
  EXPECT_NEAR(intro, 28.0, 0.1);
}

// The events of a frame come back when that frame is asked, in order or not: frames in a row,
// a frame without events, frames skipped, and a frame asked again after later ones.
TEST(Replay, ThePlaybackGivesEachFrameItsOwnEvents) {
  app::ReplayData data;
  data.width = 100;
  data.height = 50;
  const auto down = [](int finger, float x) {
    engine::InputEvent e;
    e.finger = finger;
    e.position = {x, 10.0f};
    return e;
  };
  data.events[2] = {down(1, 10.0f)};
  data.events[3] = {down(2, 20.0f), down(3, 30.0f)};
  data.events[7] = {down(4, 40.0f)};
  engine::Input input;
  input.setScreenSize(200, 100);  // positions scale with the screen
  app::ReplayInput playback(data, input);
  const auto fingersAt = [&](std::int64_t frame) {
    std::vector<engine::InputEvent> out;
    playback.poll(frame, out);
    std::vector<int> fingers;
    for (const auto& e : out) fingers.push_back(e.finger);
    if (!out.empty()) {
      EXPECT_FLOAT_EQ(out.front().position.x, 2.0f * data.events[frame][0].position.x);
    }
    return fingers;
  };
  const std::vector<std::pair<std::int64_t, std::vector<int>>> asked = {
      {1, {}},     {2, {1}}, {3, {2, 3}}, {4, {}}, {7, {4}}, {8, {}},
      {3, {2, 3}}, {2, {1}}, {5, {}},     {6, {}}, {7, {4}}, {9, {}},
  };
  for (const auto& [frame, fingers] : asked) EXPECT_EQ(fingersAt(frame), fingers) << frame;
}

TEST(Replay, TheSameReplayTwiceIsTheSameRun) {
  TempDir dir;
  LianaRun a =
      runLiana({"--headless", "--replay", "replays/scene_1.json", "--report", dir / "a.json"}, dir);
  LianaRun b =
      runLiana({"--headless", "--replay", "replays/scene_1.json", "--report", dir / "b.json"}, dir);
  ASSERT_EQ(a.status, 0) << a.err.substr(0, 2000);
  ASSERT_EQ(b.status, 0) << b.err.substr(0, 2000);
  auto ra = readReport(dir / "a.json"), rb = readReport(dir / "b.json");
  ASSERT_TRUE(ra["stateHash"].is_string());
  EXPECT_EQ(ra["stateHash"], rb["stateHash"]);
  EXPECT_EQ(ra["character"], rb["character"]);
  EXPECT_EQ(ra["deaths"], rb["deaths"]);
  EXPECT_EQ(ra["prefs"], rb["prefs"]);
}

TEST(Replay, ARecordingPlaysBackAsTheRunItRecorded) {
  TempDir dir;
  // Record a replayed run part of the way (through the death and the restore) ...
  LianaRun rec = runLiana({"--headless", "--replay", "replays/scene_1.json", "--frames", "1500",
                           "--record", dir / "rec.json", "--report", dir / "a.json"},
                          dir);
  ASSERT_EQ(rec.status, 0) << rec.err.substr(0, 2000);
  // ... then play the recording: it starts where the original did and ends in the same state.
  LianaRun play =
      runLiana({"--headless", "--replay", dir / "rec.json", "--report", dir / "b.json"}, dir);
  ASSERT_EQ(play.status, 0) << play.err.substr(0, 2000);
  auto ra = readReport(dir / "a.json"), rb = readReport(dir / "b.json");
  EXPECT_EQ(rb["frames"], 1500);
  ASSERT_TRUE(ra["stateHash"].is_string());
  EXPECT_EQ(ra["stateHash"], rb["stateHash"]);
  EXPECT_EQ(rb["deaths"].size(), 1u);
  auto recorded = readReport(dir / "rec.json");
  EXPECT_EQ(recorded["scene"], "Scene_1");
  EXPECT_EQ(recorded["seed"], 1);
}

TEST(Replay, AnExpectationNotMetFailsTheRun) {
  TempDir dir;
  std::string text = readFile(kSource + "/replays/scene_2.json");
  auto pos = text.find("\"deaths\": 0");
  ASSERT_NE(pos, std::string::npos);
  text.replace(pos, 11, "\"deaths\": 2");
  writeFile(dir / "wrong.json", text);
  LianaRun r = runLiana({"--headless", "--replay", dir / "wrong.json"}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("the character died 0 time(s), the replay expects 2"), std::string::npos)
      << r.out;
}

// A whole run, chained from the scenes' own replays: from an empty store through the start-up
// scene and the intro, scenes 1 to 9 complete in order, each once, and scene 9 leads into the
// intro again.
TEST(Replay, TheWholeRunFromAnEmptyStoreCompletesTheScenesInOrder) {
  TempDir dir;
  LianaRun r = runLiana(
      {"--headless", "--replay", "replays/whole_run.json", "--report", dir / "r.json"}, dir);
  ASSERT_EQ(r.status, 0) << r.out << r.err.substr(r.err.size() > 3000 ? r.err.size() - 3000 : 0);
  auto report = readReport(dir / "r.json");
  std::vector<std::string> done;
  for (const auto& c : report["completions"]) done.push_back(c["key"]);
  std::vector<std::string> inOrder;
  for (int n = 1; n <= 9; ++n) inOrder.push_back("Prefs_scene_" + std::to_string(n) + "_Completed");
  EXPECT_EQ(done, inOrder);
  EXPECT_EQ(report["loads"][0]["scene"], "Scene_Start");
  EXPECT_EQ(report["loads"][1]["scene"], "Scene_0");
  EXPECT_EQ(report["loads"][2]["scene"], "Scene_1");
  EXPECT_EQ(report["loads"].back()["scene"], "Scene_0");
  EXPECT_EQ(report["endScene"], "Scene_0");

  // The last scene, reached after everything the run played before it, plays exactly as its own
  // replay plays it from a fresh start: the same contacts, states, sounds, deaths (to the last
  // bit of their positions) and reloads, on the same frames counted from its load.
  LianaRun own = runLiana(
      {"--headless", "--replay", "replays/scene_9.json", "--report", dir / "own.json"}, dir);
  ASSERT_EQ(own.status, 0) << own.out;
  auto alone = readReport(dir / "own.json");
  auto entriesFrom = [](const nlohmann::json& rep, std::int64_t from, std::int64_t frames) {
    std::vector<std::string> out;
    for (const auto& e : rep["trace"]) {
      const std::int64_t f = e["frame"].get<std::int64_t>() - from;
      const std::string kind = e["kind"];
      if (f < 1 || f > frames || kind == "position" || kind == "store" || kind == "fade") continue;
      nlohmann::json copy = e;
      copy.erase("time");  // game time runs on from the run's start
      copy["frame"] = f;
      out.push_back(copy.dump());
    }
    return out;
  };
  std::int64_t nineAt = -1;
  for (const auto& l : report["loads"])
    if (l["scene"] == "Scene_9" && nineAt < 0) nineAt = l["frame"].get<std::int64_t>();
  ASSERT_GE(nineAt, 0);
  const std::int64_t span = alone["frames"].get<std::int64_t>();
  const auto mine = entriesFrom(alone, 0, span), inRun = entriesFrom(report, nineAt, span);
  EXPECT_GT(mine.size(), 500u);  // hundreds of entries, not an empty match
  EXPECT_EQ(inRun, mine);
}

// `unlocked` opens the scene selection on the store the run ended with, apart from the run: the
// run still ends where it was, and only the exact set of pressable scene buttons passes.
TEST(Replay, UnlockedComparesTheSceneSelectionOnTheEndStore) {
  struct Case {
    const char* unlocked;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {R"(["Scene_10", "Scene_1", "Scene_2", "Scene_5"])", 0, ""},
      {R"(["Scene_1", "Scene_2", "Scene_10"])", 1,
       "the scene selection unlocks Scene_1, Scene_2, Scene_5, Scene_10, the replay expects "
       "Scene_1, Scene_2, Scene_10"},
      {"[]", 1, "the replay expects none"},
      {R"("Scene_1")", 2, "/expect/unlocked: expected an array"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    writeFile(dir / "r.json", std::string(R"({ "format": "liana-replay", "version": 1,
      "scene": "Scene_Main", "seed": 1, "frames": 5, "events": [],
      "prefs": { "Prefs_firstGame": 1, "Prefs_scene_1_Completed": 1, "Prefs_scene_4_Completed": 1 },
      "expect": { "scene": "Scene_Main", "unlocked": )") +
                                  c.unlocked + "} }");
    LianaRun r =
        runLiana({"--headless", "--replay", dir / "r.json", "--report", dir / "out.json"}, dir);
    EXPECT_EQ(r.status, c.status) << c.unlocked << "\n" << r.out << r.err;
    EXPECT_NE((r.out + r.err).find(c.message), std::string::npos) << c.unlocked << "\n" << r.out;
    if (c.status != 2) {
      EXPECT_EQ(readReport(dir / "out.json")["endScene"], "Scene_Main");
    }
  }
}

// A settings file of an older build (fewer completion keys, a key this build does not know): the
// scene selection unlocks what its keys say, and starting a scene from it rewrites the file with
// every key kept.
TEST(Replay, AnOlderSettingsFileUnlocksWhatItHoldsAndKeepsItsKeys) {
  TempDir dir;
  writeFile(dir / "prefs.json", R"({"Prefs_firstGame": 1, "Prefs_scene_1_Completed": 1,
    "Prefs_scene_6_Completed": 1, "Prefs_musicVolume": 7})");
  // The button of scene 2 sits at (420, 480) of the 1280x720 screen.
  writeFile(dir / "r.json", R"({ "format": "liana-replay", "version": 1, "scene": "Scene_Menu",
    "seed": 1, "frames": 40, "expect": { "scene": "Scene_2",
      "unlocked": ["Scene_1", "Scene_2", "Scene_7", "Scene_10"] }, "events": [
    { "frame": 10, "touches": [{ "finger": 0, "phase": "began", "position": [420, 480] }] },
    { "frame": 12, "touches": [{ "finger": 0, "phase": "ended" }] } ] })");
  LianaRun r =
      runLiana({"--headless", "--replay", dir / "r.json", "--prefs", dir / "prefs.json"}, dir);
  ASSERT_EQ(r.status, 0) << r.out << r.err.substr(0, 2000);
  auto stored = readReport(dir / "prefs.json");
  EXPECT_EQ(stored["Prefs_musicVolume"], 7);
  EXPECT_EQ(stored["Prefs_scene_1_Completed"], 1);
  EXPECT_EQ(stored["Prefs_scene_6_Completed"], 1);
  EXPECT_EQ(stored["Prefs_currentScene"], 2);
}

}  // namespace
}  // namespace app_test
