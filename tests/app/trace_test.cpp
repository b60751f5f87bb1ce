// The run report's trace: what scene 1's bundled replay leaves in it (through the app's real
// loop), the positions every N frames, and the replay's `expect.trace` checked against it.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/GameRun.h"
#include "app/Replay.h"
#include "app/TraceExpect.h"
#include "app/app_run.h"

namespace app_test {
namespace {

using json = engine::Json;  // keeps the order of keys, as the game writes them

// Plays scene 1's bundled replay inside the test process through `app::runGame` and checks the
// `trace` array of the report it writes. Constructing a `Scene1Run` does the whole run: it loads
// the replay, swaps in the caller's trace patterns, plays, then parses the report back, so a test
// only reads `result`, `report` and `entries()`. The first three tests use it for the trace's
// content, its sampled positions and the reasons given for unmet patterns. The last two need no
// run: they call the matcher and the replay reader directly.
struct Scene1Run {
  app::ReplayData replay;
  app::RunResult result;
  json report;

  // `every` becomes `traceEvery`; at 0 the positions are traced once, at the end. A fatal ASSERT
  // cannot be used in a constructor, so a replay that fails to load is reported and the run goes
  // on.
  explicit Scene1Run(const TempDir& dir, std::vector<json> patterns = {}, int every = 0) {
    std::string error;
    EXPECT_TRUE(app::readReplay(kSource + "/replays/scene_1.json", replay, error)) << error;
    // Replaces whatever trace patterns the file holds, and must come before the run. With the
    // default empty list, no trace pattern can fail the run.
    replay.expect.trace = std::move(patterns);
    app::RunOptions o;
    o.folders = {kSource + "/scenes"};
    o.assetDir = kSource + "/assets";
    // Only a pointer is handed over, so the replay is a member that outlives the run.
    o.replay = &replay;
    o.startScene = replay.scene;
    o.initialPrefs = replay.prefs;
    o.terminalLog = false;
    o.progress = false;
    o.traceEvery = every;
    o.reportPath = dir / "report.json";
    std::ostringstream err;
    result = app::runGame(o, err);
    // The file exists only once `runGame` has returned. The parsed copy is held in memory, so
    // later checks don't touch the folder.
    report = json::parse(readFile(dir / "report.json"));
  }
  // Copies the entries of one kind in trace order, which lets tests index them; a kind that never
  // occurred gives an empty list.
  std::vector<json> entries(const std::string& kind) const {
    std::vector<json> out;
    for (const auto& e : report["trace"])
      if (e["kind"] == kind) out.push_back(e);
    return out;
  }
};

TEST(Trace, HoldsWhatHappenedWithItsFramesBesideTheReportsOwnKeys) {
  TempDir dir;
  Scene1Run run(dir);
  ASSERT_EQ(run.result.status, 0);
  for (const char* key :
       {"outcome", "reasons", "endScene", "frames", "time", "loads", "failedLoads", "deaths",
        "checkpointRestores", "completions", "character", "prefs", "log"})
    EXPECT_TRUE(run.report.contains(key)) << key;

  // Frames may repeat, as several things can happen in one frame, but must never go back.
  std::int64_t last = 0;
  for (const auto& e : run.report["trace"]) {
    EXPECT_GE(e["frame"].get<std::int64_t>(), last) << e;
    last = e["frame"];
    EXPECT_TRUE(e["time"].is_number());
  }
  // A pattern names only the keys it cares about, so one matching entry is enough, whatever else
  // it holds.
  auto has = [&](const std::string& kind, const json& pattern) {
    for (const auto& e : run.entries(kind))
      if (app::traceEntryMatches(pattern, e)) return true;
    return false;
  };
  EXPECT_TRUE(has("load", {{"scene", "Scene_1"}, {"frame", 0}}));
  EXPECT_TRUE(has("load", {{"scene", "Scene_2"}}));
  EXPECT_TRUE(
      has("log", {{"level", "info"},
                  {"text", "<color=orange><size=12><b>RESET CHECKPOINTS</b></size></color>"}}));
  EXPECT_TRUE(has("fade", {{"phase", "begin"}, {"direction", "in"}}));
  EXPECT_TRUE(has("fade", {{"phase", "begin"}, {"direction", "out"}}));
  EXPECT_TRUE(has("fade", {{"phase", "end"}}));
  EXPECT_TRUE(has("zoneBegin", {{"object", "Player"}, {"tag", "Finish"}}));
  EXPECT_TRUE(has("zoneEnd", {{"object", "Player"}, {"zone", "GoalTrigger0"}}));
  EXPECT_TRUE(has("sound", {{"clip", "trigger_chime"}}));
  EXPECT_TRUE(has("state", {{"object", "Player"}, {"state", "Idle"}}));
  EXPECT_TRUE(has("store", {{"key", "Prefs_scene_1_Completed"}, {"value", 1}}));
  // The death and the completion the report lists are in the trace at the same frames.
  EXPECT_TRUE(has("store", {{"key", "Prefs_scene_1_Completed"},
                            {"frame", run.report["completions"][0]["frame"]}}));
  ASSERT_EQ(run.entries("death").size(), 1u);
  EXPECT_EQ(run.entries("death")[0]["frame"], run.report["deaths"][0]["frame"]);

  // Without --trace-every, the positions come once, at the end: the character and the camera.
  auto positions = run.entries("position");
  ASSERT_EQ(positions.size(), 2u);
  EXPECT_EQ(positions[0]["role"], "character");
  EXPECT_EQ(positions[1]["role"], "camera");
  EXPECT_EQ(positions[0]["frame"], run.report["frames"]);
  EXPECT_EQ(positions[0]["position"], run.report["character"]["position"]);
}

TEST(Trace, PositionsEveryNFrames) {
  TempDir dir;
  Scene1Run run(dir, {}, 500);
  std::vector<std::int64_t> frames;
  // Counting the camera's entries alone gives each sampled frame once, without the character's.
  for (const auto& e : run.entries("position"))
    if (e["role"] == "camera") frames.push_back(e["frame"]);
  const std::int64_t end = run.report["frames"];
  std::vector<std::int64_t> want;
  for (std::int64_t f = 500; f <= end; f += 500) want.push_back(f);
  // The end is sampled too, but not twice: a run of 1700 frames would give 500, 1000, 1500, 1700,
  // and one of 1500 stops at 1500. `back()` needs a run of at least 500 frames.
  if (want.back() != end) want.push_back(end);
  EXPECT_EQ(frames, want);
}

TEST(Trace, AReplayExpectsEntriesOfItsTrace) {
  struct Case {
    json pattern;
    bool met;
  };
  // `count` is exact: the chime sounds three times, so 3 is met and 2 is not, and 0 demands that
  // no entry matches. Without `count`, one match suffices.
  const std::vector<Case> cases = {
      {{{"kind", "zoneBegin"}, {"tag", "Finish"}}, true},
      {{{"kind", "zoneBegin"}, {"tag", "Finish"}, {"frame", {{"max", 100}}}}, false},
      {{{"kind", "sound"}, {"clip", "trigger_chime"}, {"count", 3}}, true},
      {{{"kind", "sound"}, {"clip", "trigger_chime"}, {"count", 2}}, false},
      {{{"kind", "zoneBegin"}, {"tag", "Lava"}, {"count", 0}}, true},
      {{{"kind", "sound"}, {"clip", "no_such_clip"}}, false},
      {{{"kind", "position"},
        {"role", "character"},
        {"position", {{{"min", -100}}, {{"min", -100}}, -1.3}}},
       true},
  };
  std::vector<json> patterns;
  for (const auto& c : cases) patterns.push_back(c.pattern);
  TempDir dir;
  Scene1Run run(dir, patterns);
  std::size_t failing = 0;
  for (const auto& c : cases) {
    json shown = c.pattern;
    // The reason quotes the pattern without its `count`, with its keys in the order written, so
    // the text compared here depends on `json` keeping that order.
    shown.erase("count");
    const std::string tail = c.pattern.contains("count") ? shown.dump() + ", the replay expects " +
                                                               c.pattern["count"].dump()
                                                         : "no entry like " + shown.dump();
    bool reported = false;
    for (const auto& reason : run.result.reasons)
      reported = reported || reason.find(tail) != std::string::npos;
    EXPECT_EQ(reported, !c.met) << c.pattern;
    failing += !c.met;
  }
  // Three of the seven cases are unmet, and each must give exactly one reason; a further reason
  // would mean that another of the replay's expectations failed.
  EXPECT_EQ(run.result.reasons.size(), failing);
  EXPECT_EQ(run.result.status, 1);
}

TEST(Trace, PatternsMatchNumbersRangesAndArrays) {
  const json entry = {{"kind", "position"}, {"frame", 120}, {"position", {1.5, -2.0, 0.0}}};
  struct Case {
    json pattern;
    bool matches;
  };
  // Numbers match within a small tolerance (120.00001 passes for 120, 121 does not), and range
  // ends are inclusive. An empty object accepts any of the position's numbers, but an array must
  // have the entry's length, and a key the entry lacks fails.
  const Case cases[] = {
      {{{"kind", "position"}}, true},
      {{{"frame", 120.00001}}, true},
      {{{"frame", 121}}, false},
      {{{"frame", {{"min", 100}, {"max", 120}}}}, true},
      {{{"frame", {{"min", 121}}}}, false},
      {{{"position", {1.5, {{"max", 0}}, 0}}}, true},
      {{{"position", {json::object(), json::object(), json::object()}}}, true},
      {{{"position", {1.5, -2.0}}}, false},
      {{{"zone", "Goal"}}, false},
      {{{"kind", "position"}, {"count", 0}}, true},  // count is no key of the entry
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::traceEntryMatches(c.pattern, entry), c.matches) << c.pattern;
}

TEST(Trace, ABadPatternIsAnErrorOfTheReplayFile) {
  TempDir dir;
  // In turn: a pattern that is no object, one with no keys, and a negative count. Each stands
  // first in its list, hence index 0 in the error's path.
  for (const char* trace : {"[3]", "[{}]", "[{\"kind\": \"sound\", \"count\": -1}]"}) {
    writeFile(dir / "r.json", std::string(R"({"format": "liana-replay", "version": 1,
      "scene": "Scene_2", "seed": 1, "events": [], "expect": {"trace": )") +
                                  trace + "}}");
    app::ReplayData data;
    std::string error;
    EXPECT_FALSE(app::readReplay(dir / "r.json", data, error)) << trace;
    EXPECT_NE(error.find("/expect/trace/0"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace app_test
