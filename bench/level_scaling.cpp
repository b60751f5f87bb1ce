// How the cost of a level grows with its content. A level is made of 1, 4, 16, 64 or 256 copies
// of Scene_1's content side by side (copy 0 is the whole scene with its character, cameras and
// handler; every further copy repeats the level's own objects, its ground, zones, triggers, pool
// and backdrop, 90 units further right each time). For each size: the headless frame, the scene
// load and the teardown (a switch to an empty scene, and the end of the whole world), each per
// copy. The goal: the cost per copy at 256 copies within 1.2 times that at 16, and a load of
// about 760 objects under one frame (16.7 ms).
//
// The figures are the best pass of those run: on a shared machine, give it time for several passes
// of the largest level (--benchmark_min_time=3).
//
// Beside it, the bare Box2D step of 1,280 static boxes with a few dynamic boxes resting on them
// (one of them, the character, kept awake), the static boxes once each on a body of its own and
// once sharing bodies of 64.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/data/SceneFile.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CircleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/SpriteRenderer.h"

#include "support/ReplayGame.h"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

const std::string& kRoot = bench::sourceRoot();
constexpr float kCopyWidth = 90.0f;
constexpr float kDt = 1.0f / 60.0f;

// Objects of the scene that exist once (the character, its cameras, the flow): only copy 0 has
// them; the copies' references to them stay as they are.
const std::set<std::string> kOnce = {"camera",     "uiCamera", "gm",           "handler", "overlay",
                                     "checkpoint", "player",   "Instructions", "hint"};

bool isOnce(const json& o) {
  return kOnce.contains(o.value("id", "")) || kOnce.contains(o.value("name", ""));
}

void collectIds(const json& o, std::set<std::string>& ids) {
  if (o.contains("id")) ids.insert(o["id"].get<std::string>());
  if (o.contains("children"))
    for (const json& c : o["children"]) collectIds(c, ids);
}

/// A reference names an id, "id/Type" or "id.path": a copied id gets the copy's suffix.
void renameRefs(json& v, const std::set<std::string>& ids, const std::string& suffix) {
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    const std::size_t cut = s.find_first_of("/.");
    const std::string head = s.substr(0, cut);
    if (ids.contains(head)) v = head + suffix + (cut == std::string::npos ? "" : s.substr(cut));
  } else if (v.is_array() || v.is_object()) {
    for (auto& item : v) renameRefs(item, ids, suffix);
  }
}

void renameIds(json& o, const std::string& suffix) {
  if (o.contains("id")) o["id"] = o["id"].get<std::string>() + suffix;
  if (o.contains("children"))
    for (json& c : o["children"]) renameIds(c, suffix);
}

/// Writes Level_<copies>.json and Empty.json into `dir`.
void writeLevel(const std::filesystem::path& dir, int copies) {
  std::ifstream in(kRoot + "/scenes/Scene_1.json");
  const json scene = json::parse(in);
  std::set<std::string> ids;
  for (const json& o : scene["objects"])
    if (!isOnce(o)) collectIds(o, ids);
  json level = scene;
  for (int k = 1; k < copies; ++k) {
    const std::string suffix = "_c" + std::to_string(k);
    for (const json& original : scene["objects"]) {
      if (isOnce(original)) continue;
      json o = original;
      renameIds(o, suffix);
      if (o.contains("components")) renameRefs(o["components"], ids, suffix);
      if (o.contains("overrides")) renameRefs(o["overrides"], ids, suffix);
      if (o.contains("children")) renameRefs(o["children"], ids, suffix);
      json& t = o["transform"];
      if (!t.contains("position")) t["position"] = json::array({0.0, 0.0, 0.0});
      t["position"][0] = t["position"][0].get<double>() + kCopyWidth * k;
      level["objects"].push_back(std::move(o));
    }
  }
  std::ofstream(dir / ("Level_" + std::to_string(copies) + ".json")) << level.dump();
  std::ofstream(dir / "Empty.json") << R"({"objects": []})";
}

