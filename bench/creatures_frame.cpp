// Fifty creatures awake in one headless world: plants firing at the character on their sight
// lines (their shots weak enough to land short of it), insects patrolling and taking off, frogs
// jumping. Two figures:
// - the whole frame (the twin's hook taken out) beside the raw Box2D step of the same world,
//   stepped by a twin world synced right before each of the game's steps (support/TwinWorld.h);
//   the goal is a frame of at most 1.3 raw steps ("ratio"). A 60 Hz frame holds 5/6 of a 50 Hz
//   step on average, so the frame is also given beside the raw time of the steps it holds, the
//   play scenes' yardstick ("ratio_held_steps");
// - heap allocations per frame once every shot and effect template has been used, counted by
//   the benchmarks' shared allocation counter; the goal is 0.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/data/SceneFile.h"
#include "platform/physics/Physics.h"
#include "support/AllocationCount.h"
#include "support/ReplayGame.h"
#include "support/TwinWorld.h"

namespace {

const std::string& kRoot = bench::sourceRoot();
constexpr int kPlants = 17, kInsects = 17, kFrogs = 16;

// One row of creatures a stretch of ground apart: a plant, an insect patrolling, a frog jumping.
// Every plant's sight line is a short segment across the character standing at x = 0, so that
// all of them fire; their shots are weak enough to drop at the plant.
std::string creatureScene() {
  std::string objects = R"(
    {"id": "player", "template": "Player", "transform": {"position": [0, 0.91, -1.3]},
     "components": {"RigidBody": {"bodyType": "Kinematic"}}},
    {"name": "Ground", "layer": "Ground", "transform": {"position": [200, -0.5, 0]},
     "components": {"BoxCollider": {"size": [600, 1]}}})";
  auto num = [](float v) { return std::to_string(v); };
  for (int i = 0; i < kPlants; ++i) {
    const float x = 6.0f + 10.0f * float(i);
    const std::string n = std::to_string(i);
    objects += R"(,
    {"id": "plant)" +
               n + R"(", "name": "Plant", "tag": "PlantEnemie", "transform": {"position": [)" +
               num(x) + R"(, 0.91, 0]},
     "components": {"BoxCollider": {"size": [0.8, 1.8]}, "Animator": {"controller": "Plant"},
       "PlantController": {"player": "player", "projectile": "PlantProjectile",
         "muzzleParticle": "PlantShotMuzzle", "spawnPosition": "spawn)" +
               n + R"(",
         "startSight": "sightA)" +
               n + R"(", "endSight": "sightB)" + n + R"(", "isFacingLeft": true,
         "speed": 0.05}},
     "children": [{"id": "spawn)" +
               n + R"(", "name": "Spawn", "transform": {"position": [-0.18, -0.07, 0.2]}}]},
    {"id": "sightA)" +
               n + R"(", "name": "SightA", "transform": {"position": [)" + num(-4.0f) +
               R"(, 0.9, 0]}},
    {"id": "sightB)" +
               n + R"(", "name": "SightB", "transform": {"position": [)" + num(x - 0.6f) +
               R"(, 0.9, 0]}})";
  }
  for (int i = 0; i < kInsects; ++i) {
    const float x = 8.0f + 10.0f * float(i);
    const std::string n = std::to_string(i);
    objects +=
        R"(,
    {"id": "insect)" +
        n + R"(", "template": "Insect", "transform": {"position": [)" + num(x) + R"(, 0.16, 0]},
     "components": {"InsectController": {"groundState": "insect)" +
        n + R"(.feet",
       "groundStateSize": [0.4, 0.1], "groundLayer": ["Ground"], "anim": "insect)" +
        n + R"(",
       "playerColl": "player/CapsuleCollider", "playerArmColl": "player.hand",
       "impactColl": "insect)" +
        n + R"(/BoxCollider#impact", "startPos": "a)" + n + R"(",
       "endPos": "b)" +
        n + R"(", "speed": 0.1},
       "InsectSound": {"insectController": "insect)" +
        n + R"(", "insectSound": ["insect_chirp_1", "insect_chirp_2"]}}},
    {"id": "a)" +
        n + R"(", "name": "A", "transform": {"position": [)" + num(x - 1.0f) + R"(, 0.16, 0]}},
    {"id": "b)" +
        n + R"(", "name": "B", "transform": {"position": [)" + num(x + 1.5f) + R"(, 0.16, 0]}})";
  }
  for (int i = 0; i < kFrogs; ++i) {
    const float x = 11.0f + 10.0f * float(i);
    const std::string n = std::to_string(i);
    objects += R"(,
    {"id": "frog)" +
               n + R"(", "template": "Frog", "transform": {"position": [)" + num(x) + R"(, 0, 0]},
     "components": {"FrogController": {"anim": "frog)" +
               n + R"(", "playerColl": "player/CapsuleCollider",
       "impactColl": "frog)" +
               n + R"(/BoxCollider#impact", "thrustY": 100, "jumpNum": 2}},
     "overrides": {"Voice": {"components": {"FrogSound": {"frogMovement": "frog)" +
               n + R"(",
       "frogSound": ["frog_croak_1", "frog_croak_2"]}}}}})";
  }
  return "{\"objects\": [" + objects + "]}";
}

std::unique_ptr<engine::Scene> makeWorld() {
  auto scene = std::make_unique<engine::Scene>(bench::projectSettings());
  auto loader = std::make_unique<engine::SceneFile>(std::vector<std::string>{kRoot + "/scenes"});
  loader->setSceneText("Creatures", creatureScene());
  scene->setLoader(std::move(loader));
  scene->setRunSeed(1);
  if (!scene->loadSceneNow("Creatures"))
    std::fprintf(stderr, "Creatures: %s\n", scene->lastLoadError().c_str());
  return scene;
}

constexpr float kDt = 1.0f / 60.0f;
// Long enough for every plant to have fired and every shot to have landed, several times over.
constexpr int kWarmUp = 60 * 20;

void BM_CreatureFrameBesideBox2D(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  constexpr int kFrames = 60 * 30;
  double frameNs = 0.0, box2dNs = 0.0;
  std::int64_t frames = 0, steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto game = makeWorld();
    for (int i = 0; i < kWarmUp; ++i) game->frame(kDt);
    bench::TwinWorld twin;
    twin.follow(game->physics(), game->time().fixedDeltaTime);
    state.ResumeTiming();
    for (int i = 0; i < kFrames; ++i) {
      const auto t0 = Clock::now();
      game->frame(kDt);
      const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
      const bench::TwinWorld::Times twinTimes = twin.take();
      frameNs += ns - twinTimes.hookNs;
      box2dNs += twinTimes.stepNs;
      steps += twinTimes.steps;
      ++frames;
    }
    state.PauseTiming();
    twin.stopFollowing();
    state.ResumeTiming();
  }
  state.counters["frame_us"] = frameNs / double(frames) / 1e3;
  state.counters["box2d_us"] = box2dNs / double(frames) / 1e3;
  state.counters["steps_per_frame"] = double(steps) / double(frames);
  state.counters["step_us"] = box2dNs / double(steps) / 1e3;
  state.counters["ratio"] = (frameNs / double(frames)) / (box2dNs / double(steps));  // goal <= 1.3
  state.counters["ratio_held_steps"] = frameNs / box2dNs;
}
BENCHMARK(BM_CreatureFrameBesideBox2D)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CreatureAllocationsPerFrame(benchmark::State& state) {
  constexpr int kFrames = 60 * 30;
  long long allocations = 0;
  std::int64_t frames = 0;
  long long shotsSeen = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto game = makeWorld();
    for (int i = 0; i < kWarmUp; ++i) game->frame(kDt);
    state.ResumeTiming();
    for (int i = 0; i < kFrames; ++i) {
      {
        bench::AllocationCount counter;
        game->frame(kDt);
        allocations += counter.count();
      }
      if (i % 30 == 0) {
        for (engine::SceneObject* root : game->roots())
          if (root->activeSelf() && root->name() == "PlantProjectile") ++shotsSeen;
      }
    }
    frames += kFrames;
  }
  state.counters["allocations_per_frame"] = double(allocations) / double(frames);
  // Plant shots in the air, summed over a look every half second: shows the plants do fire.
  state.counters["shots_seen"] = double(shotsSeen);
}
BENCHMARK(BM_CreatureAllocationsPerFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
