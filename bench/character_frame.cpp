// A frame of the character's test world (tests/scenes/character/character_world.json) with the
// character running back and forth under a scripted steering finger, through Scene::frame, measured
// side by side with the bare physics step of the same world. The goal: the whole frame (gameplay,
// engine and physics) costs at most 1.3 times the bare physics step. At 60 frames a second a frame
// holds a physics step five times out of six; the run at 50 frames a second holds exactly one a
// frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

/// Physics steps in one leg of the run: 2.5 s at 4.8 units a second, from x = -2 to x = 10 and
/// back, inside the first stretch of ground.
constexpr int kStepsPerLeg = 125;
constexpr float kRunSpeed = 4.8f;

/// One steering finger on the left half: down at once, then slid right and left in turn, a leg
/// every `legFrames` frames.
class RunningFinger : public engine::InputSource {
 public:
  explicit RunningFinger(int legFrames) : legFrames_(legFrames) {}
  void poll(std::int64_t frame, std::vector<engine::InputEvent>& out) override {
    using Type = engine::InputEvent::Type;
    if (frame == 1) {
      out.push_back({Type::FingerDown, 0, {300.0f, 300.0f}});
    } else if ((frame - 2) % legFrames_ == 0) {
      const bool right = ((frame - 2) / legFrames_) % 2 == 0;
      out.push_back({Type::FingerMove, 0, {right ? 450.0f : 150.0f, 300.0f}});
    }
  }

 private:
  int legFrames_;
};

struct CharacterWorld {
  std::unique_ptr<engine::Scene> scene;

  explicit CharacterWorld(int legFrames) {
    scene = std::make_unique<engine::Scene>(bench::projectSettings());
    scene->input().setSource(std::make_unique<RunningFinger>(legFrames));
    scene->setLoader(std::make_unique<engine::SceneFile>(
        std::vector<std::string>{kRoot + "/tests/scenes/character", kRoot + "/scenes"}));
    if (!scene->loadSceneNow("character_world")) {
      // Without its world the benchmark measures nothing: stop, so ./test fails loudly.
      std::fprintf(stderr, "character_world: %s\n", scene->lastLoadError().c_str());
      std::exit(1);
    }
  }
  engine::RigidBody& body() { return *scene->find("Player")->getComponent<engine::RigidBody>(); }
};

/// Keeps a world's character running as its own physics step would, without anything else: the
/// body is given the run velocity, in legs of the same length as the scripted finger's.
class BareRun {
 public:
  explicit BareRun(CharacterWorld& world, int stepsDone)
      : physics_(world.scene->physics()), body_(world.body()), step_(stepsDone) {}
  void step() {
    const float dir = ((step_++ / kStepsPerLeg) % 2 == 0) ? 1.0f : -1.0f;
    body_.setVelocity({dir * kRunSpeed, body_.velocity().y});
    physics_.step(0.02f);
  }

 private:
  engine::Physics& physics_;
  engine::RigidBody& body_;
  int step_;
};

bool stillRunning(CharacterWorld& world) {
  return std::abs(world.body().velocity().x) > 4.0f && world.body().position().y > 0.0f;
}

/// Batches of frames of one world and batches of bare physics steps of its twin, in turn, so
/// that both figures see the same machine load. Argument: frames a second (60, or 50 for exactly
/// one physics step a frame).
void BM_FrameBesidePhysicsStep(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  constexpr int kBatch = 250;
  const int fps = static_cast<int>(state.range(0));
  const float dt = 1.0f / static_cast<float>(fps);
  const int legFrames = kStepsPerLeg * fps / 50;
  CharacterWorld game(legFrames);
  CharacterWorld bare(legFrames);
  game.scene->advance(fps, dt);  // one second: the run is under way
  bare.scene->advance(fps, dt);
  BareRun bareRun(bare, 50);

  double frameNs = 0.0;
  double stepNs = 0.0;
  std::int64_t batches = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kBatch; ++i) game.scene->frame(dt);
    const auto t1 = Clock::now();
    for (int i = 0; i < kBatch; ++i) bareRun.step();
    const auto t2 = Clock::now();
    frameNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    stepNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    ++batches;
  }
  if (!stillRunning(game) || !stillRunning(bare)) {
    state.SkipWithError("a character left its stretch of ground");
    return;
  }
  const double n = static_cast<double>(batches) * kBatch;
  state.counters["frame_ns"] = frameNs / n;
  state.counters["physics_step_ns"] = stepNs / n;
  state.counters["ratio"] = frameNs / stepNs;  // goal: at most 1.3
}

BENCHMARK(BM_FrameBesidePhysicsStep)->Arg(60)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
