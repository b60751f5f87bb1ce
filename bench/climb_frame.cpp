// Scene_3 played by its bundled replay: a frame through Scene::frame beside the bare Box2D step
// of a twin world fed the same replay (ratio; the goal is 1.3), the frames a second without
// drawing (goal: 5000), and the heap allocations of the frames in which the character climbs
// the third vine (goal: none).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/data/ProjectSettingsFile.h"
#include "platform/data/SceneFile.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "support/AllocationCount.h"

namespace {

const std::string kRoot = std::filesystem::path(__FILE__).parent_path().parent_path().string();

/// The touches of a replay file (docs/replay-format.md), by frame.
class ReplayTouches : public engine::InputSource {
 public:
  explicit ReplayTouches(const std::string& path) {
    std::ifstream in(path);
    const nlohmann::json doc = nlohmann::json::parse(in);
    scene_ = doc.at("scene").get<std::string>();
    frames_ = doc.at("frames").get<int>();
    using Type = engine::InputEvent::Type;
    for (const auto& e : doc.at("events")) {
      auto& list = events_[e.at("frame").get<std::int64_t>()];
      for (const auto& t : e.at("touches")) {
        engine::InputEvent ev;
        const std::string phase = t.at("phase");
        ev.type = phase == "began"   ? Type::FingerDown
                  : phase == "moved" ? Type::FingerMove
                                     : Type::FingerUp;
        ev.finger = t.at("finger");
        if (t.contains("position")) {
          ev.position = {t["position"][0].get<float>(), t["position"][1].get<float>()};
        } else {
          ev.hasPosition = false;
        }
        list.push_back(ev);
      }
    }
  }
  void poll(std::int64_t frame, std::vector<engine::InputEvent>& out) override {
    auto it = events_.find(frame);
    if (it != events_.end()) out.insert(out.end(), it->second.begin(), it->second.end());
  }
  const std::string& scene() const { return scene_; }
  int frames() const { return frames_; }

 private:
  std::string scene_;
  int frames_ = 0;
  std::map<std::int64_t, std::vector<engine::InputEvent>> events_;
};

struct ReplayWorld {
  std::unique_ptr<engine::Scene> scene;
  int frames = 0;

  explicit ReplayWorld(const std::string& replay) {
    engine::ProjectSettings settings;
    std::string error;
    if (!engine::loadProjectSettings(kRoot + "/scenes/project.json", settings, error))
      std::fprintf(stderr, "%s\n", error.c_str());
    scene = std::make_unique<engine::Scene>(settings);
    auto touches = std::make_unique<ReplayTouches>(kRoot + "/" + replay);
    const std::string first = touches->scene();
    frames = touches->frames();
    scene->input().setSource(std::move(touches));
    scene->input().setScreenSize(1280, 720);
    scene->random().setSeed(1);
    scene->setLoader(
        std::make_unique<engine::SceneFile>(std::vector<std::string>{kRoot + "/scenes"}));
    if (!scene->loadSceneNow(first))
      std::fprintf(stderr, "%s: %s\n", first.c_str(), scene->lastLoadError().c_str());
  }
};

void BM_Scene3FrameBesidePhysicsStep(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  constexpr float kDt = 1.0f / 60.0f;
  double frameNs = 0.0, stepNs = 0.0;
  std::int64_t frames = 0, steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ReplayWorld game("replays/scene_3.json");
    ReplayWorld twin("replays/scene_3.json");
    int loaded = 0;
    game.scene->onSceneLoaded = [&loaded](const std::string&) { ++loaded; };
    state.ResumeTiming();
    for (int done = 0; done < game.frames; ++done) {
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
    ReplayWorld game("replays/scene_3.json");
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
