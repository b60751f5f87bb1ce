// Trees in tests/scenes/world/world_objects.json: a "Tree" at x 40 with a TreeState and its
// trigger, and a "Leaning" piece at (50, 1, 0) following the character with gain 0.5 and limit 1,
// measured from "LeanReference" at (50, 0, 1).

#include <gtest/gtest.h>

#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/RigidBody.h"
#include "world_fixture.h"

namespace {

using world_test::Vec2;
using world_test::Vec3;
using world_test::World;

void setSpeed(World& w, float speed) {
  w.component<engine::Animator>("Player").setFloat("speed", speed);
}

TEST(Trees, ATreeIsAwakeOnlyWhileTheCharacterRunsFasterThan60) {
  World w("world_objects");
  auto& tree = w.component<engine::Animator>("Tree");
  struct Case {
    float speed;
    bool awake;
  };
  for (const Case& c :
       {Case{61.0f, true}, Case{60.0f, false}, Case{90.0f, true}, Case{0.0f, false}}) {
    setSpeed(w, c.speed);
    w.step();
    EXPECT_EQ(tree.getBool("awake"), c.awake) << "speed " << c.speed;
  }
}

TEST(Trees, OnlyARunningCharacterPassingThroughMakesTheTreeRustle) {
  for (float speed : {60.0f, 75.0f}) {
    SCOPED_TRACE(speed);
    World w("world_objects");
    auto& rustle = w.component<engine::AudioSource>("Tree");
    w.step(2);
    w.placePlayerOn("BelowTree");
    setSpeed(w, speed);
    w.step(3);
    EXPECT_EQ(rustle.isPlaying(), speed > 60.0f);
    if (speed > 60.0f) {
      EXPECT_GE(rustle.pitch(), 0.8f);
      EXPECT_LE(rustle.pitch(), 1.0f);
    }
  }
}

TEST(Trees, ALeaningPieceFollowsTheCharacterWithinItsLimit) {
  World w("world_objects");
  w.step(2);
  auto& piece = w.object("Leaning");
  // The character floats where it is put.
  w.component<engine::RigidBody>("Player").setGravityScale(0.0f);
  w.component<engine::RigidBody>("Player").setVelocity({0.0f, 0.0f});
  auto at = [&](Vec2 p) {
    const Vec3 q = w.player().position();
    w.player().setPosition(Vec3(p.x, p.y, q.z));
    w.step();
    return piece.position();
  };
  // At the reference point only the z term is left: (0 - 1) * 0.5.
  const Vec3 still = at({50.0f, 0.0f});
  EXPECT_NEAR(still.x, 50.0f, 1e-4f);
  EXPECT_NEAR(still.y, 1.0f, 1e-4f);
  EXPECT_NEAR(still.z, -0.5f, 1e-4f);
  // Close by, the shift is the offset times the gain; far away, never more than the limit.
  const Vec3 near = at({50.6f, 0.0f});
  EXPECT_NEAR(near.x, 50.3f, 1e-4f);
  EXPECT_NEAR(near.z, -0.5f, 1e-4f);
  for (Vec2 far : {Vec2{90.0f, 0.0f}, Vec2{10.0f, 5.0f}, Vec2{50.0f, 40.0f}}) {
    const Vec3 p = at(far);
    const Vec3 d = p - Vec3(50.0f, 1.0f, 0.0f);
    EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 1.0f, 1e-4f);
  }
}

}  // namespace
