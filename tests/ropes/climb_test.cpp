// Catching a vine in the air, hanging, climbing link by link, swinging and letting go, on the
// game's own character and vine templates.

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "climb_fixture.h"
#include "platform/animation/Animator.h"
#include "platform/device/Store.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Physics.h"
#include "ropes/UseLineRenderer.h"
#include "support/TakeAway.h"

namespace climbtest {
namespace {

TEST(Climb, ACatchInTheAirHangsTheCharacterFromTheLink) {
  ClimbWorld w;
  ASSERT_TRUE(w.loaded());
  ASSERT_TRUE(w.hang("Vine", 15));
  ASSERT_NE(w.player().parent(), nullptr);
  SceneObject& held = *w.player().parent();
  EXPECT_EQ(held.parent(), &w.vine("Vine"));
  EXPECT_EQ(w.rope().chainIndex(), held.siblingIndex());
  EXPECT_NEAR(w.rope().chainIndex(), 15, 1);
  EXPECT_EQ(game::PlayerRope::chains.size(), static_cast<std::size_t>(w.links("Vine")));
  EXPECT_FALSE(w.movement().enabled());
  EXPECT_EQ(w.movement().finId1, -2);
  EXPECT_EQ(w.movement().finId2, -2);
  EXPECT_EQ(w.body().gravityScale(), 0.0f);
  for (auto* c : w.player().getComponentsInChildren<engine::Collider>())
    EXPECT_FALSE(c->enabled()) << c->object().name();
  EXPECT_EQ(w.oneShots("rope_grab_0") + w.oneShots("rope_grab_1"), 1);
  // A vine built at run time does not keep the camera following: its height freezes.
  EXPECT_FALSE(w.follow().followPlayer);

  // From the next frame on the character hangs 0.3 behind its facing, at the link's height.
  w.step(30);
  const Vec3 l = held.position();
  EXPECT_NEAR(w.player().position().x, l.x - 0.3f, 1e-3f);
  EXPECT_NEAR(w.player().position().y, l.y, 1e-3f);
  EXPECT_NEAR(w.player().rotation(), -1.0f + held.rotation() - 90.0f, 1e-2f);
}

// What the hand touches, and how, decides whether it holds on.
TEST(Climb, OnlyTheHandInTheAirCatchesAJointedLink) {
  struct Case {
    const char* what;
    std::function<bool(ClimbWorld&)> touch;
  } cases[] = {
      {"standing on the ground",
       [](ClimbWorld& w) {
         // The hand put on the lowest jointed link while the feet stay on the ground.
         SceneObject& l = w.link("Vine", w.links("Vine") - 2);
         const Vec3 at = l.position() - w.handOffset();
         w.placeFeet(Vec3(at.x, 0.0f, 0.0f));
         w.step(3);
         SceneObject& hand = w.object("ArmR2");
         hand.setPosition(hand.position() +
                          (l.position() - (w.player().position() + w.handOffset())));
         return w.stepUntil([&] { return w.rope().onRope; }, 10) >= 0;
       }},
      {"a link whose joint is off",
       [](ClimbWorld& w) {
         for (int k : {14, 15, 16})
           w.link("Vine", k).getComponent<engine::HingeJoint>()->setEnabled(false);
         return w.hang("Vine", 15);
       }},
      {"the end link (no joint, a trigger)",
       [](ClimbWorld& w) {
         // Just below its centre, clear of the link above it.
         return w.reach(w.link("Vine", w.links("Vine") - 1), Vec3(0.0f, -0.13f, 0.0f));
       }},
      {"the body instead of the hand",
       [](ClimbWorld& w) {
         w.placeFeet(w.marker("Start"));
         w.step(5);
         w.tapRight();
         w.stepUntil([&] { return !w.movement().isGrounded; }, 60);
         const Vec3 l = w.link("Vine", 15).position();
         // The vine behind the character's centre: the body overlaps it, the hand reaching
         // forward stays clear.
         const float forward = w.handOffset().x >= 0.0f ? 1.0f : -1.0f;
         w.player().setPosition(Vec3(l.x + 0.3f * forward, l.y, w.player().position().z));
         w.body().setVelocity(Vec2(0.0f, 0.0f));
         return w.stepUntil([&] { return w.rope().onRope; }, 6) >= 0;
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClimbWorld w;
    EXPECT_FALSE(c.touch(w));
    EXPECT_EQ(w.player().parent(), nullptr);
  }
}

// Up stops at index 10, down three entries before the end; each step glides to the new link
// and ends exactly at its height.
TEST(Climb, HoldingTheFingerAboveOrBelowClimbsLinkByLinkToTheLimits) {
  ClimbWorld w;
  const int n = w.links("Vine");
  ASSERT_TRUE(w.hang("Vine", 14));
  w.swipe(Vec2(0.0f, 100.0f));
  ASSERT_GE(w.stepUntil([&] { return w.rope().chainIndex() == 10 && !w.rope().gliding(); }, 600),
            0);
  w.step(60);
  EXPECT_EQ(w.rope().chainIndex(), 10);
  EXPECT_EQ(w.player().parent(), &w.link("Vine", 10));
  EXPECT_NEAR(w.player().position().y, w.link("Vine", 10).position().y, 1e-3f);

  w.up(0);
  w.step();
  w.swipe(Vec2(0.0f, -100.0f));
  ASSERT_GE(w.stepUntil([&] { return w.rope().chainIndex() == n - 3 && !w.rope().gliding(); }, 900),
            0);
  w.step(60);
  EXPECT_EQ(w.rope().chainIndex(), n - 3);
}

TEST(Climb, OneStepUpTakesTheLinkDistanceOverItsSpeed) {
  ClimbWorld w;
  ASSERT_TRUE(w.hang("Vine", 14));
  const float d = Vec3::distance(w.link("Vine", 14).position(), w.link("Vine", 13).position());
  w.swipe(Vec2(0.0f, 100.0f));
  ASSERT_TRUE(w.rope().gliding());
  const int frames = w.stepUntil([&] { return !w.rope().gliding(); }, 120);
  EXPECT_NEAR(frames * test::kFrame, d / 1.3f, 0.05f);
}

// The first finger to pass 25 pixels decides until it lifts: a swing swipe does not climb.
TEST(Climb, ASidewaysSwipePushesTheSwingAndLocksOutClimbing) {
  ClimbWorld w;
  ASSERT_TRUE(w.hang("Vine", 15));
  w.step(60);
  SceneObject& held = *w.player().parent();
  const int k = w.rope().chainIndex();
  const float x0 = held.position().x;
  // Right of the quarter-width line (320): the push goes right.
  w.swipe(Vec2(80.0f, 0.0f));
  w.step(20);
  EXPECT_GT(held.position().x, x0 + 0.05f);
  EXPECT_EQ(w.oneShots("rope_swing_0"), 1);
  w.move(0, kLeft + Vec2(80.0f, 150.0f));
  w.step(30);
  EXPECT_EQ(w.rope().chainIndex(), k);
}

// The swing's direction comes from the side of the quarter-width line (x = 320) the finger is
// on; the distance is measured from the quarter line for the first touch after a catch and from
// the touch-down point for later ones. A finger past both thresholds at once climbs.
TEST(Climb, TheQuarterLineDecidesTheSwingAndVerticalWinsATie) {
  struct Case {
    const char* what;
    bool earlierTouch;  // a first touch after the catch came and went
    Vec2 downAt, movedTo;
    const char* clip;  // the swing sound played, or null for no swing
    bool climbs;
  } cases[] = {
      {"first touch held 20 px left of the line", false, {300, 300}, {300, 300}, nullptr, false},
      {"first touch held 120 px left of the line",
       false,
       {200, 300},
       {200, 300},
       "rope_swing_1",
       false},
      {"later touch swiped right, still left of the line",
       true,
       {100, 300},
       {200, 300},
       "rope_swing_1",
       false},
      {"later touch swiped right of the line", true, {400, 300}, {450, 300}, "rope_swing_0", false},
      {"later touch past both thresholds at once", true, {400, 300}, {450, 350}, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClimbWorld w;
    ASSERT_TRUE(w.hang("Vine", 14));
    if (c.earlierTouch) {
      w.down(0, kLeft);
      w.step();
      w.move(0, kLeft + Vec2(0.0f, 1.0f));
      w.step();
      w.up(0);
      w.step();
    }
    const int k = w.rope().chainIndex();
    w.down(0, c.downAt);
    w.step();
    // A first move of one pixel up (the first touch after a catch takes its reference here).
    w.move(0, c.downAt + Vec2(0.0f, 1.0f));
    w.step();
    w.move(0, c.movedTo + Vec2(0.0f, 1.0f));
    w.step(3);
    EXPECT_EQ(w.oneShots("rope_swing_0"), c.clip && std::string(c.clip) == "rope_swing_0");
    EXPECT_EQ(w.oneShots("rope_swing_1"), c.clip && std::string(c.clip) == "rope_swing_1");
    EXPECT_EQ(w.rope().chainIndex() != k, c.climbs);
  }
}

// A vine that does not keep the camera following freezes the camera's height until 0.4 s after
// the landing; one that does leaves it following. The landing puts back the camera's offset
// that the jump onto the vine lowered.
TEST(Climb, TheCameraKeepsItsHeightOnAVineUnlessTheVineSaysOtherwise) {
  for (bool keeps : {false, true}) {
    SCOPED_TRACE(keeps);
    ClimbWorld w;
    w.vine("Vine").getComponent<game::UseLineRenderer>()->followCamera = keeps;
    ASSERT_TRUE(w.hang("Vine", 16));
    EXPECT_EQ(w.follow().followPlayer, keeps);
    EXPECT_FLOAT_EQ(w.follow().offset.y, 2.2f - 1.1f);  // lowered by the jump
    w.step(60);
    const float y0 = w.camera().position().y;
    w.swipe(Vec2(0.0f, 100.0f));
    w.stepUntil([&] { return w.rope().chainIndex() == 10 && !w.rope().gliding(); }, 600);
    w.up(0);
    w.step(60);
    if (keeps) {
      EXPECT_GT(w.camera().position().y, y0 + 0.5f);
    } else {
      EXPECT_NEAR(w.camera().position().y, y0, 0.05f);
    }
    w.tapRight();
    ASSERT_GE(w.stepUntil([&] { return !w.rope().falling(); }, 200), 0);
    EXPECT_FLOAT_EQ(w.follow().offset.y, 2.2f);
    EXPECT_EQ(w.follow().followPlayer, keeps);
    w.step(25);
    EXPECT_TRUE(w.follow().followPlayer);
    EXPECT_FALSE(w.follow().onceStopFollow);
  }
}

TEST(Climb, ARightHalfTapLetsGoAndFliesOffSideways) {
  ClimbWorld w;
  ASSERT_TRUE(w.hang("Vine", 15));
  w.step(30);
  w.tapRight();
  EXPECT_FALSE(w.rope().onRope);
  EXPECT_EQ(w.player().parent(), nullptr);
  EXPECT_FLOAT_EQ(w.player().position().z, -1.3f);
  EXPECT_FLOAT_EQ(w.player().rotation(), 0.0f);
  EXPECT_GT(w.body().velocity().x, 4.0f);  // facing right
  // Landed on the ground below, alive; 0.4 s later the walking controls are back.
  ASSERT_GE(w.stepUntil([&] { return w.movement().enabled(); }, 180), 0);
  EXPECT_FALSE(w.state().playerDeath);
  EXPECT_TRUE(w.follow().followPlayer);
  EXPECT_EQ(w.movement().finId1, -1);
  EXPECT_FLOAT_EQ(w.body().gravityScale(), 2.0f);
}

TEST(Climb, LettingGoWhileSwingingBackTurnsTheCharacterFirst) {
  ClimbWorld w;
  ASSERT_TRUE(w.hang("Vine", 15));
  ASSERT_TRUE(w.movement().facingRight);
  // Left of the quarter-width line: a leftward swing.
  w.swipe(Vec2(-150.0f, 0.0f));
  w.step(5);
  w.down(1, kRight);
  w.step();
  EXPECT_FALSE(w.movement().facingRight);
  EXPECT_LT(w.body().velocity().x, -4.0f);
  EXPECT_LT(w.player().localScale().x, 0.0f);
}

TEST(Climb, ATapOverTheInterfaceDoesNotLetGo) {
  ClimbWorld w;
  ASSERT_TRUE(w.hang("Vine", 15));
  w.scene().input().pointerOverUI = [](int) { return true; };
  w.tapRight();
  w.step(10);
  EXPECT_TRUE(w.rope().onRope);
}

// Landing after letting go is fatal past 1.1 s, counted from the let-go.
TEST(Climb, ALandingMoreThanOnePointOneSecondsAfterLettingGoKills) {
  for (float when : {1.0f, 1.2f}) {
    SCOPED_TRACE(when);
    ClimbWorld w;
    ASSERT_TRUE(w.hang("Pit Vine", 15));
    w.step(30);
    w.tapRight();
    w.stepUntil([&] { return w.rope().fallTime >= when - test::kFrame; }, 200);
    const Vec3 p = w.player().position();
    w.component<engine::RigidBody>("Catcher").setPosition(Vec2(p.x, p.y - kStandHeight - 0.2f));
    w.body().setVelocity(Vec2(0.0f, 0.0f));
    w.step(40);
    EXPECT_EQ(w.state().playerDeath, when > 1.1f);
  }
}

// Cut (or broken) at the hand: the link the character holds has its joint switched off.
TEST(Climb, TheHeldLinkCutLetsGo) {
  ClimbWorld w;
  ASSERT_TRUE(w.hang("Vine", 14));
  w.step(10);
  w.player().parent()->getComponent<engine::HingeJoint>()->setEnabled(false);
  w.step();
  EXPECT_FALSE(w.rope().onRope);
  EXPECT_EQ(w.player().parent(), nullptr);
  ASSERT_GE(w.stepUntil([&] { return w.movement().enabled(); }, 200), 0);
  EXPECT_FALSE(w.state().playerDeath);
}

TEST(Climb, ClimbingDownOntoACutLinkLetsGo) {
  ClimbWorld w;
  ASSERT_TRUE(w.hang("Vine", 14));
  w.link("Vine", w.rope().chainIndex() + 1).getComponent<engine::HingeJoint>()->setEnabled(false);
  w.swipe(Vec2(0.0f, -100.0f));
  w.step();
  EXPECT_FALSE(w.rope().onRope);
  EXPECT_EQ(w.player().parent(), nullptr);
  EXPECT_TRUE(w.rope().falling());
}

// Walking off into the air (no jump) starts the character's fall check; a vine that catches
// the fall ends it, and the later let-go and soft landing are no fatal fall.
TEST(Climb, AFallCaughtByAVineIsNoFallAtTheNextLanding) {
  ClimbWorld w;
  w.placeFeet(w.marker("Air"));
  w.step(12);  // past the 0.1 s after which the movement reports the fall
  const Vec3 at = w.link("Vine", 16).position() - w.handOffset();
  w.player().setPosition(Vec3(at.x, at.y, w.player().position().z));
  w.body().setVelocity(Vec2(0.0f, 0.0f));
  ASSERT_GE(w.stepUntil([&] { return w.rope().onRope; }, 4), 0);
  w.step(120);
  w.tapRight();
  ASSERT_GE(w.stepUntil([&] { return w.movement().enabled(); }, 200), 0);
  w.step(60);
  EXPECT_FALSE(w.state().playerDeath);
}

// Letting go of one vine and catching another in the air ends the flight without a landing.
TEST(Climb, ACatchInFlightEndsTheLetGo) {
  ClimbWorld w;
  ASSERT_TRUE(w.hang("Vine", 15));
  w.tapRight();
  w.step(20);  // the colliders are back after 0.25 s
  const Vec3 at = w.link("Vine", 17).position() - w.handOffset();
  w.player().setPosition(Vec3(at.x, at.y, -1.3f));
  ASSERT_GE(w.stepUntil([&] { return w.rope().onRope; }, 5), 0);
  w.step(60);
  EXPECT_TRUE(w.rope().onRope);
  EXPECT_FALSE(w.rope().falling());
  EXPECT_FALSE(w.movement().enabled());
}

TEST(Climb, ARopeTakenDownWhileHeldDropsTheCharacter) {
  ClimbWorld w;
  ASSERT_TRUE(w.hang("Vine", 15));
  w.component<game::RuntimeRope>("Vine").RemoveRequested();
  w.step();
  EXPECT_TRUE(w.player().activeInHierarchy());
  EXPECT_FALSE(w.player().isDestroyed());
  EXPECT_EQ(w.player().parent(), nullptr);
  EXPECT_FALSE(w.rope().onRope);
  ASSERT_GE(w.stepUntil([&] { return w.movement().enabled(); }, 200), 0);
}

// The hint runs on the first catch of an installation: rope touches wait while it plays.
TEST(Climb, TheRopeHintPlaysOncePerInstallation) {
  ClimbWorld w([](engine::Scene&) {});
  ASSERT_TRUE(w.hang("Vine", 15));
  EXPECT_EQ(w.store().getInt("Prefs_onceRopeIns"), 1);
  EXPECT_FALSE(w.rope().movementEnabled());
  w.step(70);
  EXPECT_EQ(w.component<engine::Animator>("RopeHint").currentState(), "RopeIns");
  const int k = w.rope().chainIndex();
  w.swipe(Vec2(0.0f, 100.0f));
  w.step(30);
  EXPECT_EQ(w.rope().chainIndex(), k);
  w.up(0);
  w.step(600);
  EXPECT_TRUE(w.rope().movementEnabled());

  ClimbWorld again([](engine::Scene& s) { s.store().setInt("Prefs_onceRopeIns", 1); });
  ASSERT_TRUE(again.hang("Vine", 15));
  EXPECT_TRUE(again.rope().movementEnabled());
}

TEST(Climb, ARopeWithoutTheBuiltLayoutIsReportedOnceAndNotCaught) {
  ClimbWorld w;
  EXPECT_FALSE(w.reach(w.object("bare 1")));
  EXPECT_FALSE(w.reach(w.object("bare 2")));
  int reports = 0;
  for (const auto& line : w.log().lines())
    if (line.text.find("The rope \"Bare Rope\" cannot be caught") != std::string::npos) ++reports;
  EXPECT_EQ(reports, 1);
}

// The rope's ground test remembers what the feet stood on; ground that goes away under them, in
// any of the ways it can, is no longer found the very next frame.
TEST(Climb, TheRopesGroundTestNoLongerFindsGroundTakenAway) {
  for (const auto& [way, takeAway] : test::colliderTakeAways()) {
    SCOPED_TRACE(way);
    ClimbWorld w;
    ASSERT_TRUE(w.loaded());
    w.placeFeet(w.marker("Start"));
    w.step(30);
    ASSERT_TRUE(w.rope().isGroundedRope);
    const Vec3 feet = w.rope().groundState->position();
    engine::Collider* ground =
        w.scene().physics().overlapPoint(Vec2(feet.x, feet.y - 0.02f), w.rope().groundLayer);
    ASSERT_NE(ground, nullptr);
    takeAway(*ground);
    w.step();
    EXPECT_FALSE(w.rope().isGroundedRope);
  }
}

}  // namespace
}  // namespace climbtest
