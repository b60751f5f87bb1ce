// Drawing one frame of a game-like scene off-screen at 1280x720 with SDL's software renderer
// (the headless path): a sky, two screen-wide background layers, about 200 sprite renderers
// (PNG sprites, some turned or mirrored, flat rectangles, circles and capsules with outlines),
// three textured vines, a particle effect and a light vignette. Goal: at most 4 ms a frame.
// The bare clear-and-present of the same target is measured beside it.
//
// Then every play scene with its SVG art, drawn while the camera pans along the scene (the
// parallax rows drifting and recycling, the clips running; the stretch drawn once before timing,
// so the sprites' looks are made): at 1280x720 (goal for the busiest:
// at most 4 ms) and on a 2400x1080 phone (at most 8 ms); and scene 1 loaded and drawn once from
// empty caches, so every sprite is rasterised (goal: under 100 ms). And scene 1 beside
// thousands of renderers far off screen: drawing costs the same with them as without.

#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/data/ProjectSettingsFile.h"
#include "platform/data/SceneFile.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Vignette.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlVideo.h"
#include "presentation/Camera2DFollow.h"
#include "support/Drawing.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// A sprite of our own: a rounded blob with a soft edge (alpha) or an opaque picture.
void writeSprite(const fs::path& path, int w, int h, Color color, bool alpha) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < h; ++y) {
    auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < w; ++x) {
      float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
      float d = std::sqrt(dx * dx + dy * dy);
      float shade = 0.75f + 0.25f * std::sin(x * 0.3f) * std::cos(y * 0.2f);
      std::uint8_t* p = row + x * 4;
      p[0] = static_cast<std::uint8_t>(color.r * shade);
      p[1] = static_cast<std::uint8_t>(color.g * shade);
      p[2] = static_cast<std::uint8_t>(color.b * shade);
      p[3] = alpha ? static_cast<std::uint8_t>(255 * clamp01((0.5f - d) * 12.0f)) : 255;
    }
  }
  IMG_SavePNG(s, path.string().c_str());
  SDL_FreeSurface(s);
}

struct RenderScene {
  fs::path assets;
  Scene scene;
  std::unique_ptr<SdlVideo> video;
  std::unique_ptr<SdlRenderer> renderer;
  int sprites = 0;

  RenderScene() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    assets = fs::temp_directory_path() / ("liana_bench_render_" + std::to_string(::getpid()));
    fs::create_directories(assets);
    writeSprite(assets / "tree.png", 128, 192, {60, 140, 70, 255}, true);
    writeSprite(assets / "rock.png", 96, 64, {130, 120, 110, 255}, true);
    writeSprite(assets / "leaf.png", 32, 32, {90, 180, 60, 255}, true);
    writeSprite(assets / "far_hills.png", 512, 256, {70, 100, 130, 255}, false);
    writeSprite(assets / "vine.png", 64, 16, {80, 120, 40, 255}, false);

