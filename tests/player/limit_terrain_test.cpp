// The terrain limit: LimitTerrain on the character of tests/scenes/world/world_objects.json,
// told of the limits "LimitRight" (x 6) and "LimitLeft" (x -6) directly and through a zone.

#include <gtest/gtest.h>

#include "../world/world_fixture.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "player/LimitTerrain.h"
#include "player/LimitTerrainZone.h"
#include "player/PlayerMovement.h"

namespace {

using world_test::Vec2;
using world_test::Vec3;
using world_test::World;

struct Limits {
  World w{"world_objects"};
  engine::ScriptedInput& input() {
    return *dynamic_cast<engine::ScriptedInput*>(w.scene().input().source());
  }
  game::LimitTerrain& limit() { return w.component<game::LimitTerrain>("Player"); }
  game::PlayerMovement& movement() { return w.component<game::PlayerMovement>("Player"); }
  void meet(const char* name) { limit().PlayerOnTerrainLimit(w.component<engine::Collider>(name)); }
  /// Steers with a fresh finger `dx` pixels sideways and reports the run speed a few frames on.
  float steer(float dx) {
    const auto f = w.frame();
    input().touchDown(f + 1, 0, {300.0f, 300.0f});
    input().touchMove(f + 2, 0, {300.0f + dx, 300.0f});
    w.step(6);
    const float vx = w.component<engine::RigidBody>("Player").velocity().x;
    input().touchUp(w.frame() + 1, 0);
    w.step(40);
    return vx;
  }
};

TEST(LimitTerrain, BeforeAnyLimitNothingIsStopped) {
  Limits l;
  l.w.step(90);
  EXPECT_GT(l.steer(120.0f), 4.0f);
  EXPECT_LT(l.steer(-120.0f), -4.0f);
}

TEST(LimitTerrain, ALimitStopsSteeringTowardItOnlyAndASecondStopsBothWays) {
  Limits l;
  l.w.step(90);
  l.meet("LimitRight");
  EXPECT_TRUE(l.limit().onLeftSide());
  EXPECT_FALSE(l.limit().onRightSide());
  for (int i = 0; i < 2; ++i) {  // every time, not only the first
    EXPECT_NEAR(l.steer(120.0f), 0.0f, 0.5f);
    EXPECT_FLOAT_EQ(l.movement().swipeValueHor, 0.0f);
  }
  EXPECT_LT(l.steer(-120.0f), -4.0f);
  l.meet("LimitLeft");
  EXPECT_TRUE(l.limit().onRightSide());
  EXPECT_NEAR(l.steer(-120.0f), 0.0f, 0.5f);
  EXPECT_NEAR(l.steer(120.0f), 0.0f, 0.5f);
}

TEST(LimitTerrain, AZoneTellsTheLimitWhenTheCharacterEntersIt) {
  Limits l;
  l.w.step(90);
  auto& zone = l.w.object("LimitRight");
  zone.addComponent<game::LimitTerrainZone>().limitTerrain = &l.limit();
  const Vec3 p = l.w.player().position();
  zone.setPosition(Vec3(p.x + 0.3f, p.y, 0.0f));
  l.w.step(3);
  EXPECT_TRUE(l.limit().onLeftSide());
}

}  // namespace
