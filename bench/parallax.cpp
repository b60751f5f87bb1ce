// The parallax background's share of a frame, and what its tile recycling allocates.
//
// Scene 1 with its art at 1280x720, the camera panning to and fro across 60 units so the three
// rows drift and recycle every few frames: the whole frame (update and drawing) with the
// background and, side by side, with its root switched off. Goal: the three rows with their
// tiles cost at most 0.5 ms of the frame (the difference of the two).
//
// Then the background's own step alone, on a scene holding only a camera and the rows, with
// every heap allocation counted while the camera sweeps through many recycles. Goal: 0
// allocations a frame.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/ProjectSettingsFile.h"
#include "platform/data/SceneFile.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlVideo.h"
#include "presentation/Camera2DFollow.h"
#include "presentation/ScrollParallax.h"
#include "support/AllocationCount.h"
#include "support/Drawing.h"

namespace {

using namespace engine;

const std::string kSource = LIANA_SOURCE_DIR;

/// The camera to and fro across 60 units from where it started, a full sweep every 1200 frames.
struct Pan {
  Vec3 start;
  int frame = 0;
  Vec3 next() {
    const float phase = static_cast<float>(frame++ % 1200) / 600.0f;
    const float along = phase < 1.0f ? phase : 2.0f - phase;
    return {start.x + 60.0f * along, start.y, start.z};
  }
};

// Argument: 1 with the background, 0 with its root switched off.
void BM_Scene1Frame(benchmark::State& state) {
  const bool withBackground = state.range(0) != 0;
  auto video = bench::openOffscreenVideo(1280, 720);
  auto scene = bench::loadShippedScene("Scene_1", 1280, 720);
  SdlRenderer renderer(*video, scene->log(), kSource + "/assets");
  scene->advance(150);
  Camera* camera = scene->mainCamera();
  camera->object().getComponent<game::Camera2DFollow>()->setEnabled(false);
  auto* parallax = scene->findObjectOfType<game::ScrollParallax>();
  parallax->object().setActive(withBackground);
  Pan pan{camera->object().position()};
  renderer.draw(*scene);
  for (auto _ : state) {
    camera->object().setPosition(pan.next());
    scene->advance(1);
    renderer.draw(*scene);
    video->present();
  }
  state.counters["sprites"] = renderer.stats().sprites;
}
BENCHMARK(BM_Scene1Frame)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("background")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// A camera and three rows of six 10-unit tiles, as the play scenes carry them.
std::unique_ptr<Scene> rowsOnly() {
  auto scene = std::make_unique<Scene>();
  scene->input().setScreenSize(1280, 720);
  scene->build([&] {
    SceneObject& cam = scene->createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.setPosition({0.0f, 3.0f, -10.0f});
    cam.addComponent<Camera>();
    SceneObject& root = scene->createObject("Parallax");
    auto& p = root.addComponent<game::ScrollParallax>();
    p.backgroundSize = 10.0f;
    p.parallaxSpeed = 0.5f;
    p.layer_OneSpeed = 0.35f;
    p.layer_TwoSpeed = 0.2f;
    std::vector<Ref<SceneObject>>* rows[] = {&p.layers_one, &p.layers_two, &p.layers_three};
    for (int r = 0; r < 3; ++r) {
      for (int k = 0; k < 6; ++k) {
        SceneObject& tile = scene->createObject("Tile");
        tile.setParent(&root, false);
        tile.setPosition({-29.0f + 10.0f * k, 1.0f, 9.5f - r});
        tile.addComponent<SpriteRenderer>().size = {10.0f, 8.0f};
        rows[r]->push_back(&tile);
      }
    }
    p.layer_OnePosZ = 9.5f;
    p.layer_TwoPosZ = 8.5f;
    p.layer_TrheePosZ = 7.5f;
  });
  scene->advance(1);
  return scene;
}

void BM_ParallaxStep(benchmark::State& state) {
  auto scene = rowsOnly();
  Camera* camera = scene->mainCamera();
  auto* parallax = scene->findObjectOfType<game::ScrollParallax>();
  Pan pan{camera->object().position()};
  int recycles = 0;
  long frames = 0;
  long allocations = 0;
  for (auto _ : state) {
    camera->object().setPosition(pan.next());
    const int left = parallax->leftTile(2);
    {
      bench::AllocationCount count;
      parallax->onFrame();
      allocations += count.count();
    }
    if (parallax->leftTile(2) != left) ++recycles;
    ++frames;
  }
  state.counters["recycles"] = recycles;
  state.counters["allocations_per_frame"] =
      frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_ParallaxStep)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

}  // namespace

BENCHMARK_MAIN();