/// The levels of this run, in a directory of this process's own (two runs at once on a shared
/// machine would otherwise write over each other's files), removed when the program ends.
class LevelDir {
 public:
  LevelDir()
      : path_(std::filesystem::temp_directory_path() /
              ("liana_level_scaling_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
    for (int copies : {1, 4, 11, 16, 64, 256}) writeLevel(path_, copies);
  }
  ~LevelDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  LevelDir(const LevelDir&) = delete;
  LevelDir& operator=(const LevelDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

const std::filesystem::path& levelDir() {
  static const LevelDir dir;
  return dir.path();
}

/// A scene with the game's settings, a 1280x720 screen and a fixed seed, and no loader.
std::unique_ptr<engine::Scene> newScene() {
  auto scene = std::make_unique<engine::Scene>(bench::projectSettings());
  scene->input().setScreenSize(1280, 720);
  scene->setRunSeed(1);
  return scene;
}

/// A new scene that loads the levels (written on first use) and the shipped scenes.
std::unique_ptr<engine::Scene> makeScene() {
  auto scene = newScene();
  scene->setLoader(std::make_unique<engine::SceneFile>(
      std::vector<std::string>{levelDir().string(), kRoot + "/scenes"}));
  return scene;
}

double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

int countObjects(const engine::Scene& scene) {
  int n = 0;
  std::vector<const engine::SceneObject*> open;
  for (const engine::SceneObject* r : scene.roots()) open.push_back(r);
  while (!open.empty()) {
    const engine::SceneObject* o = open.back();
    open.pop_back();
    ++n;
    for (const engine::SceneObject* c : o->children()) open.push_back(c);
  }
  return n;
}

/// Argument: the number of copies. One pass loads the level, plays 120 frames, switches to an
/// empty scene, loads the level again and ends the world with it. Each figure is the best pass:
/// the machine is shared, and the best pass is the one least disturbed.
void BM_LevelScaling(benchmark::State& state) {
  const int copies = static_cast<int>(state.range(0));
  const std::string name = "Level_" + std::to_string(copies);
  constexpr int kFrames = 120;
  constexpr double kNone = 1e300;
  double loadMs = kNone, frameMs = kNone, switchMs = kNone, endMs = kNone;
  int objects = 0, bodies = 0;
  auto best = [](double& slot, double ms) { slot = std::min(slot, ms); };
  for (auto _ : state) {
    auto scene = makeScene();
    auto t0 = Clock::now();
    if (!scene->loadSceneNow(name)) {
      state.SkipWithError(scene->lastLoadError().c_str());
      return;
    }
    best(loadMs, msSince(t0));
    objects = countObjects(*scene);
    scene->frame(kDt);  // the starts
    bodies = scene->physics().bodyCount();
    t0 = Clock::now();
    for (int i = 0; i < kFrames; ++i) scene->frame(kDt);
    best(frameMs, msSince(t0) / kFrames);
    t0 = Clock::now();
    scene->loadSceneNow("Empty");
    scene->frame(kDt);  // the old objects' memory goes at the end of the frame
    best(switchMs, msSince(t0));
    scene->loadSceneNow(name);
    scene->frame(kDt);
    t0 = Clock::now();
    scene.reset();
    best(endMs, msSince(t0));
  }
  const double perCopy = 1000.0 / copies;  // microseconds per copy
  state.counters["objects"] = objects;
  state.counters["bodies"] = bodies;
  state.counters["load_ms"] = loadMs;
  state.counters["frame_us_per_copy"] = frameMs * perCopy;
  state.counters["load_us_per_copy"] = loadMs * perCopy;
  state.counters["switch_us_per_copy"] = switchMs * perCopy;
  state.counters["end_us_per_copy"] = endMs * perCopy;
}

// 11 copies are 762 objects.
BENCHMARK(BM_LevelScaling)
    ->Arg(1)
    ->Arg(4)
    ->Arg(11)
    ->Arg(16)
    ->Arg(64)
    ->Arg(256)
    ->Unit(benchmark::kMillisecond);

// ---- teardown of plain content ----

/// Argument: thousands of objects, built in code: groups of 16 under a root, each object with a
/// static box, a sprite and a trigger every fourth, and a few boxes resting on them. Times the
/// switch to an empty scene (hooks and the memory at the end of the frame) and the end of the
/// world, per object, and the build of the scene by code (its load without a file).
void BM_TeardownPerObject(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0)) * 1000;
  double buildNs = 1e300, switchNs = 1e300, endNs = 1e300;
  auto fill = [count](engine::Scene& scene) {
    for (int g = 0; g < count / 16; ++g) {
      engine::SceneObject& root = scene.createObject("Group");
      root.setPosition({3.0f * static_cast<float>(g), 0.0f, 0.0f});
      for (int i = 0; i < 16; ++i) {
        engine::SceneObject& o = scene.createObject("Tile", &root);
        o.setLocalPosition({0.2f * static_cast<float>(i), 0.0f, 0.0f});
        o.addComponent<engine::BoxCollider>().setSize({0.2f, 0.2f});
        o.addComponent<engine::SpriteRenderer>();
        if (i % 4 == 0) o.addComponent<engine::CircleCollider>().setTrigger(true);
      }
      if (g % 8 == 0) {
        engine::SceneObject& box = scene.createObject("Box");
        box.setPosition({3.0f * static_cast<float>(g), 0.5f, 0.0f});
        box.addComponent<engine::RigidBody>();
        box.addComponent<engine::BoxCollider>().setSize({0.5f, 0.5f});
      }
    }
  };
  for (auto _ : state) {
    auto scene = newScene();
    engine::SceneLibrary* library = nullptr;
    {
      auto lib = std::make_unique<engine::SceneLibrary>();
      library = lib.get();
      scene->setLoader(std::move(lib));
    }
    library->addScene("Plain", fill);
    library->addScene("Empty", [](engine::Scene&) {});
    auto t0 = Clock::now();
    scene->loadSceneNow("Plain");
    buildNs = std::min(buildNs, msSince(t0) * 1e6 / count);
    scene->advance(30);
    t0 = Clock::now();
    scene->loadSceneNow("Empty");
    scene->frame(kDt);
    switchNs = std::min(switchNs, msSince(t0) * 1e6 / count);
    scene->loadSceneNow("Plain");
    scene->advance(30);
    t0 = Clock::now();
    scene.reset();
    endNs = std::min(endNs, msSince(t0) * 1e6 / count);
  }
  state.counters["build_ns_per_object"] = buildNs;
  state.counters["switch_ns_per_object"] = switchNs;
  state.counters["end_ns_per_object"] = endNs;
}

BENCHMARK(BM_TeardownPerObject)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

// ---- the bare Box2D step ----

constexpr int kStatic = 1280;
constexpr int kDynamic = 16;

/// Argument 0: one static body per box; 1: boxes sharing bodies of at most 64 fixtures.
void BM_Box2DStaticBodies(benchmark::State& state) {
  const bool shared = state.range(0) == 1;
  b2World world({0.0f, -9.81f});
  b2Body* current = nullptr;
  int onCurrent = 0;
  for (int i = 0; i < kStatic; ++i) {
    // A floor row with every fourth box a step up, so the dynamic boxes find edges to rest on.
    const b2Vec2 at{static_cast<float>(i), (i % 4 == 0) ? 0.5f : 0.0f};
    b2PolygonShape box;
    if (shared) {
      if (current == nullptr || onCurrent == 64) {
        b2BodyDef def;
        current = world.CreateBody(&def);
        onCurrent = 0;
      }
      box.SetAsBox(0.5f, 0.5f, at, 0.0f);
      current->CreateFixture(&box, 0.0f);
      ++onCurrent;
    } else {
      b2BodyDef def;
      def.position = at;
      box.SetAsBox(0.5f, 0.5f);
      world.CreateBody(&def)->CreateFixture(&box, 0.0f);
    }
  }
  for (int i = 0; i < kDynamic; ++i) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = {static_cast<float>(i) * 40.0f + 3.0f, 2.0f};
    def.allowSleep = i != 0;  // the character never sleeps; the rest come to rest
    b2PolygonShape box;
    box.SetAsBox(0.4f, 0.4f);
    world.CreateBody(&def)->CreateFixture(&box, 1.0f);
  }
  for (int i = 0; i < 100; ++i) world.Step(0.02f, 8, 3);
  for (auto _ : state) world.Step(0.02f, 8, 3);
  state.counters["bodies"] = world.GetBodyCount();
}

BENCHMARK(BM_Box2DStaticBodies)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