    std::string error;
    VideoOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.offscreen = true;
    video = SdlVideo::open(options, error);
    if (!video) {
      std::fprintf(stderr, "no off-screen video: %s\n", error.c_str());
      std::exit(1);
    }
    renderer = std::make_unique<SdlRenderer>(*video, scene.log(), assets.string());
    scene.input().setScreenSize(kWidth, kHeight);
    scene.setRunSeed(7);
    scene.build([&] { fill(); });
    scene.advance(30);  // particles out, trails filled
  }

  ~RenderScene() {
    renderer.reset();
    video.reset();
    std::error_code ec;
    fs::remove_all(assets, ec);
  }

  SpriteRenderer& sprite(const char* name, Vec3 at, Vec2 size, Color color, int order) {
    SceneObject& o = scene.createObject(name);
    o.setPosition(at);
    auto& r = o.addComponent<SpriteRenderer>();
    r.size = size;
    r.color = color;
    r.sortingOrder = order;
    ++sprites;
    return r;
  }

  void fill() {
    Random& rnd = scene.random();
    SceneObject& cam = scene.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.setPosition({0.0f, 0.0f, -10.0f});
    cam.addComponent<Camera>();
    cam.addComponent<Vignette>().setIntensity(0.3f);

    // Two background layers as wide as the picture.
    sprite("Hills", {0.0f, 0.5f, 5.0f}, {18.0f, 6.0f}, {255, 255, 255, 255}, -10).sprite.name =
        "far_hills";
    sprite("Mist", {0.0f, -1.0f, 4.0f}, {18.0f, 4.0f}, {255, 255, 255, 90}, -9).sprite.name =
        "far_hills";
    // Ground tiles with outlines.
    for (int i = 0; i < 20; ++i)
      sprite("Ground", {-9.5f + i, -4.5f, 0.0f}, {1.0f, 1.0f}, {90, 140, 60, 255}, 0)
          .outlineColor = {40, 60, 30, 255};
    // Trees and rocks, some mirrored, some turned.
    for (int i = 0; i < 60; ++i) {
      bool tree = i % 2 == 0;
      auto& s = sprite(tree ? "Tree" : "Rock",
                       {rnd.range(-9.0f, 9.0f), rnd.range(-3.5f, 3.0f), rnd.range(-1.0f, 2.0f)},
                       tree ? Vec2{1.5f, 2.2f} : Vec2{1.2f, 0.8f}, {255, 255, 255, 255}, 1);
      s.sprite.name = tree ? "tree" : "rock";
      if (i % 3 == 0) s.object().setLocalScale({-1.0f, 1.0f, 1.0f});
      if (i % 5 == 0) s.object().setRotation(rnd.range(-30.0f, 30.0f));
    }
    // Leaves and small pickups.
    for (int i = 0; i < 40; ++i) {
      auto& s = sprite("Leaf", {rnd.range(-9.0f, 9.0f), rnd.range(-4.0f, 4.0f), 0.0f}, {0.4f, 0.4f},
                       {255, 255, 255, 255}, 2);
      s.sprite.name = "leaf";
    }
    // Flat shapes: creatures, the character, crates.
    for (int i = 0; i < 60; ++i) {
      auto& s = sprite("Shape", {rnd.range(-9.0f, 9.0f), rnd.range(-4.0f, 4.0f), 0.0f},
                       {rnd.range(0.4f, 1.4f), rnd.range(0.4f, 1.8f)},
                       Color::fromFloat(rnd.range(0.2f, 1.0f), rnd.range(0.2f, 1.0f),
                                        rnd.range(0.2f, 1.0f), i % 4 == 0 ? 0.7f : 1.0f),
                       3);
      s.drawShape = static_cast<DrawShape>(i % 3);
      s.outlineColor = {20, 20, 30, 255};
      if (i % 6 == 0) s.object().setRotation(rnd.range(0.0f, 90.0f));
    }
    // Three vines of 30 points, textured and tiled.
    Material vine;
    vine.name = "bench vine";
    vine.texture.name = "vine";
    vine.textureScale = {6.0f, 1.0f};
    MaterialLibrary::global().add(vine);
    for (int v = 0; v < 3; ++v) {
      SceneObject& o = scene.createObject("Vine");
      auto& line = o.addComponent<LineRenderer>();
      for (int k = 0; k < 30; ++k)
        line.positions.push_back(
            {-6.0f + 6.0f * v + 0.3f * std::sin(k * 0.4f), 4.5f - 0.2f * k, 0.0f});
      line.startWidth = line.endWidth = 0.25f;
      line.sortingOrder = 2;
      line.setSharedMaterial(MaterialAsset{"bench vine"});
    }
    // A dust effect.
    SceneObject& dust = scene.createObject("Dust");
    dust.setPosition({2.0f, -3.5f, -0.5f});
    auto& effect = dust.addComponent<ParticleEffect>();
    effect.emissionRate = 120.0f;
    effect.lifetime = 0.5f;
    effect.startSpeed = 2.0f;
    effect.startSize = 0.3f;
    effect.startColor = {200, 180, 150, 200};
    effect.sortingOrder = 4;
  }
};

RenderScene& shared() {
  static RenderScene scene;
  return scene;
}

void BM_DrawFrame(benchmark::State& state) {
  RenderScene& s = shared();
  for (auto _ : state) {
    s.renderer->draw(s.scene);
    s.video->present();
  }
  const auto& st = s.renderer->stats();
  state.counters["renderers"] = s.sprites;
  state.counters["png"] = st.sprites;
  state.counters["shapes"] = st.shapes;
  state.counters["lines"] = st.lines;
  state.counters["particles"] = st.particles;
  state.counters["baked_looks"] = static_cast<double>(s.renderer->baked().count());
}
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DrawFrameWithOverlay(benchmark::State& state) {
  RenderScene& s = shared();
  s.renderer->setDebugOverlay(true);
  for (auto _ : state) {
    s.renderer->draw(s.scene);
    s.video->present();
  }
  s.renderer->setDebugOverlay(false);
}
BENCHMARK(BM_DrawFrameWithOverlay)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The same frame while a scene fade ramps the vignette, its intensity changing every frame.
void BM_DrawFrameDuringAFade(benchmark::State& state) {
  RenderScene& s = shared();
  Vignette* vignette = s.scene.findObjectOfType<Vignette>();
  int step = 0;
  for (auto _ : state) {
    vignette->setIntensity(static_cast<float>(step++ % 51) / 50.0f);
    s.renderer->draw(s.scene);
    s.video->present();
  }
  vignette->setIntensity(0.3f);
}
BENCHMARK(BM_DrawFrameDuringAFade)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The floor: clearing the same off-screen target and presenting it.
void BM_ClearAndPresent(benchmark::State& state) {
  RenderScene& s = shared();
  SDL_Renderer* r = s.video->renderer();
  for (auto _ : state) {
    SDL_SetRenderDrawColor(r, 40, 60, 90, 255);
    SDL_RenderClear(r);
    s.video->present();
  }
}
BENCHMARK(BM_ClearAndPresent)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// ---- the game's scene 1 with its art ----

