#pragma once

// The test harness: a game on the headless back ends, its scenes read by the JSON loader from
// test folders, its touches and keys scripted frame by frame, its screen of a chosen size, and
// the real loop stepped in fixed 1/60 s frames. Every test program also fails a test on an error
// line it did not declare (support/ErrorCheck.h).
//
// Small scenes for one mechanic live in tests/scenes/<mechanic>/ and place what the test needs by
// marker objects: children of a root object named "Markers", read by name with marker("Start").

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Device.h"
#include "platform/device/Store.h"
#include "platform/input/Input.h"
#include "support/ErrorCheck.h"

namespace test {

inline constexpr float kFrame = 1.0f / 60.0f;

/// Where a test game takes its data from and how big its screen is. Paths are relative to the
/// source folder, where the tests run.
struct Setup {
  /// The folders the loader reads scenes, templates and animation controllers from, in order.
  std::vector<std::string> folders;
  /// The project settings file (layers, tags, scene list).
  std::string settings = "scenes/project.json";
  int screenWidth = 1280;
  int screenHeight = 720;
  /// Runs once the scene exists, before `load` (stored flags a scene reads at its start...).
  std::function<void(engine::Scene&)> beforeLoad;

  /// One folder of test scenes with its own project.json.
  static Setup folder(const std::string& folder) {
    Setup s;
    s.folders = {folder};
    s.settings = folder + "/project.json";
    return s;
  }
};

/// The shipped play scenes, "Scene_1", "Scene_2", ... in number order: every scenes/Scene_<N>.json
/// with N from 1 (the intro, Scene_0, is no play scene). Tests over every play scene take them
/// from here, so a new scene is covered without changing the test.
std::vector<std::string> playScenes();

/// One finished scene load, and the frame it was carried out at.
struct Load {
  std::string name;
  std::int64_t frame;
};

class Harness {
 public:
  explicit Harness(Setup setup);
  /// A game over `setup` that loads `scene` at once (the test fails when it does not load).
  Harness(Setup setup, const std::string& scene);
  virtual ~Harness() = default;
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  engine::Scene& scene() const { return *scene_; }
  engine::Store& store() const { return scene_->store(); }
  engine::Log& log() const { return scene_->log(); }
  engine::ScriptedInput& script() const { return *script_; }
  engine::HeadlessAudio& audio() const;
  engine::HeadlessDevice& device() const;
  const std::string& sceneName() const { return scene_->activeSceneName(); }

  /// Loads a scene now; the test fails when it does not load.
  bool load(const std::string& name);
  /// Every finished load, in order.
  std::vector<Load> loads;
  /// Runs after each finished load is recorded.
  std::function<void(const std::string& name)> afterLoad;

  // ---- time: the real loop, in fixed frames ----
  std::int64_t frame() const { return scene_->time().frameCount; }
  void step(int frames = 1) const { scene_->advance(frames, kFrame); }
  /// Runs frames until `pred` holds; returns how many ran, or -1 when it never held.
  int stepUntil(const std::function<bool()>& pred, int maxFrames = 600) const;
  /// Runs frames until the number of finished loads reaches `count`.
  int stepUntilLoads(std::size_t count, int maxFrames);

  // ---- objects ----
  /// An object by name or "a/b" path: an active one first, else any live one. Throws (failing
  /// the test) when there is none.
  engine::SceneObject& object(const std::string& path) const;
  /// Any live object, active or not, by name (the first in hierarchy order), or by "a/b" path.
  engine::SceneObject* findAny(const std::string& path) const;
  engine::SceneObject& anyObject(const std::string& path) const { return object(path); }
  template <class T>
  T& component(const std::string& path) const {
    T* c = object(path).getComponent<T>();
    if (!c) throw std::runtime_error(path + " carries no such component");
    return *c;
  }
  /// The live root objects of a name (survivors of a load included).
  int countRoots(const std::string& name) const;
  /// Where the scene's marker `name` (a child of "Markers") stands. Throws when it is missing.
  engine::Vec3 marker(const std::string& name) const;

  // ---- touches and keys, given for the next frame ----
  void down(int finger, engine::Vec2 at) const { script_->touchDown(frame() + 1, finger, at); }
  void move(int finger, engine::Vec2 to) const { script_->touchMove(frame() + 1, finger, to); }
  void up(int finger) const { script_->touchUp(frame() + 1, finger); }
  void cancel(int finger) const { script_->touchCancel(frame() + 1, finger); }
  /// A finger held down near `around` and moving a pixel every frame, so it never reads as
  /// stationary (it must not be exactly at `around` already).
  void wiggle(int finger, engine::Vec2 around, int frames) const;
  /// A finger down on the middle of an on-screen button, lifted the next frame; runs both
  /// frames, so the click has happened on return.
  void press(const std::string& path) const;

  // ---- sound ----
  /// One-shots of `clip` played so far.
  int oneShots(const std::string& clip) const;
  /// The playing voices of a clip, by voice number (a restart plays a new voice).
  std::vector<std::pair<engine::Audio::Voice, engine::HeadlessAudio::VoiceState>> playing(
      const std::string& clip) const;

 private:
  std::unique_ptr<engine::Scene> scene_;
  engine::ScriptedInput* script_ = nullptr;
};

}  // namespace test
