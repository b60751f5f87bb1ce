#pragma once

// A game run over the game-flow test scenes of tests/scenes/flow, on the headless back ends with
// scripted touches. "Scene_3" is the road scene: the character starts at x = -4 on the ground;
// goal triggers 0, 1 and 2 stand at x = 0, 4 and 8 with their restart points half a unit to the
// right of each; the goal (inactive, its "Finish" zone off) is at x = 14, its three indicator
// images dimmed; a drowning zone tagged "WaterDrown" is at x = 20. "Scene_6" is the same scene
// with content switches west of the start: normal switches SwitchA ("SceneState", x = -8) and
// SwitchB (x = -12), and the individual SwitchC ("SceneStateSec", x = -16), every object of
// their groups active at the start.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "flow/GameManager.h"
#include "flow/SceneHandler.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/ProjectSettingsFile.h"
#include "platform/data/SceneFile.h"
#include "platform/device/Device.h"
#include "platform/device/Store.h"
#include "platform/input/Input.h"
#include "platform/render/Vignette.h"

namespace flow_test {

inline const std::string kFlowScenes = "tests/scenes/flow";
inline constexpr float kFrame = 1.0f / 60.0f;
/// Height of the character's centre above the ground it stands on.
inline constexpr float kStandHeight = 0.91f;
inline constexpr float kPlayerDepth = -1.3f;
/// Where the character of the road scenes starts, and a spot on the ground away from every zone.
inline constexpr float kStartX = -4.0f;

/// One finished scene load, and the frame it was carried out at.
struct Load {
  std::string name;
  std::int64_t frame;
  /// "Prefs_isComingFromIntro" as the new scene's creation left it.
  int comingFromIntro;
};

class Game {
 public:
  Game() {
    engine::ProjectSettings settings;
    std::string error;
    EXPECT_TRUE(engine::loadProjectSettings(kFlowScenes + "/project.json", settings, error))
        << error;
    scene_ = std::make_unique<engine::Scene>(settings);
    scene_->setLoader(std::make_unique<engine::SceneFile>(std::vector<std::string>{kFlowScenes}));
    auto input = std::make_unique<engine::ScriptedInput>();
    script_ = input.get();
    scene_->input().setSource(std::move(input));
    scene_->input().setScreenSize(1280, 720);
    scene_->onSceneLoaded = [this](const std::string& name) {
      loads.push_back({name, frame(), scene_->store().getInt("Prefs_isComingFromIntro")});
    };
  }

  std::vector<Load> loads;

  engine::Scene& scene() { return *scene_; }
  engine::Store& store() { return scene_->store(); }
  engine::Log& log() { return scene_->log(); }
  engine::HeadlessAudio& audio() { return dynamic_cast<engine::HeadlessAudio&>(scene_->audio()); }
  engine::HeadlessDevice& device() {
    return dynamic_cast<engine::HeadlessDevice&>(scene_->device());
  }
  engine::ScriptedInput& script() { return *script_; }
  const std::string& sceneName() const { return scene_->activeSceneName(); }

  bool load(const std::string& name) {
    bool ok = scene_->loadSceneNow(name);
    EXPECT_TRUE(ok) << scene_->lastLoadError();
    return ok;
  }

  // ---- time ----
  std::int64_t frame() const { return scene_->time().frameCount; }
  void step(int frames = 1) { scene_->advance(frames, kFrame); }
  /// Runs frames until `pred` holds; returns how many ran, or -1 when it never held.
  int stepUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 1; i <= maxFrames; ++i) {
      step();
      if (pred()) return i;
    }
    return -1;
  }
  /// Runs frames until the number of finished loads reaches `count`.
  int stepUntilLoads(std::size_t count, int maxFrames) {
    return stepUntil([&] { return loads.size() >= count; }, maxFrames);
  }

  // ---- objects ----
  /// Any live object, active or not, by name (the first in hierarchy order).
  engine::SceneObject* findAny(const std::string& name) const {
    std::function<engine::SceneObject*(engine::SceneObject&)> walk =
        [&](engine::SceneObject& o) -> engine::SceneObject* {
      if (o.name() == name) return &o;
      for (engine::SceneObject* c : o.children())
        if (engine::SceneObject* f = walk(*c)) return f;
      return nullptr;
    };
    for (engine::SceneObject* r : scene_->roots())
      if (engine::SceneObject* f = walk(*r)) return f;
    return nullptr;
  }
  engine::SceneObject& object(const std::string& name) const {
    engine::SceneObject* o = findAny(name);
    if (!o) throw std::runtime_error("no object named " + name);
    return *o;
  }
  template <class T>
  T& component(const std::string& objectName) const {
    T* c = object(objectName).getComponent<T>();
    if (!c) throw std::runtime_error(objectName + " carries no such component");
    return *c;
  }

  engine::SceneObject& player() const { return object("Player"); }
  game::SceneHandler& handler() const { return component<game::SceneHandler>("SceneHandler"); }
  engine::Vignette& vignette() const { return component<engine::Vignette>("Main Camera"); }
  /// The live checkpoint record; fails the test when there is none.
  game::GameManager& gm() const {
    game::GameManager* gm = game::GameManager::instance.get();
    if (!gm) throw std::runtime_error("no GameManager lives");
    return *gm;
  }

  /// Puts the character on the ground at `x` (between frames); contacts follow at the next step.
  void placePlayer(float x) { player().setPosition(engine::Vec3(x, kStandHeight, kPlayerDepth)); }
  /// Walks the character into goal trigger `n` of the road scene and waits until it is lit.
  void lightTrigger(int n) {
    const std::size_t before = gm().cpReached.size();
    placePlayer(4.0f * static_cast<float>(n));
    ASSERT_GT(stepUntil([&] { return gm().cpReached.size() > before; }, 60), 0)
        << "trigger " << n << " was not lit";
  }

 private:
  std::unique_ptr<engine::Scene> scene_;
  engine::ScriptedInput* script_ = nullptr;
};

inline const engine::Color kWhite{255, 255, 255, 255};

}  // namespace flow_test
