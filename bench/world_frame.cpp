// Headless frames of Scene_6 (platforms, the elevator, trees) and Scene_7 (craters, the turtle,
// the cave content) played by their bundled replays, measured side by side with the bare Box2D
// step of the same scene. The goal: a whole frame (gameplay, engine and physics) costs at most
// 1.3 times the bare physics step. The frames and the bare steps are timed in turns, in batches,
// so that both figures see the same machine load: one world plays the replay through Scene::frame
// (timed), its twin plays it too, untimed, and between its frames takes the timed bare steps.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "support/ReplayGame.h"

namespace {

/// Argument 0: Scene_6, 1: Scene_7, 2: Scene_1 for comparison. One pass of the benchmark loop
/// plays the whole replay.
void BM_ReplayFrameBesidePhysicsStep(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  constexpr int kBatch = 50;
  constexpr float kDt = 1.0f / 60.0f;
  const std::string replay = state.range(0) == 0   ? "replays/scene_6.json"
                             : state.range(0) == 1 ? "replays/scene_7.json"
                                                   : "replays/scene_1.json";
  double frameNs = 0.0, stepNs = 0.0, loadNs = 0.0;
  std::int64_t frames = 0, steps = 0, loads = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench::ReplayGame game(replay);
    bench::ReplayGame twin(replay);
    int loaded = 0;
    game.scene->onSceneLoaded = [&loaded](const std::string&) { ++loaded; };
    state.ResumeTiming();
    for (int done = 0; done < static_cast<int>(game.frames); done += kBatch) {
      const int n = std::min(kBatch, static_cast<int>(game.frames) - done);
      for (int i = 0; i < n; ++i) {
        const int before = loaded;
        const auto t0 = Clock::now();
        game.scene->frame(kDt);
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        // A frame that reloads the scene (after a death, or the next scene after the goal)
        // parses and builds a scene file: counted apart.
        if (loaded != before) {
          loadNs += ns;
          ++loads;
        } else {
          frameNs += ns;
          ++frames;
        }
      }
      // As many bare steps as the frames held (five in six frames at 60 a second).
      const int bare = (done + n) * 5 / 6 - done * 5 / 6;
      const auto t1 = Clock::now();
      for (int i = 0; i < bare; ++i) twin.scene->physics().step(0.02f);
      stepNs += std::chrono::duration<double, std::nano>(Clock::now() - t1).count();
      steps += bare;
      for (int i = 0; i < n; ++i) twin.scene->frame(kDt);
    }
    if (game.scene->activeSceneName().empty()) state.SkipWithError("the scene did not load");
  }
  state.counters["frame_ns"] = frameNs / static_cast<double>(frames);
  state.counters["physics_step_ns"] = stepNs / static_cast<double>(steps);
  // The goal: at most 1.3, over the frames without a scene load.
  state.counters["ratio"] =
      (frameNs / static_cast<double>(frames)) / (stepNs / static_cast<double>(steps));
  state.counters["load_ms"] = loads > 0 ? loadNs / static_cast<double>(loads) / 1e6 : 0.0;
}

BENCHMARK(BM_ReplayFrameBesidePhysicsStep)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
