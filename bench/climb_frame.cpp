// Scene_3 played by its bundled replay: a frame through Scene::frame beside the bare Box2D step
// of a twin world fed the same replay (ratio; the goal is 1.3), the frames a second without
// drawing (goal: 5000), and the heap allocations of the frames in which the character climbs
// the third vine (goal: none).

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
#include "support/AllocationCount.h"
#include "support/ReplayGame.h"

namespace {

void BM_Scene3FrameBesidePhysicsStep(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  constexpr float kDt = 1.0f / 60.0f;
  double frameNs = 0.0, stepNs = 0.0;
  std::int64_t frames = 0, steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench::ReplayGame game("replays/scene_3.json");
    bench::ReplayGame twin("replays/scene_3.json");
    int loaded = 0;
    game.scene->onSceneLoaded = [&loaded](const std::string&) { ++loaded; };
    state.ResumeTiming();
    for (int done = 0; done < static_cast<int>(game.frames); ++done) {
      const int before = loaded;
      const auto t0 = Clock::now();
      game.scene->frame(kDt);
      const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
      if (loaded == before) {
        frameNs += ns;
        ++frames;
      }
      const int bare = (done + 1) * 5 / 6 - done * 5 / 6;
      const auto t1 = Clock::now();
      for (int i = 0; i < bare; ++i) twin.scene->physics().step(0.02f);
      stepNs += std::chrono::duration<double, std::nano>(Clock::now() - t1).count();
      steps += bare;
      twin.scene->frame(kDt);
    }
  }
  const double frame = frameNs / static_cast<double>(frames);
  state.counters["frame_ns"] = frame;
  state.counters["physics_step_ns"] = stepNs / static_cast<double>(steps);
  state.counters["ratio"] = frame / (stepNs / static_cast<double>(steps));
  state.counters["frames_per_s"] = 1e9 / frame;
}

// The replay climbs the third vine with one finger held from frame 1872 to 2022; the frames
// measured lie inside, so that no touch comes down or lifts in them.
void BM_Scene3ClimbingFrameAllocations(benchmark::State& state) {
  constexpr float kDt = 1.0f / 60.0f;
  long perFrame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench::ReplayGame game("replays/scene_3.json");
    for (int f = 0; f < 1880; ++f) game.scene->frame(kDt);
    state.ResumeTiming();
    bench::AllocationCount count;
    for (int f = 1880; f < 2020; ++f) game.scene->frame(kDt);
    perFrame = count.count();
  }
  // The climbing itself adds one allocation for each link the character takes for the first
  // time (the link's list of children gets its first entry: 9 here); the rest in this window (9)
  // is the second checkpoint's effect being removed by its own timed sequence.
  state.counters["allocations_in_140_climbing_frames"] = static_cast<double>(perFrame);
}

BENCHMARK(BM_Scene3FrameBesidePhysicsStep)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Scene3ClimbingFrameAllocations)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
