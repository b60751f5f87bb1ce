#pragma once

// The character's test world on the test harness: tests/scenes/character/character_world.json.
// Along x it holds: a wall and the tutorial triggers (x < -8), the start (x = -2) and a puddle
// tagged "Water" on dry ground, a gap over a "Cliff" zone (12..16), a high ledge (top 6) under a
// "CliffHigh" zone and a low ledge (top 2), a pool with "Water" and "WaterDrown" zones (40..46), a
// pit named "Lava" (60..63), a "LimitCamera" zone, a creature tagged "Enemie", an elevator whose
// underside is "Elevator_Bottom", a carrier and the "MasterTurtle" (both "ObjectMovil"), the
// "Finish" zone at 110, and the open end of the ground at x = 120. A "Catcher" slab, parked far
// away, lets a test put ground under the falling character on the frame it chooses.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "creatures/FrogController.h"
#include "flow/GoalMain.h"
#include "flow/SceneHandler.h"
#include "platform/animation/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Store.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/ParticleEffect.h"
#include "player/PlayerMovement.h"
#include "player/PlayerState.h"
#include "presentation/Camera2DFollow.h"
#include "ropes/PlayerRope.h"
#include "support/Harness.h"
#include "world/PlayerDrag.h"

namespace character_test {

using engine::Vec2;
using engine::Vec3;

using test::kFrame;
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

/// The character's world on the test harness, with accessors for the character's parts.
class World : public test::Harness {
 public:
  explicit World(WorldOptions options = {}) : Harness(setup(options)) {
    loaded_ = load("character_world");
  }

  bool loaded() const { return loaded_; }

  // ---- the objects ----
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

  /// Puts the character with its feet at the marker `name` (before the first frame or between
  /// frames).
  void placePlayer(const char* name) {
    const Vec3 at = marker(name);
    placePlayer(Vec2(at.x, at.y));
  }
  /// Puts the character with its feet at `feet`.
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

  /// Steers with finger 0: down on the left half, then slid `dx` pixels sideways.
  void steer(float dx) {
    down(0, kLeft);
    step();
    move(0, kLeft + Vec2(dx, 0.0f));
    step();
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
  static test::Setup setup(const WorldOptions& options) {
    test::Setup s;
    s.folders = {"tests/scenes/character", "scenes"};
    s.screenWidth = options.screenWidth;
    s.beforeLoad = options.beforeLoad;
    return s;
  }

  bool loaded_ = false;
};

}  // namespace character_test
