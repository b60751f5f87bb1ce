// Insects through the real loop, in tests/scenes/creatures/creature_world.json (see
// creature_world.h).

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "creature_world.h"
#include "creatures/InsectAnimBehavior.h"
#include "platform/data/AnimatorControllerFile.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "support/TakeAway.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using test::CreatureWorld;

// Steps a real scene frame by frame, at 60 frames a second, and watches one insect patrol, fly,
// chirp, sleep and lose its ground or a marker. Waits for random events are bounded by a frame
// count, so an event that never comes fails the test instead of hanging it. Most checks read the
// insect's state together with its body, animator or sound source. The controller file's state
// behaviours are tested apart, without a scene. The two constants repeat the marker positions in
// the scene file and must change with them.
constexpr float kStartX = 4.0f, kEndX = 8.0f;

TEST(Insect, PatrolsBetweenItsMarkersTurningAtEachEnd) {
  CreatureWorld w;
  game::InsectController& insect = w.insect();
  // The first leg starts after a random delay of at most 3 s.
  ASSERT_GT(w.stepUntil([&] { return insect.goingOut(); }, 60 * 3 + 2), 0);
  EXPECT_FLOAT_EQ(w.insectObj().localScale().x, 1.0f);
  ASSERT_GT(w.stepUntil([&] { return insect.comingBack(); }, 60 * 10), 0);
  // The insect may turn up to 0.1 short of its marker, plus a little for rounding: here from x =
  // 7.899 on.
  EXPECT_GE(w.insectObj().position().x, kEndX - 0.1f - 1e-3f);
  EXPECT_FLOAT_EQ(w.insectObj().localScale().x, -1.0f);
  ASSERT_GT(w.stepUntil([&] { return insect.goingOut(); }, 60 * 10), 0);
  EXPECT_LE(w.insectObj().position().x, kStartX + 0.1f + 1e-3f);
  EXPECT_FLOAT_EQ(w.insectObj().localScale().x, 1.0f);
}

// Frames since the first hit: 120 at the second hit, 240 when the colliders are checked, 269 while
// still asleep and 271 once awake. The wake-up at 4.5 s is frame 270, so the last two checks close
// in on it from both sides.
TEST(Insect, SleepsFourAndAHalfSecondsStandingStillThenGoesOnWithItsLeg) {
  CreatureWorld w;
  game::InsectController& insect = w.insect();
  ASSERT_GT(w.stepUntil([&] { return insect.goingOut(); }, 60 * 3 + 2), 0);
  w.step(30);
  ASSERT_FALSE(insect.flying());  // no take-off before 5 s
  insect.SleepInsect();
  const float x = w.insectObj().position().x;
  EXPECT_TRUE(insect.isSleeping);
  EXPECT_FALSE(w.detect("Master_Insect").enabled());
  EXPECT_TRUE(w.ignoresCharacter("Master_Insect", insect.impactColl.get()));
  // The arm has a collider of its own, so ignoring the body alone would still let the arm touch
  // the sleeper.
  EXPECT_TRUE(w.scene().physics().isCollisionIgnored(w.detect("Master_Insect"),
                                                     w.component<engine::Collider>("ArmR2")));
  EXPECT_FLOAT_EQ(w.body("Master_Insect").gravityScale(), 0.1f);  // on the ground: kept
  w.step();
  EXPECT_EQ(w.anim("Master_Insect").currentState(), "Sleep");
  // A second hit changes nothing: the 4.5 s run from the first.
  w.step(60 * 2 - 1);
  insect.SleepInsect();
  w.step(60 * 2);  // 4 s asleep: the colliders are back, the insect still stands
  EXPECT_TRUE(w.detect("Master_Insect").enabled());
  EXPECT_FALSE(w.ignoresCharacter("Master_Insect", insect.impactColl.get()));
  EXPECT_TRUE(w.anim("Master_Insect").getBool("wakeUp"));
  w.step(29);
  EXPECT_TRUE(insect.isSleeping);
  EXPECT_NEAR(w.insectObj().position().x, x, 1e-3f);
  w.step(2);
  EXPECT_FALSE(insect.isSleeping);
  EXPECT_FALSE(w.anim("Master_Insect").getBool("wakeUp"));
  // The leg it was on goes on, its motion starting again from nothing.
  EXPECT_TRUE(insect.goingOut());
  w.step(30);
  EXPECT_GT(w.insectObj().position().x, x + 0.01f);
}

