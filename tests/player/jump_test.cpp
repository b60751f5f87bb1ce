// The jump through the real loop and real physics: when a tap jumps, the take-off, the camera,
// the landing, the fatal landing measured from the tap, the rope catch and the steering after it.

#include <gtest/gtest.h>

#include "support/character_fixture.h"

namespace {

using character_test::kLeft;
using character_test::kRight;
using character_test::World;
using engine::Vec2;

/// A jump tap with finger 1 on the right half; returns the frame of the tap.
std::int64_t tap(World& w) {
  w.down(1, kRight);
  w.step();
  return w.frame();
}

bool tookOff(World& w) {
  return w.velocity().y > 8.0f;
}

TEST(Jump, ATapJumpsOnlyWhenGroundedAllowedAndNotOverTheInterface) {
  struct Case {
    const char* what;
    bool jumps;
  };
  for (Case c : {Case{"grounded", true}, Case{"airborne", false}, Case{"not allowed", false},
                 Case{"over the interface", false}}) {
    SCOPED_TRACE(c.what);
    World w;
    const std::string what = c.what;
    if (what == "airborne") w.placePlayer("AboveOpenGround");
    if (what == "not allowed") w.movement().playerCanJump = false;
    if (what == "over the interface") w.scene().input().pointerOverUI = [](int) { return true; };
    w.step();
    tap(w);
    // A refused finger is registered as the jump finger all the same.
    EXPECT_EQ(w.movement().finId2, 0);
    EXPECT_EQ(w.movement().oneJumpRun, c.jumps);
    EXPECT_EQ(w.stepUntil([&] { return tookOff(w); }, 40) > 0, c.jumps);
  }
}

TEST(Jump, AJumpFingerOverTheInterfaceHoldsOffOtherJumpFingersUntilLifted) {
  World w;
  // The pause button sits in the top right corner.
  w.scene().input().pointerOverUI = [&w](int id) {
    for (const auto& t : w.scene().input().touches())
      if (t.fingerId == id) return t.position.x > 1200.0f && t.position.y > 650.0f;
    return false;
  };
  const Vec2 pause{1250.0f, 700.0f};
  w.down(1, pause);
  w.step();
  EXPECT_EQ(w.movement().finId2, 0);
  EXPECT_FALSE(w.movement().oneJumpRun);
  w.wiggle(1, pause, 30);
  w.down(2, kRight);  // ignored while the first finger is registered
  w.step(30);
  EXPECT_EQ(w.movement().finId2, 0);
  EXPECT_FALSE(w.movement().oneJumpRun);
  w.up(1);
  w.up(2);
  w.step(2);
  EXPECT_EQ(w.movement().finId2, -1);
  w.down(3, kRight);
  w.step();
  EXPECT_TRUE(w.movement().oneJumpRun);
}

TEST(Jump, ASecondTapDuringAJumpDoesNotJumpAgain) {
  World w;
  tap(w);
  w.up(1);
  w.step(5);
  tap(w);
  w.step(90);
  // Each take-off preparation plays the stop sound twice, the second time at volume 0.5.
  int prepared = 0;
  for (const auto& s : w.scene().audio().oneShots())
    if (s.clip == "player_stand" && s.volume == 0.5f) ++prepared;
  EXPECT_EQ(prepared, 1);
}

TEST(Jump, TakeOffAddsFiveInTheFacingDirectionToTheCurrentVelocity) {
  struct Case {
    const char* what;
    bool running;
    bool facingLeft;
  };
  for (Case c : {Case{"standing, facing right", false, false},
                 Case{"standing, facing left", false, true}, Case{"running right", true, false}}) {
    SCOPED_TRACE(c.what);
    World w;
    if (c.facingLeft) w.movement().Flip();
    if (c.running) {
      w.steer(120.0f);
      w.step(30);
    }
    tap(w);
    float before = w.velocity().x;
    while (!tookOff(w)) {
      before = w.velocity().x;
      w.step();
      ASSERT_LT(w.frame(), 200);
    }
    EXPECT_FLOAT_EQ(w.velocity().y, 9.0f);
    const float boost = c.facingLeft ? -5.0f : 5.0f;
    // The frame of the take-off may hold a physics step of friction before the impulse.
    EXPECT_NEAR(w.velocity().x, before + boost, 0.1f);
    if (c.running) {
      EXPECT_GT(w.velocity().x, 7.0f);
    }
  }
}

TEST(Jump, ARunningJumpGoesFurtherAndStopsDeadAtTheLanding) {
  float distance[2] = {0.0f, 0.0f};
  for (int running = 0; running < 2; ++running) {
    World w;
    if (running) {
      w.steer(120.0f);
      w.step(30);
    }
    const float startX = w.playerPos().x;
    tap(w);
    ASSERT_GT(w.stepUntil([&] { return w.oneShots("player_land") > 0; }, 200), 0);
    EXPECT_EQ(w.velocity().x, 0.0f);
    EXPECT_EQ(w.velocity().y, 0.0f);
    EXPECT_FALSE(w.state().playerDeath);
    distance[running] = w.playerPos().x - startX;
  }
  EXPECT_GT(distance[0], 2.0f);
  EXPECT_GT(distance[1], distance[0] + 2.0f);
}

TEST(Jump, TheCameraIsLoweredDuringTheJumpMoreOverAHighCliffAndRestoredAtLanding) {
  struct Case {
    const char* spot;  // the marker the character jumps from
    float drop;
  };
  for (Case c : {Case{"OpenGround", 1.1f}, Case{"HighCliffEdge", 5.1f}}) {
    SCOPED_TRACE(c.drop);
    World w;
    w.placePlayer(c.spot);
    w.step(3);
    ASSERT_EQ(w.state().playerOnCliffHigh, c.drop > 2.0f);
    tap(w);
    ASSERT_GT(w.stepUntil([&] { return tookOff(w); }, 40), 0);
    EXPECT_FLOAT_EQ(w.movement().cameraPosY, 2.2f);
    EXPECT_FLOAT_EQ(w.follow().offset.y, 2.2f - c.drop);
    ASSERT_GT(w.stepUntil([&] { return w.oneShots("player_land") > 0; }, 200), 0);
    EXPECT_FLOAT_EQ(w.follow().offset.y, 2.2f);
  }
}

TEST(Jump, ALandingAtOrAfter1_68sFromTheTapKills) {
  struct Case {
    int landingFrame;  // frames after the tap frame
    bool dies;
  };
  // The tap frame counts: landing 99 frames later is 100 frames, 1.667 s; 100 later is 1.683 s.
  for (Case c : {Case{99, false}, Case{100, true}}) {
    SCOPED_TRACE(c.landingFrame);
    World w;
    w.placePlayer("GroundEnd");  // facing the open end of the ground
    w.step(3);
    const std::int64_t tapFrame = tap(w);
    while (w.frame() < tapFrame + c.landingFrame - 1) {
      w.step();
      ASSERT_FALSE(w.state().playerDeath);
      ASSERT_EQ(w.oneShots("player_land"), 0) << "landed early, at frame " << w.frame();
    }
    w.catchPlayerNow();
    w.step();
    EXPECT_EQ(w.oneShots("player_land"), 1);
    EXPECT_TRUE(w.component<engine::ParticleEffect>("JumpDust").isPlaying());
    EXPECT_EQ(w.state().playerDeath, c.dies);
    EXPECT_EQ(w.movement().oneJumpRun, !c.dies);  // a survived jump still waits 0.5 s
    w.step(2);
    EXPECT_EQ(w.anim().currentState(), c.dies ? "Death" : "Idle");
    if (c.dies) {
      // The lowered camera stays lowered: the death takes over.
      EXPECT_FLOAT_EQ(w.follow().offset.y, 2.2f - 1.1f);
      EXPECT_FALSE(w.movement().enabled());
    }
  }
}

TEST(Jump, CatchingARopeEndsTheJumpWithoutALanding) {
  World w;
  w.placePlayer("GroundEnd");
  w.step(3);
  tap(w);
  w.step(40);
  ASSERT_TRUE(w.movement().oneJumpRun);
  // What the rope does when it catches the character: it owns the character from now on.
  w.rope().onRope = true;
  w.movement().setEnabled(false);
  w.step();
  EXPECT_FALSE(w.movement().oneJumpRun);
  EXPECT_EQ(w.movement().fallTime, 0.0f);
  w.step(120);
  EXPECT_EQ(w.oneShots("player_land"), 0);
  EXPECT_FALSE(w.state().playerDeath);
  EXPECT_FLOAT_EQ(w.follow().offset.y, 2.2f - 1.1f);  // the rope restores it, not the jump
}

TEST(Jump, SteeringComesBackHalfASecondAfterTheLandingWhenTheFingerStayedDown) {
  for (bool lifted : {false, true}) {
    SCOPED_TRACE(lifted ? "finger lifted during the jump" : "finger held through the jump");
    World w;
    w.steer(120.0f);
    w.step(10);
    tap(w);
    w.up(1);
    if (lifted) w.up(0);
    const int landedAfter = w.stepUntil([&] { return w.oneShots("player_land") > 0; }, 200);
    ASSERT_GT(landedAfter, 0);
    const std::int64_t landing = w.frame();
    const int resumed = w.stepUntil([&] { return !w.movement().oneJumpRun; }, 60);
    EXPECT_EQ(w.frame() - landing, 30) << resumed;
    if (lifted) {
      EXPECT_EQ(w.movement().finId1, -1);
      EXPECT_EQ(w.movement().startPosLeft, Vec2(0.0f, 0.0f));
      EXPECT_EQ(w.movement().swipeDistHorizontal, 0.0f);
      EXPECT_FLOAT_EQ(w.anim().getFloat("speed"), 0.0f);
      w.step(30);
      EXPECT_NEAR(w.velocity().x, 0.0f, 0.01f);
    } else {
      // Re-armed with the old touch-down point: the held finger runs the character again.
      EXPECT_EQ(w.movement().finId1, 0);
      EXPECT_EQ(w.movement().startPosLeft, kLeft);
      w.step(30);
      EXPECT_NEAR(w.velocity().x, w.movement().speedRun, 0.2f);
    }
    EXPECT_EQ(w.movement().finId2, -1);
    EXPECT_EQ(w.movement().fallTime, 0.0f);
  }
}

TEST(Jump, AFingerThatCameDownDuringTheJumpWithIdOneSteersAfterIt) {
  World w;
  w.down(1, kRight);  // id 0: the jump finger
  w.step();
  w.down(2, kLeft);  // id 1: registered as the steering finger, unable to steer
  w.step();
  ASSERT_EQ(w.movement().finId1, 1);
  // Lifted, the jump finger's id 0 is not taken again: a right-half touch with the steering
  // id stops the character (as a steering finger slid onto the right half would).
  w.up(1);
  w.move(2, kLeft + Vec2(150.0f, 0.0f));
  ASSERT_GT(w.stepUntil([&] { return w.oneShots("player_land") > 0; }, 200), 0);
  EXPECT_EQ(w.movement().finId1, 1);
  const float landedX = w.playerPos().x;
  w.wiggle(2, kLeft + Vec2(150.0f, 0.0f), 60);
  w.step(60);
  EXPECT_GT(w.playerPos().x, landedX + 1.0f);
  EXPECT_NEAR(w.velocity().x, w.movement().speedRun, 0.2f);
}

}  // namespace
