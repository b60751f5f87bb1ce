#pragma once

// A small world for carrying and throwing on the test harness, from
// tests/scenes/carry/ (the game's scenes/ folder supplies the character template, its animation
// controller and the project's layers). Taps are given at world points and turned into screen
// pixels through the main camera as it stands.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/animation/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "player/PlayerMovement.h"
#include "player/PlayerState.h"
#include "support/Harness.h"
#include "world/ObjectMovil.h"
#include "world/PlayerDrag.h"

namespace carry_test {

using engine::Vec2;
using engine::Vec3;

using test::kFrame;
inline constexpr float kStandHeight = 0.91f;
inline constexpr Vec2 kLeft{300.0f, 300.0f};

/// The carrying world on the test harness, with accessors for the character and the objects.
class World : public test::Harness {
 public:
  explicit World(const std::string& sceneName = "carry_world",
                 const std::function<void(engine::Scene&)>& beforeLoad = {})
      : Harness(setup(beforeLoad), sceneName) {}

  engine::SceneObject& player() { return object("Player"); }
  game::PlayerMovement& movement() { return component<game::PlayerMovement>("Player"); }
  game::PlayerState& state() { return component<game::PlayerState>("Player"); }
  game::PlayerDrag& drag() { return component<game::PlayerDrag>("Player"); }
  engine::RigidBody& body(const std::string& name = "Player") {
    return component<engine::RigidBody>(name);
  }
  game::ObjectMovil& movable(const std::string& name) { return component<game::ObjectMovil>(name); }
  engine::Animator& anim() { return component<engine::Animator>("Player"); }

  /// Puts the character with its feet at the marker `name`.
  void placePlayer(const char* name) {
    const Vec3 at = marker(name);
    placePlayer(Vec2(at.x, at.y));
  }
  void placePlayer(Vec2 feet) {
    const Vec3 p = player().position();
    player().setPosition(Vec3(feet.x, feet.y + kStandHeight, p.z));
  }
  Vec3 playerPos() { return player().position(); }

  // ---- touches, given for the next frame ----
  Vec2 screenOf(Vec2 world) { return scene().mainCamera()->worldToScreenPoint(Vec3(world, 0.0f)); }
  /// A finger down at the world point and up two frames later (finger 5, clear of steering).
  /// Taps are read in the physics step, so the touch-down goes to a frame that holds one (at 60
  /// frames a second for steps of 0.02 s, every sixth frame, 1, 7, 13..., holds none).
  void tap(Vec2 world, int finger = 5) {
    if ((frame() + 1) % 6 == 1) step();
    script().touchDown(frame() + 1, finger, screenOf(world));
    script().touchUp(frame() + 3, finger);
  }
  void tapObject(const std::string& name) { tap(object(name).position().xy()); }
  /// The screen pixel of a world point.
  Vec2 pixelOf(Vec3 world) { return scene().mainCamera()->worldToScreenPoint(world); }
  /// Steers with finger 0: down on the left half, then slid `dx` pixels sideways.
  void steer(float dx) {
    down(0, kLeft);
    step();
    move(0, kLeft + Vec2(dx, 0.0f));
    step();
  }
  /// A jump tap on the right half.
  void jump() {
    script().touchDown(frame() + 1, 1, {1000.0f, 300.0f});
    script().touchUp(frame() + 3, 1);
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
    for (const auto& line : scene().log().lines())
      if (line.level == engine::Log::Level::Error && line.text.find(text) != std::string::npos) ++n;
    return n;
  }

 private:
  static test::Setup setup(const std::function<void(engine::Scene&)>& beforeLoad) {
    test::Setup s;
    s.folders = {"tests/scenes/carry", "scenes"};
    s.beforeLoad = beforeLoad;
    return s;
  }
};

}  // namespace carry_test
