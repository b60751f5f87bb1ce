// Headless frames of Scene_6 (platforms, the elevator, trees) and Scene_7 (craters, the turtle,
// the cave content) played by their bundled replays, measured side by side with the bare Box2D
// step of the same scene. The goal: a whole frame (gameplay, engine and physics) costs at most
// 1.3 times the bare physics step. The frames and the bare steps are timed in turns, in batches,
// so that both figures see the same machine load: one world plays the replay through Scene::frame
// (timed), its twin plays it too, untimed, and between its frames takes the timed bare steps.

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
    ReplayWorld game(replay);
    ReplayWorld twin(replay);
    int loaded = 0;
    game.scene->onSceneLoaded = [&loaded](const std::string&) { ++loaded; };
    state.ResumeTiming();
    for (int done = 0; done < game.frames; done += kBatch) {
      const int n = std::min(kBatch, game.frames - done);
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
