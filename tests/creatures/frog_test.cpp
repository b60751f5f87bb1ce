// Frogs through the real loop, in tests/scenes/creatures/creature_world.json (see
// creature_world.h).

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "creature_world.h"

namespace {

using engine::Vec3;
using test::CreatureWorld;

bool jumping(CreatureWorld& w) {
  return w.anim("Frog").getBool("jump");
}

TEST(Frog, JumpsItsCountOneWayThenTurnsAndJumpsBack) {
  CreatureWorld w;
  game::FrogController& frog = w.frog();
  float x = w.frogObj().position().x;
  // Two jumps to the left, facing the default way, each after a 0.65 s wind-up.
  for (int jump = 0; jump < 2; ++jump) {
    SCOPED_TRACE(jump);
    ASSERT_GT(w.stepUntil([&] { return jumping(w); }, 60 * 6), 0);
    w.step(42);
    EXPECT_LT(w.body("Frog").velocity().x, -0.5f);
    ASSERT_GT(w.stepUntil([&] { return !jumping(w); }, 60), 0);
    EXPECT_EQ(frog.jumpsSinceTurn(), jump + 1);
    EXPECT_GT(w.frogObj().localScale().x, 0.0f);
    w.step(60);
    EXPECT_LT(w.frogObj().position().x, x - 0.5f);
    x = w.frogObj().position().x;
  }
  // The turn, then the way back.
  ASSERT_GT(w.stepUntil([&] { return jumping(w); }, 60 * 6), 0);
  EXPECT_LT(w.frogObj().localScale().x, 0.0f);
  EXPECT_FLOAT_EQ(frog.thrustX, 40.0f);
  w.step(42);
  EXPECT_GT(w.body("Frog").velocity().x, 0.5f);
}

TEST(Frog, SleepsFiveAndAHalfSecondsOutOfTheCharactersReachThenJumpsLater) {
  CreatureWorld w;
  game::FrogController& frog = w.frog();
  // Struck during the wind-up: that jump never comes.
  ASSERT_GT(w.stepUntil([&] { return jumping(w); }, 60 * 6), 0);
  w.step(20);
  frog.SleepFrog();
  const float x = w.frogObj().position().x;
  EXPECT_FALSE(jumping(w));
  EXPECT_FALSE(w.detect("Frog").enabled());
  EXPECT_TRUE(w.ignoresCharacter("Frog", frog.impactColl.get()));
  w.step();
  EXPECT_EQ(w.anim("Frog").currentState(), "Sleep");
  w.step(60 * 2);
  frog.SleepFrog();  // no new wake-up
  w.step(60 * 3);    // 5 s: colliders back, still asleep
  EXPECT_TRUE(w.detect("Frog").enabled());
  EXPECT_FALSE(w.ignoresCharacter("Frog", frog.impactColl.get()));
  EXPECT_TRUE(frog.isSleeping);
  EXPECT_NEAR(w.frogObj().position().x, x, 1e-3f);
  EXPECT_EQ(frog.jumpsSinceTurn(), 0);
  ASSERT_GT(w.stepUntil([&] { return !frog.isSleeping; }, 40), 0);
  const std::int64_t woke = w.frame();
  // The next jump waits an extra 1 to 3 s once.
  ASSERT_GT(w.stepUntil([&] { return jumping(w); }, 60 * 6), 0);
  EXPECT_GE(w.frame() - woke, 60);
}

TEST(Frog, WithNoJumpsItStaysAndTurnsEverySecond) {
  CreatureWorld w;
  w.frog().jumpNum = 0;
  const float x = w.frogObj().position().x;
  int turns = 0;
  float facing = w.frogObj().localScale().x;
  for (int i = 0; i < 60 * 10; ++i) {
    w.step();
    ASSERT_FALSE(jumping(w));
    if (w.frogObj().localScale().x != facing) ++turns;
    facing = w.frogObj().localScale().x;
  }
  EXPECT_GE(turns, 4);  // after the start delay of up to 5 s, one a second
  EXPECT_NEAR(w.frogObj().position().x, x, 1e-3f);
}

TEST(Frog, TheTutorialFrogWaitsForItsReleaseThenJumpsThreeToSixSecondsLater) {
  CreatureWorld w;
  game::FrogController& frog = w.frog();
  w.frogObj().setActive(false);
  frog.isInstFrog = true;
  w.frogObj().setActive(true);
  w.step(60 * 8);
  EXPECT_EQ(frog.jumpsSinceTurn(), 0);
  EXPECT_FALSE(jumping(w));
  frog.startSequence(frog.EnableFrogAfterInstructions());
  const std::int64_t released = w.frame();
  ASSERT_GT(w.stepUntil([&] { return jumping(w); }, 60 * 7), 0);
  EXPECT_GE(w.frame() - released, 60 * 3);
  EXPECT_LE(w.frame() - released, 60 * 6 + 1);
  w.step(42);  // the first jump follows the wind-up
  EXPECT_LT(w.body("Frog").velocity().x, -0.5f);
}

TEST(Frog, CroaksWhileAwakeOnlyAndNoMoreOnceSwitchedOffAndOn) {
  CreatureWorld w;
  auto& voice = w.component<engine::AudioSource>("Frog/Voice");
  auto croaking = [&] { return voice.isPlaying(); };
  ASSERT_GT(w.stepUntil(croaking, 60 * 8), 0);
  EXPECT_EQ(voice.clip().name.rfind("frog_croak_", 0), 0u);
  w.frog().SleepFrog();
  w.step(30);  // let the croak under way end
  for (int i = 0; i < 60 * 5 - 30; ++i) {
    w.step();
    ASSERT_FALSE(voice.isPlaying()) << "frame " << i;
  }
  // Switched off while asleep: it comes back asleep (its wake-up ended) and croaks no more.
  w.frogObj().setActive(false);
  w.step();
  w.frogObj().setActive(true);
  for (int i = 0; i < 60 * 10; ++i) {
    w.step();
    ASSERT_FALSE(voice.isPlaying()) << "frame " << i;
    ASSERT_FALSE(jumping(w));
  }
  EXPECT_TRUE(w.frog().isSleeping);
}

}  // namespace
