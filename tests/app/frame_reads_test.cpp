// Playing a scene reads nothing from disk: every bundled replay of a play scene is played in this
// process with a hook on the engine's file reads, and between a scene's load and the next one no
// frame opens a file or parses JSON. What a scene needs while it plays (the templates its goal
// triggers and shots instantiate, the sound clips it plays) is read while it loads.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameRun.h"
#include "app/Replay.h"
#include "app_run.h"
#include "platform/core/FileAccess.h"
#include "platform/core/Scene.h"

namespace app_test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> sceneReplays() {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(kSource + "/replays")) {
    const std::string name = e.path().filename().string();
    if (name.starts_with("scene_") && name.ends_with(".json")) out.push_back(name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

struct Read {
  std::int64_t frame;
  engine::FileAccess kind;
  std::string what;
};

/// Installs the hook for one test and takes it away after.
class ReadLog {
 public:
  ReadLog() {
    engine::setFileAccessHook([this](engine::FileAccess kind, std::string_view what) {
      // A scene load starts by opening the scene's file: what follows in that frame is the load.
      if (kind == engine::FileAccess::Open && isSceneFile(what)) loading = true;
      (loading ? duringLoads : outsideLoads).push_back({frame, kind, std::string(what)});
    });
  }
  ~ReadLog() { engine::setFileAccessHook(nullptr); }

  std::int64_t frame = 0;  // 0: the start-up load
  bool loading = true;
  std::vector<Read> duringLoads;
  std::vector<Read> outsideLoads;

 private:
  static bool isSceneFile(std::string_view path) {
    const fs::path p(path);
    return p.extension() == ".json" && p.filename().string().starts_with("Scene_");
  }
};

class FrameReads : public ::testing::TestWithParam<std::string> {};

TEST_P(FrameReads, NoFrameBetweenLoadsOpensAFileOrParsesJson) {
  app::ReplayData replay;
  std::string error;
  ASSERT_TRUE(app::readReplay(kSource + "/replays/" + GetParam(), replay, error)) << error;
  // A completion loads the next scene; those not in the game yet stand in as empty scenes (the
  // game's own files come first).
  TempDir dir;
  for (int n = 0; n <= 10; ++n) {
    const std::string name = "Scene_" + std::to_string(n) + ".json";
    if (!fs::exists(kSource + "/scenes/" + name)) writeFile(dir / name, R"({"objects": []})");
  }
  ReadLog reads;
  app::RunOptions o;
  o.folders = {kSource + "/scenes", dir.str()};
  o.assetDir = kSource + "/assets";
  o.replay = &replay;
  o.startScene = replay.scene;
  o.seed = replay.seed;
  o.initialPrefs = replay.prefs;
  o.terminalLog = false;
  o.progress = false;
  o.beforeFrame = [&reads](engine::Scene&, std::int64_t frame) {
    reads.frame = frame;
    reads.loading = false;  // the last load ended with the frame that asked for it
  };
  std::ostringstream err;
  const app::RunResult result = app::runGame(o, err);
  EXPECT_EQ(result.status, 0) << err.str();

  // The hook sees the loads' reads (scene files, templates, sounds), so it is really in place.
  EXPECT_FALSE(reads.duringLoads.empty());
  std::string seen;
  for (const Read& r : reads.outsideLoads)
    seen += "\n  frame " + std::to_string(r.frame) +
            (r.kind == engine::FileAccess::Open ? ": opened " : ": parsed ") + r.what;
  EXPECT_TRUE(reads.outsideLoads.empty()) << "read while the scene played:" << seen;
}

INSTANTIATE_TEST_SUITE_P(BundledReplays, FrameReads, ::testing::ValuesIn(sceneReplays()),
                         [](const auto& info) {
                           std::string name = info.param.substr(0, info.param.size() - 5);
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

}  // namespace
}  // namespace app_test