// Gravity while asleep depends on where the insect was hit: 0.1 on the ground, 0.8 when lifted by
// 1.5. Both must end at the starting height and the same x.
TEST(Insect, DropsWhenPutToSleepInTheAirAndKeepsItsGravityOnTheGround) {
  struct Case {
    float lift;  // how far above its ground height it is put
    float gravity;
  };
  for (Case c : {Case{0.0f, 0.1f}, Case{1.5f, 0.8f}}) {
    SCOPED_TRACE(c.lift);
    CreatureWorld w;
    w.step(2);
    Vec3 p = w.insectObj().position();
    w.insectObj().setPosition(Vec3(p.x, p.y + c.lift, p.z));
    // The insect needs a frame at its new height before it is put to sleep, as the ground probe is
    // refreshed by stepping.
    w.step();
    w.insect().SleepInsect();
    EXPECT_FLOAT_EQ(w.body("Master_Insect").gravityScale(), c.gravity);
    w.step(60 * 3);
    EXPECT_NEAR(w.insectObj().position().y, p.y, 0.05f);  // back on the ground
    EXPECT_NEAR(w.insectObj().position().x, p.x, 1e-3f);
  }
}

TEST(Insect, TakesOffAndIsNotPushedWhenPutToSleepRightAfter) {
  for (bool sleepAtOnce : {false, true}) {
    SCOPED_TRACE(sleepAtOnce);
    CreatureWorld w;
    game::InsectController& insect = w.insect();
    ASSERT_GT(w.stepUntil([&] { return insect.flying(); }, 60 * 16), 0);
    if (sleepAtOnce) insect.SleepInsect();
    // 15 frames are 0.25 s, just past the push due at 0.2 s (frame 12).
    w.step(15);
    // The push comes 0.2 s after the take-off, with no gravity; asleep by then, none comes.
    EXPECT_TRUE(insect.flying());
    // Compares two truths: awake, gravity must be exactly 0; asleep, it must be anything else.
    EXPECT_EQ(w.body("Master_Insect").gravityScale() == 0.0f, !sleepAtOnce);
  }
}

TEST(Insect, ChirpsAtRandomAndSkipsTheChirpsDueWhileAsleep) {
  CreatureWorld w;
  auto& source = w.component<engine::AudioSource>("Master_Insect");
  // The walk and fly sounds use this same source, so the clip's name must be checked too.
  auto chirping = [&] {
    return source.isPlaying() && source.clip().name.rfind("insect_chirp_", 0) == 0;
  };
  ASSERT_GT(w.stepUntil(chirping, 60 * 7), 0);
  EXPECT_GE(source.pitch(), 0.7f);
  EXPECT_LE(source.pitch(), 1.0f);
  w.insect().SleepInsect();
  EXPECT_FALSE(source.isPlaying());
  // 265 frames end just before the wake-up at frame 270, so the silence covers nearly the whole
  // sleep.
  for (int i = 0; i < 60 * 4 + 25; ++i) {
    w.step();
    ASSERT_FALSE(source.isPlaying()) << "frame " << i;
  }
  ASSERT_GT(w.stepUntil(chirping, 60 * 7), 0);
}

TEST(Insect, ItsAnimationStatesPlayTheirSoundOnEntry) {
  CreatureWorld w;
  w.step();
  auto& source = w.component<engine::AudioSource>("Master_Insect");
  EXPECT_EQ(w.anim("Master_Insect").currentState(), "Walk");
  EXPECT_EQ(source.clip().name, "insect_walk");
  EXPECT_FLOAT_EQ(source.pitch(), 1.1f);
  EXPECT_TRUE(source.isPlaying());
  // No step follows play(): the state's sound must start within the call itself.
  w.anim("Master_Insect").play("Fly");
  EXPECT_EQ(source.clip().name, "insect_fly");
  EXPECT_FLOAT_EQ(source.pitch(), 1.2f);
  // Without this stop the fly sound could still be playing and be taken for a sound of "Sleep".
  source.stop();
  w.anim("Master_Insect").play("Sleep");  // a state without the behaviour plays nothing
  EXPECT_FALSE(source.isPlaying());
}

TEST(Insect, ComesBackToItsFirstPlaceWhenSwitchedOffAndOnAndStaysAsleepIfItWas) {
  for (bool asleep : {false, true}) {
    SCOPED_TRACE(asleep);
    CreatureWorld w;
    const Vec3 first = w.insectObj().position();
    w.step(60 * 5);
    if (asleep) w.insect().SleepInsect();
    w.insectObj().setActive(false);
    w.step();
    w.insectObj().setActive(true);
    // Checked before any step, so switching on must itself put the insect back.
    EXPECT_NEAR(w.insectObj().position().x, first.x, 1e-4f);
    EXPECT_FLOAT_EQ(w.insectObj().localScale().x, 1.0f);
    // Eight seconds outlast both the 4.5 s sleep and the start delay of up to 3 s, so a wake-up
    // still pending would show.
    w.step(60 * 8);
    // Its wake-up ended with the switch-off: it stays asleep where it started.
    EXPECT_EQ(w.insect().isSleeping, asleep);
    EXPECT_EQ(w.detect("Master_Insect").enabled(), !asleep);
    if (asleep) {
      EXPECT_NEAR(w.insectObj().position().x, first.x, 1e-3f);
    }
  }
}

