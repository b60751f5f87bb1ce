// The master turtle of tests/scenes/world/world_cave.json: resting at x 20, its destination 6 to
// the right, speed 0.2; its calls are "turtle_call" (wake-up) and "tree_rustle" (slow-down).

#include <gtest/gtest.h>

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "player/PlayerState.h"
#include "world/TurtleController.h"
#include "world_fixture.h"

namespace {

using world_test::Vec2;
using world_test::Vec3;
using world_test::World;

struct Cave {
  World w{"world_cave"};
  game::TurtleController& turtle() { return w.component<game::TurtleController>("MasterTurtle"); }
  std::string state() { return w.component<engine::Animator>("MasterTurtle").currentState(); }
  engine::AudioSource& voice() { return w.component<engine::AudioSource>("MasterTurtle"); }
  float x() { return w.pos("MasterTurtle").x; }
  void stepOn() { w.placePlayerOn({20.0f, 0.8f}); }
};

TEST(Turtle, ItWakesCallsAndCarriesTheCharacterToItsDestinationOnce) {
  Cave c;
  c.w.step(2);
  c.stepOn();
  // Each wait begins where the last one ended, so the order is tested too: attached, awake,
  // calling, under way.
  ASSERT_GT(c.w.stepUntil([&] { return c.w.player().parent() != nullptr; }, 30), 0);
  ASSERT_GT(c.w.stepUntil([&] { return c.state() == "WakeUp"; }, 20), 0);
  ASSERT_GT(c.w.stepUntil([&] { return c.voice().isPlaying(); }, 70), 0);
  EXPECT_EQ(c.voice().clip().name, "turtle_call");
  EXPECT_GE(c.voice().pitch(), 1.0f);
  EXPECT_LE(c.voice().pitch(), 1.2f);
  // The call has to come while the turtle is still at rest.
  EXPECT_FALSE(c.turtle().goingTurtle);
  ASSERT_GT(c.w.stepUntil([&] { return c.turtle().goingTurtle; }, 80), 0);
  // The animator's state is read one frame after the flag goes up.
  c.w.step();
  EXPECT_EQ(c.state(), "Move");
  // Landing again on the way changes nothing.
  c.turtle().MoveTurtle();
  // The slow-down call plays once within the last unit, before the arrival.
  int slowDownCalls = 0;
  // Empty at first, so a "MoveIdle" seen on the first check would count as an entry.
  std::string last;
  ASSERT_GT(c.w.stepUntil(
                [&] {
                  // Counts entries into the state, not frames spent in it: ten frames of
                  // "MoveIdle" in a row add one.
                  if (c.state() == "MoveIdle" && last != "MoveIdle") ++slowDownCalls;
                  last = c.state();
                  return c.turtle().arrived();
                },
                1200),
            0);
  EXPECT_EQ(slowDownCalls, 1);
  EXPECT_EQ(c.voice().clip().name, "tree_rustle");
  // The destination is x 20 + 6 = 26, and the turtle may finish up to 0.1 short of it.
  EXPECT_GE(c.x(), 26.0f - 0.1f);
  EXPECT_FALSE(c.turtle().goingTurtle);
  // The rider came along; after the arrival nothing moves the turtle again.
  EXPECT_NEAR(c.w.pos("Player").x, c.x(), 1.6f);
  const float at = c.x();
  c.turtle().MoveTurtle();
  // Longer than the 170 frames the waits above allow from the boarding to the departure, so a
  // second trip would have shown by now. The position is compared exactly because no drift is
  // accepted.
  c.w.step(200);
  EXPECT_EQ(c.x(), at);
}

TEST(Turtle, TheCharacterMayLeaveDuringTheStartUpAndTheTurtleStillGoes) {
  Cave c;
  c.w.step(2);
  c.stepOn();
  // Long enough to board, yet before the turtle sets off.
  c.w.step(20);
  const Vec3 p = c.w.pos("Player");
  // Ten units to the side at the same height, well away from the turtle, which still rests at x
  // 20.
  c.w.player().setPosition(Vec3(10.0f, p.y, p.z));
  c.w.step(5);
  EXPECT_EQ(c.w.player().parent(), nullptr);
  ASSERT_GT(c.w.stepUntil([&] { return c.turtle().goingTurtle; }, 200), 0);
  ASSERT_GT(c.w.stepUntil([&] { return c.turtle().arrived(); }, 1200), 0);
}

TEST(Turtle, ATurtleWithoutADestinationSaysSoOnceAndStays) {
  Cave c;
  // Cleared before the first step, so the turtle has no destination from the start of the run.
  c.turtle().rightPos.reset();
  const float x = c.x();
  c.turtle().MoveTurtle();
  // The repeated call shows that the warning is given once for the turtle, not once for each call.
  c.turtle().MoveTurtle();
  // Five seconds, more than a normal start-up takes, so a turtle that was going to leave would
  // have moved.
  c.w.step(300);
  EXPECT_EQ(c.x(), x);
  int warnings = 0;
  for (const auto& line : c.w.scene().log().lines())
    if (line.text.find("no rightPos") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);
}

}  // namespace
