// The per-frame cost of the game's Animators alone: a scene holding the character's rig under the
// shipped "Player" controller and props under "LavaGlow", "WaterWave" and "GoalOpen" (as a play
// scene holds them), with nothing else in it, advanced frame by frame. The character walks a
// cycle of states the way play does: long stretches in one state (Idle, Run) with the speed
// parameter set every frame, a jump now and then that leaves by exit time. The figure is the
// time of one frame of every Animator ("frame_us").
//   taskset -c 2 ./build/release/bench/bench_animator_frame

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/AnimatorControllerFile.h"
#include "platform/render/SpriteRenderer.h"

namespace {

const std::string kRoot = LIANA_SOURCE_DIR;

void loadController(const std::string& name) {
  engine::AnimatorController c;
  std::string error;
  if (!engine::loadAnimatorController(kRoot + "/scenes/animators/" + name + ".json", name, c,
                                      error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
  engine::AnimatorLibrary::global().add(std::move(c));
}

engine::SceneObject& sprite(engine::Scene& scene, const char* name, engine::SceneObject* parent) {
  engine::SceneObject& o = scene.createObject(name, parent);
  o.addComponent<engine::SpriteRenderer>();
  return o;
}

struct AnimatedScene {
  engine::Scene scene;
  engine::Animator* player = nullptr;

  AnimatedScene() {
    for (const char* name : {"Player", "LavaGlow", "WaterWave", "GoalOpen"}) loadController(name);
    scene.build([&] {
      engine::SceneObject& hero = scene.createObject("Player");
      for (const char* part : {"Body", "Head", "ArmL", "LegR", "LegL"}) sprite(scene, part, &hero);
      sprite(scene, "ArmR2", &sprite(scene, "ArmR1", &hero));
      player = &hero.addComponent<engine::Animator>();
      player->controller = {"Player"};
      for (const char* prop : {"LavaGlow", "LavaGlow", "WaterWave", "GoalOpen"})
        sprite(scene, prop, nullptr).addComponent<engine::Animator>().controller = {prop};
    });
  }

  // The character's parameters as play sets them at frame `n` of a 10 s cycle: idle, a run,
  // a jump that lands, idle again.
  void steer(int n) {
    const int t = n % 600;
    player->setFloat("speed", t >= 120 && t < 360 ? 80.0f : 0.0f);
    player->setBool("ground", !(t >= 400 && t < 430));
  }
};

void BM_AnimatorFrame(benchmark::State& state) {
  AnimatedScene s;
  int n = 0;
  for (; n < 600; ++n) {  // one cycle to settle every state's first entry
    s.steer(n);
    s.scene.advance(1);
  }
  double ns = 0.0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    s.steer(n++);
    const auto t0 = std::chrono::steady_clock::now();
    s.scene.advance(1);
    ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    ++frames;
  }
  state.counters["frame_us"] = ns / 1000.0 / static_cast<double>(frames);
}
BENCHMARK(BM_AnimatorFrame)->Iterations(60000);

}  // namespace

BENCHMARK_MAIN();