TEST(Insect, AMarkerGoneAtRunTimeIsToldOnceAndTheInsectStaysStill) {
  CreatureWorld w;
  ASSERT_GT(w.stepUntil([&] { return w.insect().goingOut(); }, 60 * 3 + 2), 0);
  w.scene().destroy(w.object("InsectEnd"));
  // The position is taken only after two frames, so that the loss of the marker has taken effect
  // before stillness is measured.
  w.step(2);
  const float x = w.insectObj().position().x;
  w.step(60 * 6);
  EXPECT_NEAR(w.insectObj().position().x, x, 1e-3f);
  EXPECT_EQ(w.warningsAbout("Master_Insect"), 1);
}

// The behaviours of a state as the controller file gives them: read, checked and written back.
TEST(InsectAnimation, StateBehavioursAreReadCheckedAndWrittenBack) {
  // Wraps one behaviour in a controller with a single state, which is why the error paths below
  // start with /states/0/behaviours/0.
  auto doc = [](const std::string& behaviour) {
    return engine::Json::parse(R"({"states": [{"name": "Walk", "behaviours": [)" + behaviour +
                               "]}]}");
  };
  engine::AnimatorController c;
  std::string error;
  ASSERT_TRUE(engine::readAnimatorController(
      doc(R"({"type": "InsectAnimBehavior", "sound": "insect_walk", "isRunning": true})"), "f",
      "Insect", c, error))
      << error;
  ASSERT_EQ(c.states[0].behaviours.size(), 1u);
  // The "type" in the JSON must have chosen the concrete class; a behaviour of another class gives
  // null here.
  const auto* b =
      dynamic_cast<const game::InsectAnimBehavior*>(c.states[0].behaviours[0].behaviour.get());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->sound.name, "insect_walk");
  EXPECT_TRUE(b->isRunning);
  // Reads back what was written and compares both as JSON, so a field lost or changed on the
  // second pass shows.
  engine::AnimatorController again;
  ASSERT_TRUE(engine::readAnimatorController(engine::animatorControllerJson(c), "f", "Insect",
                                             again, error))
      << error;
  EXPECT_EQ(engine::animatorControllerJson(again), engine::animatorControllerJson(c));

  struct Bad {
    const char* behaviour;
    const char* path;
    const char* says;
  };
  // A missing field is reported at the behaviour, having no path of its own, while an unknown
  // field or a wrong value is reported at the field itself.
  for (Bad bad : {Bad{R"({"type": "Nope"})", "/states/0/behaviours/0/type", "unknown state"},
                  Bad{R"({"sound": "x"})", "/states/0/behaviours/0", "\"type\""},
                  Bad{R"({"type": "InsectAnimBehavior"})", "/states/0/behaviours/0", "\"sound\""},
                  Bad{R"({"type": "InsectAnimBehavior", "sound": "x", "speed": 2})",
                      "/states/0/behaviours/0/speed", "unknown field"},
                  Bad{R"({"type": "InsectAnimBehavior", "sound": "x", "isRunning": 3})",
                      "/states/0/behaviours/0/isRunning", "expected"}}) {
    SCOPED_TRACE(bad.behaviour);
    engine::AnimatorController out;
    EXPECT_FALSE(
        engine::readAnimatorController(doc(bad.behaviour), "Insect.json", "Insect", out, error));
    EXPECT_NE(error.find(std::string("Insect.json: ") + bad.path), std::string::npos) << error;
    EXPECT_NE(error.find(bad.says), std::string::npos) << error;
  }
}

}  // namespace

namespace {

// The ground probe remembers what the insect stood on; ground that goes away under it, in any of
// the ways it can, is no longer found the very next frame.
TEST(Insect, GroundTakenAwayUnderItIsNoLongerFound) {
  // Each way of removing the ground gets a fresh world, since the one before is left without its
  // floor.
  for (const auto& [way, takeAway] : test::colliderTakeAways()) {
    SCOPED_TRACE(way);
    CreatureWorld w;
    w.step(3);
    ASSERT_TRUE(w.insect().isGrounded);
    const Vec3 feet = w.insect().groundState->position();
    // Repeats the insect's probe with its own position, size and layers, to get hold of the
    // collider it stands on.
    engine::Collider* ground = w.scene().physics().overlapCapsule(
        Vec2(feet.x, feet.y), w.insect().groundStateSize, engine::CapsuleDirection::Horizontal,
        0.0f, w.insect().groundLayer);
    ASSERT_NE(ground, nullptr);
    takeAway(*ground);
    w.step();
    EXPECT_FALSE(w.insect().isGrounded);
  }
}

}  // namespace
