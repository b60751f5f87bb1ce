// Drawing scrolling waterfalls at 1280x720 and 2400x1080 off-screen: a forest backdrop colour, two
// waterfalls of the game's art (1.2 x 4 units, their texture twice along the height) and one tall
// one (3 x 9), their materials' texture offsets moving every frame as a waterfall's do at 0.8
// texture lengths a second. Drawn as pieces of one tile's look ("pieces:1") or from a look made
// for the whole scrolled picture ("pieces:0"), on the off-screen path and on the texture path of
// SDL's software renderer. Counters: looks made per frame, and the looks held. The elevator's two
// ropes (0.08 x 7.4 units, their texture scrolling the opposite ways) are measured the same way.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlVideo.h"
#include "support/Drawing.h"

namespace {

using namespace engine;

const std::string kSource = LIANA_SOURCE_DIR;

struct Falls {
  Scene scene;
  std::unique_ptr<SdlVideo> video;
  std::unique_ptr<SdlRenderer> renderer;
  std::vector<SpriteRenderer*> falls;

  Falls(int width, int height, SdlRenderer::DrawPath path, bool pieces, bool ropes) {
    video = bench::openOffscreenVideo(width, height);
    renderer = std::make_unique<SdlRenderer>(*video, scene.log(), kSource + "/assets");
    renderer->setDrawPath(path);
    renderer->setTiledInPieces(pieces);
    scene.input().setScreenSize(width, height);
    scene.build([&] {
      SceneObject& cam = scene.createObject("Main Camera");
      cam.setTag("MainCamera");
      cam.setPosition({0.0f, 0.0f, -10.0f});
      cam.addComponent<Camera>().backgroundColor = {60, 110, 90, 255};
      if (ropes) {
        add("elevator_rope", {-0.75f, 0.5f, 0.6f}, {0.08f, 7.4f}, {1.0f, 1.0f});
        add("elevator_rope", {0.75f, 0.5f, 0.6f}, {0.08f, 7.4f}, {1.0f, 1.0f});
        return;
      }
      add("waterfall", {-5.0f, 0.0f, 4.0f}, {1.2f, 4.0f}, {1.0f, 2.0f});
      add("waterfall", {5.0f, 1.0f, 4.0f}, {1.2f, 4.0f}, {1.0f, 2.0f});
      add("waterfall", {0.0f, 0.0f, 4.5f}, {3.0f, 9.0f}, {1.0f, 4.5f});
    });
  }

  void add(const char* sprite, Vec3 at, Vec2 size, Vec2 tiling) {
    SceneObject& o = scene.createObject(sprite);
    o.setPosition(at);
    auto& r = o.addComponent<SpriteRenderer>();
    r.size = size;
    r.sprite.name = sprite;
    r.sortingOrder = -7;
    r.material().textureScale = tiling;
    falls.push_back(&r);
  }

  // The offsets a waterfall sets at frame `frame` of a 60 frames a second clock.
  void scroll(int frame) {
    for (std::size_t i = 0; i < falls.size(); ++i)
      falls[i]->material().textureOffset = {
          0.0f, frame / 60.0f * (0.8f + 0.1f * i) * (i % 2 == 0 ? 1.0f : -1.0f)};
  }
};

// Arguments: pieces (0 or 1), path (0 off-screen, 1 software textures), screen width, height.
void scrolling(benchmark::State& state, bool ropes) {
  const bool pieces = state.range(0) != 0;
  const auto path =
      state.range(1) == 0 ? SdlRenderer::DrawPath::Direct : SdlRenderer::DrawPath::BakedTextures;
  Falls f(static_cast<int>(state.range(2)), static_cast<int>(state.range(3)), path, pieces, ropes);
  int frame = 0;
  f.scroll(frame);
  f.renderer->draw(f.scene);  // the still picture's looks made before timing
  const std::size_t madeBefore = f.renderer->baked().made();
  for (auto _ : state) {
    f.scroll(++frame);
    f.renderer->draw(f.scene);
    f.video->present();
  }
  const std::size_t made = f.renderer->baked().made() - madeBefore;
  state.counters["looks_per_frame"] = static_cast<double>(made) / std::max(1, frame);
  state.counters["looks_held"] = static_cast<double>(f.renderer->baked().count());
  state.counters["held_MB"] = static_cast<double>(f.renderer->baked().bytes()) / (1 << 20);
}

void BM_ScrollingWaterfalls(benchmark::State& state) {
  scrolling(state, false);
}
BENCHMARK(BM_ScrollingWaterfalls)
    ->ArgsProduct({{0, 1}, {0, 1}, {1280}, {720}})
    ->ArgsProduct({{0, 1}, {0}, {2400}, {1080}})
    ->ArgNames({"pieces", "path", "w", "h"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

void BM_ScrollingElevatorRopes(benchmark::State& state) {
  scrolling(state, true);
}
BENCHMARK(BM_ScrollingElevatorRopes)
    ->ArgsProduct({{0, 1}, {0}, {1280}, {720}})
    ->ArgNames({"pieces", "path", "w", "h"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
