#pragma once

// The climbing world on the test harness: tests/scenes/ropes/climb_world.json, with the game's
// own character and vine templates. Two vines are built when the scene starts: "Vine" over the
// ground (its foot 1.6 above it) and "Pit Vine" high over an open pit (x 15..25, nothing below;
// the "Catcher" slab, parked far away, puts ground under the character when a test says so).
// "Bare Rope" is laid by hand under a holder without a line component.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SequenceScheduler.h"
#include "platform/device/Store.h"
#include "platform/physics/RigidBody.h"
#include "player/PlayerMovement.h"
#include "player/PlayerState.h"
#include "presentation/Camera2DFollow.h"
#include "ropes/PlayerRope.h"
#include "ropes/RuntimeRope.h"
#include "support/Harness.h"

namespace climbtest {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

inline constexpr Vec2 kLeft{300.0f, 300.0f};
inline constexpr Vec2 kRight{1000.0f, 300.0f};
inline constexpr float kStandHeight = 0.91f;

class ClimbWorld : public test::Harness {
 public:
  /// The rope hint has been seen already unless a test prepares the store itself.
  explicit ClimbWorld(std::function<void(engine::Scene&)> beforeLoad = hintSeen)
      : Harness(setup(std::move(beforeLoad))) {
    loaded_ = load("climb_world");
    // Both vines are built one link a frame; then they settle.
    stepUntil([&] { return vineBuilt("Vine") && vineBuilt("Pit Vine"); }, 300);
    step(90);
  }
  bool loaded() const { return loaded_; }

  SceneObject& player() { return object("Player"); }
  game::PlayerRope& rope() { return component<game::PlayerRope>("Player"); }
  game::PlayerMovement& movement() { return component<game::PlayerMovement>("Player"); }
  game::PlayerState& state() { return component<game::PlayerState>("Player"); }
  engine::RigidBody& body() { return component<engine::RigidBody>("Player"); }
  game::Camera2DFollow& follow() { return component<game::Camera2DFollow>("Main Camera"); }
  SceneObject& camera() { return object("Main Camera"); }

  SceneObject& vine(const std::string& maker) {
    SceneObject* h = component<game::RuntimeRope>(maker).chainsHolder();
    if (h == nullptr) throw std::runtime_error(maker + " built no rope");
    return *h;
  }
  SceneObject& link(const std::string& maker, int index) { return *vine(maker).child(index); }
  int links(const std::string& maker) { return vine(maker).childCount(); }

  /// Where the hand's catching circle is, relative to the character's centre.
  Vec3 handOffset() {
    SceneObject& hand = object("ArmR2");
    return hand.transformPoint(Vec3(0.0f, -0.2f, 0.0f)) - player().position();
  }

  /// Jumps from the start and, once the character is off the ground, moves it so that its hand
  /// (or the point `beside` away from it) is on `target`; returns whether it caught something
  /// within a few frames.
  bool reach(SceneObject& target, Vec3 beside = {}) {
    placeFeet(marker("Start"));
    step(5);
    tapRight();
    if (stepUntil([&] { return !movement().isGrounded; }, 60) < 0) return false;
    const Vec3 at = target.position() + beside - handOffset();
    player().setPosition(Vec3(at.x, at.y, player().position().z));
    body().setVelocity(Vec2(0.0f, 0.0f));
    return stepUntil([&] { return rope().onRope; }, 4) >= 0;
  }
  bool hang(const std::string& maker, int index) { return reach(link(maker, index)); }

  void placeFeet(Vec3 feet) {
    player().setPosition(Vec3(feet.x, feet.y + kStandHeight, player().position().z));
  }

  /// The rope finger: down on the left half, a first move (which sets the reference line after
  /// a catch), then moved by `delta` and held there.
  void swipe(Vec2 delta) {
    down(0, kLeft);
    step();
    move(0, kLeft + Vec2(0.0f, 1.0f));
    step();
    move(0, kLeft + Vec2(0.0f, 1.0f) + delta);
    step();
  }
  void tapRight() {
    down(1, kRight);
    step();
    up(1);
    step();
  }

 private:
  static void hintSeen(engine::Scene& s) { s.store().setInt("Prefs_onceRopeIns", 1); }
  bool vineBuilt(const std::string& maker) {
    SceneObject* h = component<game::RuntimeRope>(maker).chainsHolder();
    return h != nullptr && h->childCount() > 15 && scene().sequences().runningCount() == 0;
  }
  static test::Setup setup(std::function<void(engine::Scene&)> beforeLoad) {
    test::Setup s;
    s.folders = {"tests/scenes/ropes", "scenes"};
    s.beforeLoad = std::move(beforeLoad);
    return s;
  }
  bool loaded_ = false;
};

}  // namespace climbtest
