#pragma once

// A small headless world for carrying and throwing, loaded through the JSON loader from
// tests/scenes/carry/ (the game's scenes/ folder supplies the character template, its animation
// controller and the project's layers). Taps are given at world points and turned into screen
// pixels through the main camera as it stands.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/animation/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/ProjectSettingsFile.h"
#include "platform/data/SceneFile.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "player/PlayerMovement.h"
#include "player/PlayerState.h"
#include "world/ObjectMovil.h"
#include "world/PlayerDrag.h"

namespace carry_test {

using engine::Vec2;
using engine::Vec3;

inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr float kStandHeight = 0.91f;
inline constexpr Vec2 kLeft{300.0f, 300.0f};

class World {
 public:
  explicit World(const std::string& sceneName = "carry_world",
                 const std::function<void(engine::Scene&)>& beforeLoad = {}) {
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
        std::vector<std::string>{std::string(LIANA_SOURCE_DIR) + "/tests/scenes/carry",
                                 std::string(LIANA_SOURCE_DIR) + "/scenes"}));
    if (beforeLoad) beforeLoad(*scene_);
    const bool loaded = scene_->loadSceneNow(sceneName);
    EXPECT_TRUE(loaded) << scene_->lastLoadError();
  }

  engine::Scene& scene() { return *scene_; }
  engine::SceneObject& object(const std::string& name) {
    engine::SceneObject* o = scene_->find(name);
    if (!o) ADD_FAILURE() << "no object named " << name;
    return *o;
  }
  template <class T>
  T& component(const std::string& objectName) {
    T* c = object(objectName).getComponent<T>();
    if (!c) ADD_FAILURE() << objectName << " carries no such component";
    return *c;
  }
  engine::SceneObject& player() { return object("Player"); }
  game::PlayerMovement& movement() { return component<game::PlayerMovement>("Player"); }
  game::PlayerState& state() { return component<game::PlayerState>("Player"); }
  game::PlayerDrag& drag() { return component<game::PlayerDrag>("Player"); }
  engine::RigidBody& body(const std::string& name = "Player") {
    return component<engine::RigidBody>(name);
  }
  game::ObjectMovil& movable(const std::string& name) { return component<game::ObjectMovil>(name); }
  engine::Animator& anim() { return component<engine::Animator>("Player"); }
  engine::HeadlessAudio& audio() { return dynamic_cast<engine::HeadlessAudio&>(scene_->audio()); }

  void placePlayer(Vec2 feet) {
    const Vec3 p = player().position();
    player().setPosition(Vec3(feet.x, feet.y + kStandHeight, p.z));
  }
  Vec3 playerPos() { return player().position(); }

  // ---- touches, given for the next frame ----
  std::int64_t frame() const { return scene_->time().frameCount; }
  Vec2 screenOf(Vec2 world) { return scene_->mainCamera()->worldToScreenPoint(Vec3(world, 0.0f)); }
  /// A finger down at the world point and up two frames later (finger 5, clear of steering).
  /// Taps are read in the physics step, so the touch-down goes to a frame that holds one (at 60
  /// frames a second for steps of 0.02 s, every sixth frame, 1, 7, 13..., holds none).
  void tap(Vec2 world, int finger = 5) {
    if ((frame() + 1) % 6 == 1) step();
    input_->touchDown(frame() + 1, finger, screenOf(world));
    input_->touchUp(frame() + 3, finger);
  }
  void tapObject(const std::string& name) { tap(object(name).position().xy()); }
  void down(int finger, Vec2 screen) { input_->touchDown(frame() + 1, finger, screen); }
  void move(int finger, Vec2 screen) { input_->touchMove(frame() + 1, finger, screen); }
  void up(int finger) { input_->touchUp(frame() + 1, finger); }
  /// The screen pixel of a world point.
  Vec2 pixelOf(Vec3 world) { return scene_->mainCamera()->worldToScreenPoint(world); }
  /// Steers with finger 0: down on the left half, then slid `dx` pixels sideways.
  void steer(float dx) {
    down(0, kLeft);
    step();
    move(0, kLeft + Vec2(dx, 0.0f));
    step();
  }
  /// A jump tap on the right half.
  void jump() {
    input_->touchDown(frame() + 1, 1, {1000.0f, 300.0f});
    input_->touchUp(frame() + 3, 1);
  }

  void step(int frames = 1) { scene_->advance(frames, kFrame); }
  int stepUntil(const std::function<bool()>& pred, int maxFrames = 600) {
    for (int i = 1; i <= maxFrames; ++i) {
      step();
      if (pred()) return i;
    }
    return -1;
  }

  /// Whether the object's sound source plays `clip`; its pitch and volume into the pointers.
  bool sourcePlays(const std::string& objectName, const std::string& clip, float* pitch = nullptr,
                   float* volume = nullptr) {
    auto& source = component<engine::AudioSource>(objectName);
    if (!source.isPlaying() || source.clip().name != clip) return false;
    if (pitch) *pitch = source.pitch();
    if (volume) *volume = source.volume();
    return true;
  }
  /// Error lines of the log that contain `text`.
  int errorsWith(const std::string& text) {
    int n = 0;
    for (const auto& line : scene_->log().lines())
      if (line.level == engine::Log::Level::Error && line.text.find(text) != std::string::npos) ++n;
    return n;
  }

 private:
  std::unique_ptr<engine::Scene> scene_;
  engine::ScriptedInput* input_ = nullptr;
};

}  // namespace carry_test
