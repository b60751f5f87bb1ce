// One frame of a busy scene through Scene::frame at 1/60 s: 1,000 objects with three components
// each (cheap per-frame and per-step work) and 100 sequences waiting on timers. The physics world
// is part of the scene but holds no bodies.

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/Scene.h"

namespace {

class Drifter : public engine::Component {
 public:
  engine::Vec2 velocity{0.5f, -0.25f};
  void onFrame() override {
    float dt = scene().time().deltaTime;
    engine::Vec3 p = object().localPosition();
    object().setLocalPosition({p.x + velocity.x * dt, p.y + velocity.y * dt, p.z});
  }
};

class Spinner : public engine::Component {
 public:
  float speed = 90.0f;
  void onPhysicsStep() override {
    object().setLocalRotation(object().localRotation() + speed * scene().time().deltaTime);
  }
};

class Gauge : public engine::Component {
 public:
  float level = 0.0f;
  void onFrame() override {
    level += scene().time().deltaTime;
    if (level > 10.0f) level = 0.0f;
  }
  void onAfterFrame() override { benchmark::DoNotOptimize(level); }
};

engine::Sequence blink(int* count, float period) {
  for (;;) {
    co_await engine::wait(period);
    ++*count;
  }
}

struct BusyScene {
  engine::Scene scene;
  int blinks = 0;

  BusyScene() {
    for (int i = 0; i < 1000; ++i) {
      auto& o = scene.createObject("Object");
      o.setLocalPosition({static_cast<float>(i % 40), static_cast<float>(i / 40), 0.0f});
      o.addComponent<Drifter>();
      o.addComponent<Spinner>();
      auto& gauge = o.addComponent<Gauge>();
      if (i % 10 == 0)
        gauge.startSequence(blink(&blinks, 0.25f + 0.01f * static_cast<float>(i % 7)));
    }
    scene.advance(2);  // every component started
  }
};

void BM_EngineFrame(benchmark::State& state) {
  BusyScene busy;
  for (auto _ : state) busy.scene.frame(1.0f / 60.0f);
  state.counters["blinks"] = busy.blinks;
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

// The same frame with nothing in the scene: the loop's fixed cost (input, physics world step).
void BM_EmptyFrame(benchmark::State& state) {
  engine::Scene scene;
  for (auto _ : state) scene.frame(1.0f / 60.0f);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
