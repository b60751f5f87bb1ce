// Headless frames of every play scene (each Scene_N in scenes/ that holds the character), played
// by its bundled replay (replays/scene_N.json; a scene without one stands idle for 1,200 frames),
// measured beside the raw Box2D time of the physics steps those frames hold.
//
// The raw figure comes from a twin world (support/TwinWorld.h) synced right before each of the
// game's Box2D steps: only the twin's Step is timed, and the hook's time is taken out of the frame
// it happened in.
//
// The goal: a whole frame (input, gameplay, engine, physics) at most 1.3 times the raw Box2D steps
// it holds (the "ratio" counter), over the frames without a scene load. Pin the run to one core:
//   taskset -c 2 ./build/release/bench/bench_scene_frames

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/Replay.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "support/Drawing.h"
#include "support/ReplayGame.h"
#include "support/TwinWorld.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string& kRoot = bench::sourceRoot();
constexpr float kDt = 1.0f / 60.0f;
constexpr int kIdleFrames = 1200;

double nsSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
}

// ---- the play scenes ----

struct PlayScene {
  std::string name;    // Scene_N
  std::string replay;  // its replay file; empty: none
};

/// Every play scene that holds the character, in the order of N, with its replay if it has one.
std::vector<PlayScene> playScenes() {
  std::vector<PlayScene> out;
  for (const std::int64_t n : bench::playSceneNumbers()) {
    const std::string name = "Scene_" + std::to_string(n);
    std::ifstream in(kRoot + "/scenes/" + name + ".json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.find("\"PlayerMovement\"") == std::string::npos) continue;
    PlayScene s{name, ""};
    const std::string replay = kRoot + "/replays/scene_" + std::to_string(n) + ".json";
    if (fs::is_regular_file(replay)) s.replay = replay;
    out.push_back(std::move(s));
  }
  return out;
}

/// The game as the headless runner sets it up for the scene's replay, or idle without one.
std::unique_ptr<bench::ReplayGame> makeGame(const PlayScene& play) {
  if (play.replay.empty()) return std::make_unique<bench::ReplayGame>(play.name, kIdleFrames);
  return std::make_unique<bench::ReplayGame>(play.replay);
}

/// One pass of the loop plays the scene's replay to its end, or until the game moves on to
/// another scene (the completion loads the next one).
void BM_SceneFrameBesideBox2D(benchmark::State& state, const PlayScene& play) {
  double frameNs = 0.0, box2dNs = 0.0, loadNs = 0.0;
  std::int64_t frames = 0, steps = 0, loads = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto game = makeGame(play);
    auto twin = std::make_unique<bench::TwinWorld>();
    twin->follow(game->scene->physics(), game->scene->time().fixedDeltaTime);
    int loaded = 0;
    game->scene->onSceneLoaded = [&loaded](const std::string&) { ++loaded; };
    state.ResumeTiming();
    for (std::int64_t i = 0; i < game->frames; ++i) {
      const int before = loaded;
      const auto t0 = Clock::now();
      game->scene->frame(kDt);
      const double elapsed = nsSince(t0);
      const bench::TwinWorld::Times twinTimes = twin->take();
      const double ns = elapsed - twinTimes.hookNs;
      if (loaded != before) {
        // A frame that loads a scene (after a death) parses and builds it: counted apart.
        loadNs += ns;
        ++loads;
      } else {
        frameNs += ns;
        box2dNs += twinTimes.stepNs;
        steps += twinTimes.steps;
        ++frames;
      }
      if (game->scene->activeSceneName() != play.name) break;
    }
    state.PauseTiming();
    twin->stopFollowing();
    twin.reset();
    game.reset();
    state.ResumeTiming();
  }
  const double perFrame = frames > 0 ? frameNs / static_cast<double>(frames) : 0.0;
  state.counters["frame_us"] = perFrame / 1e3;
  state.counters["box2d_us"] = frames > 0 ? box2dNs / static_cast<double>(frames) / 1e3 : 0.0;
  state.counters["steps_per_frame"] =
      frames > 0 ? static_cast<double>(steps) / static_cast<double>(frames) : 0.0;
  state.counters["ratio"] = box2dNs > 0.0 ? frameNs / box2dNs : 0.0;  // the goal: at most 1.3
  state.counters["load_ms"] = loads > 0 ? loadNs / static_cast<double>(loads) / 1e6 : 0.0;
  if (play.replay.empty()) state.SetLabel("no replay: idle frames");
}

}  // namespace

int main(int argc, char** argv) {
  static const std::vector<PlayScene> scenes = playScenes();
  for (const PlayScene& s : scenes) {
    benchmark::RegisterBenchmark(("BM_SceneFrameBesideBox2D/" + s.name).c_str(),
                                 BM_SceneFrameBesideBox2D, s)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
