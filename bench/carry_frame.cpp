// Scene_4 (carrying, the floating trunk, the rock, the throws) played headless under its bundled
// replay, measured frame by frame through Scene::frame beside the bare physics step of a twin of
// the same world; and one throw: the projectile and its flying and impact effects created from
// their templates. Goals: a frame at most 1.3 times the bare physics step; a throw at most 0.3 ms.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/SceneFile.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"

#include "support/ReplayGame.h"

namespace {

const std::string& kRoot = bench::sourceRoot();

/// The touches of replays/scene_4.json, fed by frame number.
std::unique_ptr<engine::ScriptedInput> replayInput(int& frames) {
  auto input = std::make_unique<engine::ScriptedInput>();
  std::ifstream file(kRoot + "/replays/scene_4.json");
  const nlohmann::json doc = nlohmann::json::parse(file);
  frames = doc.at("frames").get<int>();
  for (const auto& e : doc.at("events")) {
    const std::int64_t frame = e.at("frame").get<std::int64_t>();
    for (const auto& t : e.at("touches")) {
      const int finger = t.at("finger").get<int>();
      const std::string phase = t.at("phase").get<std::string>();
      engine::Vec2 at;
      if (t.contains("position"))
        at = {t["position"][0].get<float>(), t["position"][1].get<float>()};
      if (phase == "began") input->touchDown(frame, finger, at);
      if (phase == "moved") input->touchMove(frame, finger, at);
      if (phase == "ended") input->touchUp(frame, finger);
      if (phase == "canceled") input->touchCancel(frame, finger);
    }
  }
  return input;
}

std::unique_ptr<engine::Scene> loadScene4(int& frames) {
  auto scene = std::make_unique<engine::Scene>(bench::projectSettings());
  scene->input().setSource(replayInput(frames));
  scene->input().setScreenSize(1280, 720);
  scene->setLoader(
      std::make_unique<engine::SceneFile>(std::vector<std::string>{kRoot + "/scenes"}));
  if (!scene->loadSceneNow("Scene_4"))
    std::fprintf(stderr, "Scene_4: %s\n", scene->lastLoadError().c_str());
  return scene;
}

/// Puts every body of the twin where the game's is, moving as it moves, so that the bare steps
/// work on the same world (awake, in the same contacts) rather than on one that fell asleep.
void mirrorBodies(engine::Scene& game, engine::Scene& twin) {
  std::vector<engine::RigidBody*> from = game.findObjectsOfType<engine::RigidBody>();
  std::vector<engine::RigidBody*> to = twin.findObjectsOfType<engine::RigidBody>();
  for (std::size_t i = 0; i < from.size() && i < to.size(); ++i) {
    if (from[i]->object().name() != to[i]->object().name()) break;
    to[i]->setPosition(from[i]->position());
    to[i]->setRotation(from[i]->rotation());
    to[i]->setVelocity(from[i]->velocity());
    to[i]->setAngularVelocity(from[i]->angularVelocity());
    to[i]->setGravityScale(from[i]->gravityScale());
  }
}

/// The whole replay, frame by frame, with the bare physics step of a twin timed after each frame
/// batch so that both figures see the same machine load. Before each batch of bare steps the
/// twin's bodies are set to the game's.
void BM_Scene4FrameBesidePhysicsStep(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  constexpr int kBatch = 12;
  constexpr float dt = 1.0f / 60.0f;
  double frameNs = 0.0;
  double stepNs = 0.0;
  std::int64_t frameCount = 0;
  std::int64_t stepCount = 0;
  for (auto _ : state) {
    int frames = 0;
    auto game = loadScene4(frames);
    int twinFrames = 0;
    auto twin = loadScene4(twinFrames);
    for (int done = 0; done < frames; done += kBatch) {
      const int n = std::min(kBatch, frames - done);
      const auto t0 = Clock::now();
      for (int i = 0; i < n; ++i) game->frame(dt);
      const auto tGame = Clock::now();
      mirrorBodies(*game, *twin);
      // Five physics steps every six frames of 1/60 s.
      const int steps = n * 5 / 6;
      const auto t1 = Clock::now();
      for (int i = 0; i < steps; ++i) twin->physics().step(0.02f);
      const auto t2 = Clock::now();
      frameNs += std::chrono::duration<double, std::nano>(tGame - t0).count();
      stepNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
      frameCount += n;
      stepCount += steps;
    }
    if (game->find("Player") == nullptr) state.SkipWithError("the replay lost the character");
  }
  const double perFrame = frameNs / static_cast<double>(frameCount);
  const double perStep = stepNs / static_cast<double>(stepCount);
  state.counters["frame_ns"] = perFrame;
  state.counters["physics_step_ns"] = perStep;
  state.counters["ratio"] = perFrame / perStep;  // goal: at most 1.3
}
BENCHMARK(BM_Scene4FrameBesidePhysicsStep)->Iterations(3)->Unit(benchmark::kMillisecond);

/// One throw: the projectile from its template at the hand, its flying effect made a child of
/// it, and the impact effect, as the attack and the projectile create them.
void BM_ThrowFromTemplates(benchmark::State& state) {
  int frames = 0;
  auto scene = loadScene4(frames);
  scene->advance(5);
  const engine::Vec3 at = scene->find("Player")->position();
  for (auto _ : state) {
    engine::SceneObject* shot =
        scene->instantiate(engine::TemplateRef{"PlayerProjectile"}, at, 0.0f);
    shot->getComponent<engine::RigidBody>()->setVelocity({15.0f, 0.0f});
    engine::SceneObject* flying =
        scene->instantiate(engine::TemplateRef{"ProjectileFlying"}, at, 0.0f);
    flying->setParent(shot, true);
    engine::SceneObject* impact =
        scene->instantiate(engine::TemplateRef{"ProjectileImpact"}, at, 0.0f);
    benchmark::DoNotOptimize(impact);
    state.PauseTiming();
    scene->destroy(*impact);
    scene->destroy(*shot);
    scene->advance(1);  // the destroyed objects' memory goes at the end of a frame
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ThrowFromTemplates)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
