#pragma once

// The character's test world: tests/scenes/character_world.json loaded through the JSON loader
// into a headless scene with scripted touches. Along x it holds: a wall and the tutorial triggers
// (x < -8), the start (x = -2) and a puddle tagged "Water" on dry ground, a gap over a "Cliff"
// zone (12..16), a high ledge (top 6) under a "CliffHigh" zone and a low ledge (top 2), a pool
// with "Water" and "WaterDrown" zones (40..46), a pit named "Lava" (60..63), a "LimitCamera"
// zone, a creature tagged "Enemie", an elevator whose underside is "Elevator_Bottom", a carrier
// and the "MasterTurtle" (both "ObjectMovil"), the "Finish" zone at 110, and the open end of the
// ground at x = 120. A "Catcher" slab, parked far away, lets a test put ground under the falling
// character on the frame it chooses.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "creatures/FrogController.h"
#include "flow/GoalMain.h"
#include "flow/SceneHandler.h"
#include "platform/animation/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/ProjectSettingsFile.h"
#include "platform/data/SceneFile.h"
#include "platform/device/Store.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/ParticleEffect.h"
#include "player/PlayerMovement.h"
#include "player/PlayerState.h"
#include "presentation/Camera2DFollow.h"
#include "ropes/PlayerRope.h"
#include "support/ErrorCheck.h"
#include "world/PlayerDrag.h"

namespace character_test {

using engine::Vec2;
using engine::Vec3;

inline constexpr float kFrame = 1.0f / 60.0f;
/// Height of the character's centre above the ground it stands on.
inline constexpr float kStandHeight = 0.91f;
/// A point on the left half of the default 1280-pixel screen, and one on the right half.
inline constexpr Vec2 kLeft{300.0f, 300.0f};
inline constexpr Vec2 kRight{1000.0f, 300.0f};

struct WorldOptions {
  int screenWidth = 1280;
  /// Runs after the scene object exists and before the scene loads (stored flags...).
  std::function<void(engine::Scene&)> beforeLoad;
};

class World {
 public:
  explicit World(WorldOptions options = {}) {
    engine::ProjectSettings settings;
    std::string error;
    EXPECT_TRUE(loadProjectSettings(std::string(LIANA_SOURCE_DIR) + "/scenes/project.json",
                                    settings, error))
        << error;
    scene_ = std::make_unique<engine::Scene>(settings);
    auto input = std::make_unique<engine::ScriptedInput>();
    input_ = input.get();
    scene_->input().setSource(std::move(input));
    scene_->input().setScreenSize(options.screenWidth, 720);
    scene_->setLoader(std::make_unique<engine::SceneFile>(
        std::vector<std::string>{std::string(LIANA_SOURCE_DIR) + "/tests/scenes",
                                 std::string(LIANA_SOURCE_DIR) + "/scenes"}));
    if (options.beforeLoad) options.beforeLoad(*scene_);
    loaded_ = scene_->loadSceneNow("character_world");
    EXPECT_TRUE(loaded_) << scene_->lastLoadError();
  }

  bool loaded() const { return loaded_; }
  engine::Scene& scene() { return *scene_; }

  // ---- the objects ----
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
  game::PlayerRope& rope() { return component<game::PlayerRope>("Player"); }
  game::PlayerDrag& drag() { return component<game::PlayerDrag>("Player"); }
  engine::RigidBody& body() { return component<engine::RigidBody>("Player"); }
  engine::Animator& anim() { return component<engine::Animator>("Player"); }
  game::Camera2DFollow& follow() { return component<game::Camera2DFollow>("Main Camera"); }
  engine::SceneObject& camera() { return object("Main Camera"); }
  game::SceneHandler& handler() { return component<game::SceneHandler>("SceneHandler"); }
  engine::HeadlessAudio& audio() { return dynamic_cast<engine::HeadlessAudio&>(scene_->audio()); }

  /// Puts the character with its feet at `feet` (before the first frame or between frames).
  void placePlayer(Vec2 feet) {
    const Vec3 p = player().position();
    player().setPosition(Vec3(feet.x, feet.y + kStandHeight, p.z));
  }
  Vec3 playerPos() { return player().position(); }
  Vec2 velocity() { return body().velocity(); }

  /// Puts the catcher slab with its top at the character's feet, at once.
  void catchPlayerNow() {
    // Through the body, so that the ground test of the coming frame sees it even when that
    // frame holds no physics step.
    const Vec3 p = player().position();
    component<engine::RigidBody>("Catcher").setPosition(Vec2(p.x, p.y - kStandHeight - 0.2f));
  }

  // ---- touches, given for the next frame ----
  std::int64_t frame() const { return scene_->time().frameCount; }
  void down(int finger, Vec2 at) { input_->touchDown(frame() + 1, finger, at); }
  void move(int finger, Vec2 to) { input_->touchMove(frame() + 1, finger, to); }
  void up(int finger) { input_->touchUp(frame() + 1, finger); }
  void cancel(int finger) { input_->touchCancel(frame() + 1, finger); }
  /// A finger held down near `around` and moving a pixel every frame, so it never reads as
  /// stationary (it must not be exactly at `around` already).
  void wiggle(int finger, Vec2 around, int frames) {
    for (int i = 0; i < frames; ++i)
      input_->touchMove(frame() + 1 + i, finger, around + Vec2(i % 2 ? 2.0f : 1.0f, 0.0f));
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

  /// Steers with finger 0: down on the left half, then slid `dx` pixels sideways.
  void steer(float dx) {
    down(0, kLeft);
    step();
    move(0, kLeft + Vec2(dx, 0.0f));
    step();
  }

  /// One-shots of `clip` played so far.
  int oneShots(const std::string& clip) {
    int n = 0;
    for (const auto& s : scene_->audio().oneShots())
      if (s.clip == clip) ++n;
    return n;
  }
  /// The clip the character's own sound source is playing, or "" when it is silent.
  std::string playerVoice(float* pitch = nullptr, float* volume = nullptr) {
    auto& source = component<engine::AudioSource>("Player");
    if (!source.isPlaying()) return "";
    for (const auto& [id, v] : audio().playingVoices()) {
      if (v.clip == source.clip().name) {
        if (pitch) *pitch = v.pitch;
        if (volume) *volume = v.volume;
        return v.clip;
      }
    }
    return "";
  }

 private:
  std::unique_ptr<engine::Scene> scene_;
  engine::ScriptedInput* input_ = nullptr;
  bool loaded_ = false;
};

}  // namespace character_test
