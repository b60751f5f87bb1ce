#pragma once

// A headless run of one of the world-object test scenes in tests/scenes/world (templates and
// animation controllers come from scenes/), with scripted touches. Each scene places its pieces
// by named marker objects, which the tests look up by name.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/ProjectSettingsFile.h"
#include "platform/data/SceneFile.h"
#include "platform/input/Input.h"

namespace world_test {

using engine::Vec2;
using engine::Vec3;

inline constexpr float kFrame = 1.0f / 60.0f;
/// Height of the character's centre above the ground it stands on.
inline constexpr float kStandHeight = 0.91f;

class World {
 public:
  explicit World(const std::string& sceneName) {
    engine::ProjectSettings settings;
    std::string error;
    EXPECT_TRUE(engine::loadProjectSettings(std::string(LIANA_SOURCE_DIR) + "/scenes/project.json",
                                            settings, error))
        << error;
    scene_ = std::make_unique<engine::Scene>(settings);
    auto input = std::make_unique<engine::ScriptedInput>();
    input_ = input.get();
    scene_->input().setSource(std::move(input));
    scene_->input().setScreenSize(1280, 720);
    scene_->setLoader(std::make_unique<engine::SceneFile>(
        std::vector<std::string>{std::string(LIANA_SOURCE_DIR) + "/tests/scenes/world",
                                 std::string(LIANA_SOURCE_DIR) + "/scenes"}));
    loaded_ = scene_->loadSceneNow(sceneName);
    EXPECT_TRUE(loaded_) << scene_->lastLoadError();
  }

  bool loaded() const { return loaded_; }
  engine::Scene& scene() { return *scene_; }
  engine::HeadlessAudio& audio() { return dynamic_cast<engine::HeadlessAudio&>(scene_->audio()); }

  engine::SceneObject& object(const std::string& name) {
    engine::SceneObject* o = scene_->find(name);
    if (!o) ADD_FAILURE() << "no object named " << name;
    return *o;
  }
  bool exists(const std::string& name) { return scene_->find(name) != nullptr; }
  template <class T>
  T& component(const std::string& objectName) {
    T* c = object(objectName).getComponent<T>();
    if (!c) ADD_FAILURE() << objectName << " carries no such component";
    return *c;
  }
  engine::SceneObject& player() { return object("Player"); }
  Vec3 pos(const std::string& name) { return object(name).position(); }

  /// Puts the character with its feet on top of the marker `name` (a platform's top).
  void placePlayerOn(Vec2 feet) {
    const Vec3 p = player().position();
    player().setPosition(Vec3(feet.x, feet.y + kStandHeight, p.z));
  }

  std::int64_t frame() const { return scene_->time().frameCount; }
  /// A finger down and up again at the screen point `at`, starting with the next frame.
  void tap(int finger, Vec2 at) {
    input_->touchDown(frame() + 1, finger, at);
    input_->touchUp(frame() + 3, finger);
  }
  void step(int frames = 1) { scene_->advance(frames, kFrame); }
  /// Runs frames until `pred` holds; returns how many ran, or -1 when it never held.
  int stepUntil(const std::function<bool()>& pred, int maxFrames = 600) {
    for (int i = 1; i <= maxFrames; ++i) {
      step();
      if (pred()) return i;
    }
    return -1;
  }
  /// Seconds of game time.
  double now() const { return scene_->time().time; }

 private:
  std::unique_ptr<engine::Scene> scene_;
  engine::ScriptedInput* input_ = nullptr;
  bool loaded_ = false;
};

}  // namespace world_test
