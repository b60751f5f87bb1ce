// Falls that do not start with a jump, through the real loop and real physics: the 0.1 s check,
// the fall timer that then runs, and the 0.65 s line between a survived fall and a death.

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "support/TakeAway.h"
#include "support/character_fixture.h"

namespace {

using character_test::kLeft;
using character_test::World;
using engine::Vec2;
using engine::Vec3;

/// The character placed just past the open end of the ground, where nothing holds it up.
void overTheEdge(World& w) {
  w.placePlayer("PastGroundEnd");
}

bool fallBegan(World& w) {
  return w.follow().offset.y == -2.5f;
}

TEST(Falls, TheFallIsHandedOverOnlyAfterATenthOfASecondWithoutGround) {
  World w;
  overTheEdge(w);
  w.step();
  ASSERT_FALSE(w.movement().isGrounded);
  EXPECT_TRUE(w.movement().notGroundedOnce);
  w.step(5);
  EXPECT_FALSE(fallBegan(w));
  w.step();  // 0.1 s after the check began
  EXPECT_TRUE(fallBegan(w));
  EXPECT_EQ(w.follow().offset, Vec3(1.3f, -2.5f, 0.0f));
  EXPECT_EQ(w.movement().finId1, -1);
  w.step();
  EXPECT_EQ(w.anim().currentState(), "OnCliff");
}

TEST(Falls, AFallTurnsTheCameraOffsetByTheFacing) {
  World w;
  w.movement().Flip();
  overTheEdge(w);
  ASSERT_GT(w.stepUntil([&] { return fallBegan(w); }, 20), 0);
  EXPECT_EQ(w.follow().offset, Vec3(-1.3f, -2.5f, 0.0f));
}

TEST(Falls, ALandingBeforeZeroPointSixFiveSecondsIsSurvivedAndAtItKills) {
  struct Case {
    int landingFrame;  // frames after the frame the fall began
    bool dies;
  };
  // The fall timer starts with the frame after the hand-over: 38 frames are 0.633 s, 39 are
  // 0.65 s.
  for (Case c : {Case{38, false}, Case{39, true}}) {
    SCOPED_TRACE(c.landingFrame);
    World w;
    overTheEdge(w);
    ASSERT_GT(w.stepUntil([&] { return fallBegan(w); }, 20), 0);
    const std::int64_t began = w.frame();
    while (w.frame() < began + c.landingFrame - 1) w.step();
    ASSERT_FALSE(w.movement().isGrounded);
    w.catchPlayerNow();
    w.step();
    ASSERT_TRUE(w.movement().isGrounded);
    // The landing itself plays in both cases.
    EXPECT_EQ(w.oneShots("player_land"), 1);
    EXPECT_TRUE(w.component<engine::ParticleEffect>("JumpDust").isPlaying());
    EXPECT_EQ(w.follow().offset, Vec3(1.3f, 2.2f, 0.0f));
    EXPECT_EQ(w.state().playerDeath, c.dies);
    EXPECT_EQ(w.state().fallTime, 0.0f);
    w.step();
    EXPECT_EQ(w.anim().currentState(), c.dies ? "Death" : "JumpForwardLand");
  }
}

TEST(Falls, TheControlsComeBackHalfASecondAfterASurvivedFall) {
  World w;
  w.placePlayer("OnLowLedge");
  w.step(3);
  w.steer(150.0f);
  ASSERT_GT(w.stepUntil([&] { return fallBegan(w); }, 120), 0);
  ASSERT_GT(w.stepUntil([&] { return w.oneShots("player_land") > 0; }, 120), 0);
  const std::int64_t landing = w.frame();
  EXPECT_FALSE(w.state().playerDeath);
  EXPECT_TRUE(w.movement().notGroundedOnce);
  ASSERT_GT(w.stepUntil([&] { return !w.movement().notGroundedOnce; }, 60), 0);
  EXPECT_EQ(w.frame() - landing, 30);
  // The fall began with a stop, so every steering value is cleared: a new touch-down is needed.
  EXPECT_EQ(w.movement().finId1, -1);
  EXPECT_EQ(w.movement().finId2, -1);
  EXPECT_EQ(w.movement().startPosLeft, Vec2(0.0f, 0.0f));
  const float x = w.playerPos().x;
  w.wiggle(0, kLeft + Vec2(150.0f, 0.0f), 30);
  w.step(30);
  EXPECT_NEAR(w.playerPos().x, x, 0.05f);
  w.up(0);
  w.step();
  w.steer(150.0f);
  w.step(30);
  EXPECT_GT(w.playerPos().x, x + 1.0f);
}

TEST(Falls, ARealDropFromTheHighLedgeKillsAndFromTheLowLedgeDoesNot) {
  struct Case {
    const char* ledge;  // the marker the character stands on
    bool dies;
  };
  for (Case c : {Case{"OnLowLedge", false}, Case{"OnHighLedge", true}}) {
    SCOPED_TRACE(c.ledge);
    World w;
    w.placePlayer(c.ledge);
    w.step(3);
    w.steer(150.0f);
    ASSERT_GT(w.stepUntil([&] { return w.oneShots("player_land") > 0; }, 200), 0);
    EXPECT_EQ(w.state().playerDeath, c.dies);
  }
}

// The ground test remembers what it stood on; ground that goes away under the character, in any
// of the ways it can, is no longer found the very next frame.
TEST(Falls, GroundTakenAwayUnderTheCharacterNoLongerHoldsItUp) {
  for (const auto& [way, takeAway] : test::colliderTakeAways()) {
    SCOPED_TRACE(way);
    World w;
    w.step(3);
    ASSERT_TRUE(w.movement().isGrounded);
    const Vec3 feet = w.movement().groundState->position();
    engine::Collider* ground =
        w.scene().physics().overlapPoint(Vec2(feet.x, feet.y - 0.05f), w.movement().groundLayer);
    ASSERT_NE(ground, nullptr);
    takeAway(*ground);
    w.step();
    EXPECT_FALSE(w.movement().isGrounded);
  }
}

}  // namespace
