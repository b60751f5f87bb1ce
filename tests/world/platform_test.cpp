// Moving and sinking platforms in tests/scenes/world/world_platforms.json: a horizontal mover
// ("Horizontal", x 20), a vertical one ("Vertical", x 40), a horizontal one starting leftward
// ("Leftward", x 60), one with both mover flags ("BothFlags", x 80), sinking platforms of mass 25
// ("Sinking", x 100) and 34 ("Heavy", x 120), and one dropped into water ("Dropped", x 140).
// Every mover: moveDistance 4 (3 for the vertical one), speed 2.

#include <gtest/gtest.h>

#include "platform/audio/Audio.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/ParticleEffect.h"
#include "player/PlayerState.h"
#include "world/PlatformController.h"
#include "world_fixture.h"

namespace {

using world_test::Vec2;
using world_test::Vec3;
using world_test::World;

TEST(Platforms, EachMoverStartsWithTheLegItsFlagsPick) {
  World w("world_platforms");
  ASSERT_TRUE(w.loaded());
  w.step(30);
  struct Case {
    const char* name;
    Vec3 start;
    float dx, dy;  // the sign of the motion so far
  };
  const Case cases[] = {{"Horizontal", {20, 0, 0}, 1, 0},
                        {"Vertical", {40, 0, 0}, 0, 1},
                        {"Leftward", {60, 0, 0}, -1, 0},
                        {"BothFlags", {80, 0, 0}, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vec3 p = w.pos(c.name);
    EXPECT_GT((p.x - c.start.x) * c.dx + (p.y - c.start.y) * c.dy, 0.3f);
    if (c.dx == 0) {
      EXPECT_FLOAT_EQ(p.x, c.start.x);
    }
    if (c.dy == 0) {
      EXPECT_FLOAT_EQ(p.y, c.start.y);
    }
  }
}

TEST(Platforms, AMoverTurnsShortOfItsEndAndItsPathCreeps) {
  World w("world_platforms");
  auto& mover = w.component<game::PlatformController>("Horizontal");
  // The first leg ends within 0.1 of x = 24 and the platform heads back from there.
  ASSERT_GT(w.stepUntil([&] { return mover.goingBackward(); }), 0);
  const float turn1 = w.pos("Horizontal").x;
  EXPECT_GE(turn1, 23.9f);
  EXPECT_LT(turn1, 24.0f);
  EXPECT_FALSE(mover.goingForward());
  // The backward leg is measured from there: it turns again within 0.1 of turn1 - 4.
  ASSERT_GT(w.stepUntil([&] { return mover.goingForward(); }), 0);
  const float turn2 = w.pos("Horizontal").x;
  EXPECT_LE(turn2, turn1 - 4.0f + 0.1f);
  EXPECT_GT(turn2, turn1 - 4.0f);
  // And it never stops.
  const float x = w.pos("Horizontal").x;
  w.step(5);
  EXPECT_GT(w.pos("Horizontal").x, x);
}

TEST(Platforms, AMoverCarriesTheCharacterWhileItIsInsideItsZone) {
  World w("world_platforms");
  w.step(2);
  w.placePlayerOn({w.marker("AtVertical").x, w.pos("Vertical").y + 0.2f});
  ASSERT_GT(w.stepUntil([&] { return w.player().parent() != nullptr; }, 30), 0);
  EXPECT_EQ(w.player().parent(), &w.object("Vertical"));
  // The rider keeps its place on the platform as it rises.
  const float lift = w.pos("Player").y - w.pos("Vertical").y;
  const float from = w.pos("Vertical").y;
  w.step(15);
  EXPECT_GT(w.pos("Vertical").y - from, 0.5f);
  EXPECT_NEAR(w.pos("Player").y - w.pos("Vertical").y, lift, 0.05f);
  // Out of the zone, the character is let go at once; back in, it is taken again.
  const Vec3 p = w.pos("Player");
  w.player().setPosition(Vec3(45.0f, p.y, p.z));
  w.step(2);
  EXPECT_EQ(w.player().parent(), nullptr);
  w.placePlayerOn({w.marker("AtVertical").x, w.pos("Vertical").y + 0.2f});
  ASSERT_GT(w.stepUntil([&] { return w.player().parent() != nullptr; }, 30), 0);
}

TEST(Platforms, ASinkingPlatformGoesOnceItsMassReaches35) {
  struct Case {
    const char* name;
    int frames;  // from the first landing to the removal
  };
  // Mass 25: 1 s, then ten steps of 0.1 s. Mass 34: removed at the first check, 1.1 s.
  for (const Case& c : {Case{"Sinking", 120}, Case{"Heavy", 66}}) {
    SCOPED_TRACE(c.name);
    World w("world_platforms");
    w.step(2);
    w.placePlayerOn({w.pos(c.name).x, 0.2f});
    const std::int64_t start = w.frame();
    // Landing again and again starts no second count; the character is never taken along.
    ASSERT_GT(w.stepUntil([&] { return !w.exists(c.name); }, 200), 0);
    const std::int64_t gone = w.frame() - start;
    EXPECT_NEAR(static_cast<double>(gone), c.frames, 4.0);
    EXPECT_EQ(w.player().parent(), nullptr);
  }
}

TEST(Platforms, OnlyASinkingPlatformWithWaterSplashingSplashesAndOnlyOnce) {
  World w("world_platforms");
  auto& fx = w.component<engine::ParticleEffect>("PlatformSplash");
  ASSERT_GT(w.stepUntil([&] { return fx.isPlaying(); }, 120), 0);
  const Vec3 at = w.pos("PlatformSplash");
  EXPECT_NEAR(at.x, 140.0f, 0.01f);
  EXPECT_FLOAT_EQ(at.z, -3.5f);
  // Resting in the water, it does not splash again.
  w.step(120);
  EXPECT_FALSE(fx.isPlaying());
  w.step(60);
  EXPECT_FALSE(fx.isPlaying());
}

}  // namespace
