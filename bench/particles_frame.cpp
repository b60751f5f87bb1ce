// Frames of a scene whose work is particle effects, through Scene::frame at 1/60 s: 40 looping
// effects emitting 10 particles a second that live 1 s (about 10 alive each), and 200 stopped
// effects with nothing left alive (the dust, splash and bubble effects a scene keeps ready).

#include <benchmark/benchmark.h>

#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/render/ParticleEffect.h"

namespace {

struct EffectsScene {
  engine::Scene scene;
  explicit EffectsScene(int playing, int stopped) {
    scene.random().setSeed(7);
    scene.build([&] {
      for (int i = 0; i < playing + stopped; ++i) {
        auto& o = scene.createObject("Effect");
        o.setPosition({static_cast<float>(i % 20), static_cast<float>(i / 20), 0.0f});
        auto& fx = o.addComponent<engine::ParticleEffect>();
        fx.emissionRate = 10.0f;
        fx.lifetime = 1.0f;
        fx.startSpeed = 1.0f;
        fx.gravityModifier = 0.5f;
        fx.playOnAwake = i < playing;
      }
    });
    scene.advance(120);  // every playing effect at its steady count
  }
};

void BM_ParticleFrame(benchmark::State& state) {
  EffectsScene s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) s.scene.frame(1.0f / 60.0f);
  state.SetLabel(std::to_string(state.range(0)) + " playing, " + std::to_string(state.range(1)) +
                 " stopped");
}
BENCHMARK(BM_ParticleFrame)->Args({40, 0})->Args({0, 200})->Args({40, 200});

}  // namespace

BENCHMARK_MAIN();
