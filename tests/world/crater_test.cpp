// The craters of tests/scenes/world/world_cave.json: "CraterA" (collider off in the data) and
// "CraterB" (collider on) burst; "CraterBroken" has no collider; "CraterSpray" sprays.

#include <gtest/gtest.h>

#include <vector>

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/ParticleEffect.h"
#include "world/CraterState.h"
#include "world_fixture.h"

namespace {

using world_test::World;

/// The game times at which a crater's collider went on and off, over `frames` frames.
struct Bursts {
  std::vector<double> on, off;
};
// Samples the collider after each step and stamps a change with the time of the frame that shows
// it. The first comparison is with the state at the call, so a collider that starts on gives an
// "off" with no "on" before it.
Bursts watch(World& w, const char* crater, int frames) {
  auto& coll = w.component<engine::BoxCollider>(crater);
  Bursts b;
  bool was = coll.enabled();
  for (int i = 0; i < frames; ++i) {
    w.step();
    // The new state picks the list: now on goes to "on", now off to "off".
    if (coll.enabled() != was) (coll.enabled() ? b.on : b.off).push_back(w.now());
    was = coll.enabled();
  }
  return b;
}

TEST(Craters, ABurstOpensTheColliderForHalfASecondInCyclesOf3To4Seconds) {
  for (const char* name : {"CraterA", "CraterB"}) {
    SCOPED_TRACE(name);
    World w("world_cave");
    // Read before the watch, because it decides what the first entries mean. If the collider
    // starts on, the first "on" belongs to a later burst and cannot be paired with the first
    // "off".
    const bool before = w.component<engine::BoxCollider>(name).enabled();
    // Thirty seconds are enough for five bursts even at the slowest: the first ends by 9.0 s and
    // four more cycles of 3.6 s end by 23.4 s.
    const Bursts b = watch(w, name, 60 * 30);
    ASSERT_GE(b.off.size(), 5u);
    // As the scene left it until the first burst: a first burst that begins switched off.
    const double firstOn = before ? 0.0 : b.on.front();
    // A first delay of 1 to 6 s, a fixed 2.5 s and the half second of the burst put the first
    // switch-off between 4.0 and 9.0 s. The 0.02 s margin is a little over one frame.
    EXPECT_GE(b.off.front(), 1.0 + 2.5 + 0.5 - 0.02);
    EXPECT_LE(b.off.front(), 6.0 + 2.5 + 0.5 + 0.02);
    if (!before) {
      EXPECT_NEAR(b.off.front() - firstOn, 0.5, 0.02);
    }
    // Starts at the second switch-off, since the first one includes the starting delay. Measuring
    // from off to off gives whole cycles for both craters, however they began.
    for (std::size_t i = 1; i < b.off.size(); ++i) {
      EXPECT_GE(b.off[i] - b.off[i - 1], 3.1 - 0.02);
      EXPECT_LE(b.off[i] - b.off[i - 1], 3.6 + 0.02);
    }
  }
}

TEST(Craters, TwoCratersBurstAtTheirOwnTimes) {
  World w("world_cave");
  auto& a = w.component<engine::BoxCollider>("CraterA");
  auto& b = w.component<engine::BoxCollider>("CraterB");
  int differ = 0;
  for (int i = 0; i < 60 * 20; ++i) {
    w.step();
    if (a.enabled() != b.enabled()) ++differ;
  }
  EXPECT_GT(differ, 60);
}

TEST(Craters, AnActivationStartsAFreshCycleFromTheFirstDelay) {
  World w("world_cave");
  auto& crater = w.object("CraterA");
  auto& warnFx = w.component<engine::ParticleEffect>("WarnFx");
  // Eight seconds outlast the longest first delay of 6 s, so the crater is switched off with its
  // cycle already under way.
  w.step(60 * 8);
  crater.setActive(false);
  w.step(60);
  // Stopped by hand so that an effect still playing from the old cycle cannot pass for the new
  // warning.
  warnFx.stop();
  crater.setActive(true);
  const double start = w.now();
  // No warning before the first delay of at least 1 s is over.
  ASSERT_GT(w.stepUntil([&] { return warnFx.isPlaying(); }, 60 * 7), 0);
  EXPECT_GE(w.now() - start, 1.0 - 0.02);
}

TEST(Craters, ACraterWithoutItsColliderWarnsOnceAndStaysQuiet) {
  World w("world_cave");
  auto& broken = w.object("CraterBroken");
  w.step(60);
  // A second activation gives the crater another chance to warn. The log is counted over the whole
  // run, so one line must cover both activations.
  broken.setActive(false);
  broken.setActive(true);
  w.step(60 * 10);
  int warnings = 0;
  for (const auto& line : w.scene().log().lines())
    if (line.text.find("'CraterBroken': no BoxCollider") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);
}

TEST(Craters, ASprayingCraterSpraysForEightSecondsThenRests) {
  World w("world_cave");
  auto& anim = w.component<engine::Animator>("CraterSpray");
  auto& sound = w.component<engine::AudioSource>("SpraySound");
  ASSERT_GT(w.stepUntil([&] { return anim.currentState() == "Spray"; }, 60 * 7), 0);
  EXPECT_TRUE(sound.isPlaying());
  EXPECT_GE(sound.pitch(), 0.8f);
  EXPECT_LE(sound.pitch(), 1.0f);
  // Taken on the frame that first shows "Spray", so the spray and the rest are both timed from one
  // state change to the next.
  const double on = w.now();
  ASSERT_GT(w.stepUntil([&] { return anim.currentState() == "Rest"; }, 60 * 9), 0);
  EXPECT_NEAR(w.now() - on, 8.0, 0.05);
  const double off = w.now();
  ASSERT_GT(w.stepUntil([&] { return anim.currentState() == "Spray"; }, 60 * 13), 0);
  EXPECT_GE(w.now() - off, 8.0 - 0.05);
  EXPECT_LE(w.now() - off, 12.0 + 0.05);
}

}  // namespace
