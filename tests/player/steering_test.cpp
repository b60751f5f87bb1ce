// Touch steering of the character through the real loop: which half a touch belongs to, the
// 50-pixel threshold, direction and turning, finger ownership, and the quirks the player feels.

#include <gtest/gtest.h>

#include "support/character_fixture.h"

namespace {

using character_test::kLeft;
using character_test::kRight;
using character_test::World;
using character_test::WorldOptions;
using engine::Vec2;

TEST(Steering, TheHalfLineIsHalfTheWidthInIntegersAndBelongsToTheLeft) {
  struct Case {
    int width;
    float x;
    bool left;
  };
  // 1081 pixels: the line is at 540, not 540.5, so 540.5 is already on the right.
  for (Case c : {Case{1081, 540.0f, true}, Case{1081, 540.5f, false}, Case{1280, 640.0f, true},
                 Case{1280, 640.5f, false}}) {
    SCOPED_TRACE(testing::Message() << "width " << c.width << ", x " << c.x);
    World w(WorldOptions{c.width, {}});
    w.down(0, {c.x, 300.0f});
    w.step();
    EXPECT_EQ(w.movement().finId1, c.left ? 0 : -1);
    EXPECT_EQ(w.movement().finId2, c.left ? -1 : 0);
  }
}

TEST(Steering, ARunStartsOnlyBeyondFiftyPixelsAndGoesTheWayOfTheSwipe) {
  struct Case {
    float dx;
    bool runs;
  };
  for (Case c : {Case{50.0f, false}, Case{50.5f, true}, Case{-50.0f, false}, Case{-51.0f, true},
                 Case{200.0f, true}}) {
    SCOPED_TRACE(testing::Message() << "swipe " << c.dx);
    World w;
    const float startX = w.playerPos().x;
    w.steer(c.dx);
    w.step(30);
    const float moved = w.playerPos().x - startX;
    if (c.runs) {
      EXPECT_GT(std::fabs(moved), 1.5f);
      EXPECT_EQ(moved > 0.0f, c.dx > 0.0f);
      EXPECT_NEAR(std::fabs(w.velocity().x), w.movement().speedRun, 0.2f);
      EXPECT_EQ(w.movement().facingRight, c.dx > 0.0f);
      // "speed" carries the swipe distance in pixels.
      EXPECT_FLOAT_EQ(w.anim().getFloat("speed"), std::fabs(c.dx));
    } else {
      EXPECT_NEAR(moved, 0.0f, 0.01f);
      EXPECT_FLOAT_EQ(w.anim().getFloat("speed"), 0.0f);
    }
  }
}

TEST(Steering, BackAtTheTouchDownPointStillRunsRightAndPastItTurns) {
  World w;
  w.steer(120.0f);
  w.step(20);
  ASSERT_GT(w.velocity().x, 4.0f);

  w.move(0, kLeft);  // exactly the touch-down x: a difference of 0 counts as right
  w.step(20);
  EXPECT_EQ(w.movement().swipeValueHor, 1.0f);
  EXPECT_GT(w.velocity().x, 4.0f);
  EXPECT_TRUE(w.movement().facingRight);

  w.move(0, kLeft - Vec2(1.0f, 0.0f));
  w.step(2);  // the turn comes with the next physics step
  EXPECT_FALSE(w.movement().facingRight);
  EXPECT_LT(w.player().localScale().x, 0.0f);
  EXPECT_FLOAT_EQ(w.follow().offset.x, -1.3f);
  w.step(20);
  EXPECT_LT(w.velocity().x, -4.0f);
}

TEST(Steering, AFingerRegisteredWithAnIdOtherThanZeroNeverSteers) {
  World w;
  w.movement().playerCanJump = false;  // the first finger rests on the right half, no jump
  w.down(1, kRight);
  w.step();
  w.down(2, kLeft);  // the second finger gets id 1
  w.step();
  ASSERT_EQ(w.movement().finId1, 1);
  const float startX = w.playerPos().x;
  w.move(2, kLeft + Vec2(200.0f, 0.0f));
  w.wiggle(1, kRight, 60);
  w.step(60);
  EXPECT_NEAR(w.playerPos().x, startX, 0.01f);
  EXPECT_EQ(w.movement().finId1, 1);
}

TEST(Steering, SlidingOntoTheRightHalfStopsUnlessAJumpFingerIsDown) {
  for (bool jumpFingerDown : {false, true}) {
    SCOPED_TRACE(jumpFingerDown ? "jump finger down" : "no jump finger");
    World w;
    w.steer(120.0f);
    w.step(10);
    if (jumpFingerDown) {
      w.movement().playerCanJump = false;  // the jump finger is refused but stays registered
      w.down(1, kRight);
      w.step();
      ASSERT_EQ(w.movement().finId2, 1);
      w.wiggle(1, kRight, 120);
    }
    w.move(0, kRight);
    w.step(90);
    if (jumpFingerDown) {
      EXPECT_NE(w.movement().finId1, -1);
      EXPECT_NEAR(w.velocity().x, w.movement().speedRun, 0.2f);
    } else {
      EXPECT_EQ(w.movement().finId1, -1);
      EXPECT_EQ(w.movement().swipeValueHor, 0.0f);
      EXPECT_FLOAT_EQ(w.anim().getFloat("speed"), 0.0f);
      // The body is not stopped by code: it coasts to a halt on the ground's friction.
      EXPECT_LT(w.velocity().x, 0.5f);
    }
  }
}

TEST(Steering, ACanceledSteeringFingerLeavesTheCharacterRunning) {
  World w;
  w.steer(120.0f);
  w.step(10);
  w.cancel(0);
  w.step(60);
  EXPECT_EQ(w.movement().finId1, 0);
  EXPECT_NEAR(w.velocity().x, w.movement().speedRun, 0.2f);
}

TEST(Steering, BlockedFingerIdsIgnoreEveryTouch) {
  World w;
  w.movement().finId1 = -2;
  w.movement().finId2 = -2;
  const float startX = w.playerPos().x;
  w.down(0, kLeft);
  w.down(1, kRight);
  w.step();
  w.move(0, kLeft + Vec2(200.0f, 0.0f));
  w.step(40);
  EXPECT_EQ(w.movement().finId1, -2);
  EXPECT_EQ(w.movement().finId2, -2);
  EXPECT_FALSE(w.movement().oneJumpRun);
  EXPECT_NEAR(w.playerPos().x, startX, 0.01f);
}

TEST(Steering, TheFirstTouchOfEachKindReleasesTheCamera) {
  for (bool jumpTouch : {false, true}) {
    World w;
    w.step();
    ASSERT_TRUE(w.follow().playerOnLimit);
    w.down(0, jumpTouch ? kRight : kLeft);
    w.step();
    // A steering finger releases the camera once it moves or rests, a jump finger at once.
    if (!jumpTouch) w.step();
    EXPECT_FALSE(w.follow().playerOnLimit);
    EXPECT_TRUE(jumpTouch ? w.movement().firstTouchJump : w.movement().firstTouch);
  }
}

TEST(Steering, SpeedAndFootstepsFollowWhatTheCharacterDoes) {
  struct Case {
    const char* what;
    bool dragging;
    bool onCarrier;
    float speed;
    const char* footsteps;
    float pitch;
    float volume;
  };
  for (Case c : {Case{"running", false, false, 4.8f, "player_run", 0.9f, 1.0f},
                 Case{"carrying", true, false, 2.6f, "player_walk", 1.0f, 0.8f},
                 Case{"on a carrier", false, true, 2.4f, "", 0.0f, 0.0f}}) {
    SCOPED_TRACE(c.what);
    World w;
    if (c.onCarrier) w.placePlayer("OnCarrier");
    w.drag().DragState(c.dragging);
    w.step(5);
    ASSERT_EQ(w.state().onMovilObject, c.onCarrier);
    w.steer(120.0f);
    w.step(5);
    const float startX = w.playerPos().x;
    w.step(30);  // 0.5 s: 25 physics steps
    float pitch = 0.0f, volume = 0.0f;
    EXPECT_EQ(w.playerVoice(&pitch, &volume), c.footsteps);
    if (*c.footsteps) {
      EXPECT_FLOAT_EQ(pitch, c.pitch);
      EXPECT_FLOAT_EQ(volume, c.volume);
    }
    const float moved = w.playerPos().x - startX;
    EXPECT_NEAR(moved / 0.5f, c.speed, c.speed * 0.05f);
    if (c.onCarrier) {
      EXPECT_NEAR(w.velocity().x, 0.0f, 0.05f);  // moved by position
    }
  }
}

}  // namespace