const std::string kSource = LIANA_SOURCE_DIR;

// Arguments: scene number, screen width, screen height.
void BM_DrawPlaySceneArt(benchmark::State& state) {
  const int w = static_cast<int>(state.range(1)), h = static_cast<int>(state.range(2));
  auto video = bench::openOffscreenVideo(w, h);
  auto scene = bench::loadShippedScene("Scene_" + std::to_string(state.range(0)), w, h);
  SdlRenderer renderer(*video, scene->log(), kSource + "/assets");
  scene->advance(150);  // faded in, the hint shown, the clips running
  // The camera pans to and fro across 60 units of the scene instead of following the character,
  // so every part of the scene and the background's recycling are drawn.
  Camera* camera = scene->mainCamera();
  if (auto* follow = camera->object().getComponent<game::Camera2DFollow>())
    follow->setEnabled(false);
  const Vec3 start = camera->object().position();
  int frame = 0;
  auto panned = [&] {
    const float phase = static_cast<float>(frame++ % 1200) / 600.0f;  // 0 to 2
    const float along = phase < 1.0f ? phase : 2.0f - phase;
    return Vec3{start.x + 60.0f * along, start.y, start.z};
  };
  // The pan's stretch drawn once beforehand, a unit at a time, so the looks of everything it
  // shows are made and the timing is of the frames a player sees, not of first rasterisations.
  for (int i = 0; i <= 60; ++i) {
    camera->object().setPosition({start.x + static_cast<float>(i), start.y, start.z});
    scene->advance(1);
    renderer.draw(*scene);
  }
  for (auto _ : state) {
    state.PauseTiming();
    camera->object().setPosition(panned());
    scene->advance(1);  // the clips move the figure, the water and the lava every frame
    state.ResumeTiming();
    renderer.draw(*scene);
    video->present();
  }
  const auto& st = renderer.stats();
  state.counters["svg"] = st.sprites;
  state.counters["shapes"] = st.shapes;
  state.counters["baked_looks"] = static_cast<double>(renderer.baked().count());
  state.counters["baked_MB"] = static_cast<double>(renderer.baked().bytes()) / (1 << 20);
}
BENCHMARK(BM_DrawPlaySceneArt)
    ->ArgsProduct({bench::playSceneNumbers(), {1280}, {720}})
    ->ArgsProduct({bench::playSceneNumbers(), {2400}, {1080}})
    ->ArgNames({"scene", "w", "h"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.3);

// Scene 1 at 1280x720 with `range(0)` more sprite renderers and `range(0) / 50` particle effects
// far off screen (a level much larger than the view): the drawing cost should not grow with
// them, as nothing of them is drawn.
void BM_DrawScene1BesideOffScreenContent(benchmark::State& state) {
  const int extra = static_cast<int>(state.range(0));
  auto video = bench::openOffscreenVideo(1280, 720);
  auto scene = bench::loadShippedScene("Scene_1", 1280, 720);
  scene->build([&] {
    SceneObject& far = scene->createObject("FarContent");
    far.setPosition({5000.0f, 0.0f, 0.0f});
    for (int i = 0; i < extra; ++i) {
      SceneObject& o = scene->createObject("Far", &far);
      o.setLocalPosition({static_cast<float>(i % 100) * 2.0f, static_cast<float>(i / 100), 0.0f});
      auto& sprite = o.addComponent<SpriteRenderer>();
      sprite.size = {1.0f, 1.0f};
      if (i % 50 == 0) o.addComponent<ParticleEffect>().emissionRate = 20.0f;
    }
  });
  SdlRenderer renderer(*video, scene->log(), kSource + "/assets");
  scene->advance(150);
  renderer.draw(*scene);
  for (auto _ : state) {
    state.PauseTiming();
    scene->advance(1);
    state.ResumeTiming();
    renderer.draw(*scene);
    video->present();
  }
  state.counters["off_screen"] = extra;
  state.counters["culled"] = renderer.stats().culled;
}
BENCHMARK(BM_DrawScene1BesideOffScreenContent)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// Loading scene 1 and drawing its first frame with empty caches: every sprite in view is
// rasterised from its SVG source.
void BM_LoadScene1WithFirstRasterisation(benchmark::State& state) {
  auto video = bench::openOffscreenVideo(1280, 720);
  for (auto _ : state) {
    auto scene = bench::loadShippedScene("Scene_1", 1280, 720);
    SdlRenderer renderer(*video, scene->log(), kSource + "/assets");
    scene->advance(1);
    renderer.draw(*scene);
    benchmark::DoNotOptimize(renderer.stats().sprites);
  }
}
BENCHMARK(BM_LoadScene1WithFirstRasterisation)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
