#pragma once

// One of the world-object test scenes in tests/scenes/world on the test harness (templates and
// animation controllers come from scenes/). Each scene places its pieces
// by named marker objects, which the tests look up by name.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "support/Harness.h"

namespace world_test {

using engine::Vec2;
using engine::Vec3;

using test::kFrame;
/// Height of the character's centre above the ground it stands on.
inline constexpr float kStandHeight = 0.91f;

/// One world-object test scene on the test harness.
class World : public test::Harness {
 public:
  explicit World(const std::string& sceneName) : Harness(setup()) { loaded_ = load(sceneName); }

  bool loaded() const { return loaded_; }
  bool exists(const std::string& name) { return scene().find(name) != nullptr; }
  engine::SceneObject& player() { return object("Player"); }
  Vec3 pos(const std::string& name) { return object(name).position(); }

  /// Puts the character with its feet at the marker `name`.
  void placePlayerOn(const char* name) {
    const Vec3 at = marker(name);
    placePlayerOn(Vec2(at.x, at.y));
  }
  /// Puts the character with its feet at `feet` (a platform's top).
  void placePlayerOn(Vec2 feet) {
    const Vec3 p = player().position();
    player().setPosition(Vec3(feet.x, feet.y + kStandHeight, p.z));
  }
  /// A finger down and up again at the screen point `at`, starting with the next frame.
  void tap(int finger, Vec2 at) {
    script().touchDown(frame() + 1, finger, at);
    script().touchUp(frame() + 3, finger);
  }
  /// Seconds of game time.
  double now() const { return scene().time().time; }

 private:
  static test::Setup setup() {
    test::Setup s;
    s.folders = {"tests/scenes/world", "scenes"};
    return s;
  }

  bool loaded_ = false;
};

}  // namespace world_test
