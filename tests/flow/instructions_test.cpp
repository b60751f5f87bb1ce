// The tutorial hints of scene 1: the energy-bar hint chosen by the frog tutorial's flag, and a
// controls hint that only counts as shown once it has run to its end.

#include <gtest/gtest.h>

#include <string>

#include "flow/InstructionsController.h"
#include "flow_fixture.h"
#include "platform/animation/Animator.h"
#include "platform/render/ParticleEffect.h"

namespace {

using flow_test::Game;

struct BarCase {
  const char* what;
  int frogSeen;  // "Prefs_onceFrogIns"
  bool enableUIIns;
  const char* barState;  // the bar's animation after the first frame
  bool particles;
};

// GoogleTest calls this to show the parameter, so a failure names the case instead of dumping the
// struct's bytes.
void PrintTo(const BarCase& c, std::ostream* os) {
  *os << c.what;
}

class EnergyBarHint : public ::testing::TestWithParam<BarCase> {};

TEST_P(EnergyBarHint, TheFrogTutorialFlagChoosesTheBarsState) {
  const BarCase& c = GetParam();
  Game g;
  // Stored before the load so that the scene already finds the flag on its first frame.
  g.store().setInt("Prefs_onceFrogIns", c.frogSeen);
  ASSERT_TRUE(g.load("Scene_1"));
  // Set between the load and the first step: the component reads it only once frames run, so this
  // value replaces the scene's own.
  g.component<game::InstructionsController>("Instructions").enableUIIns = c.enableUIIns;
  g.step(2);
  EXPECT_EQ(g.component<engine::Animator>("EnergyBar").currentState(), c.barState);
  EXPECT_EQ(g.component<engine::ParticleEffect>("EnergyBar").isPlaying(), c.particles);
}

// With the flag at 1 enableUIIns changes nothing; at 0 it decides between the hint and an empty
// bar; 2 counts as neither, so the bar stays empty even with the hint enabled.
INSTANTIATE_TEST_SUITE_P(Hints, EnergyBarHint,
                         ::testing::Values(BarCase{"FrogSeen", 1, true, "Idle", true},
                                           BarCase{"FrogSeenNoBarHint", 1, false, "Idle", true},
                                           BarCase{"FrogDue", 0, true, "IdleBarInstr", false},
                                           BarCase{"FrogDueNoBarHint", 0, false, "Empty", false},
                                           BarCase{"FlagOtherThan1", 2, true, "Empty", false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(ControlsHint, LeavingTheSceneBeforeItsEndLeavesItDue) {
  Game g;
  g.store().setInt("Prefs_isComingFromIntro", 1);
  ASSERT_TRUE(g.load("Scene_1"));
  // The hint plays from 4 s to 14 s, so 13 s is inside it.
  g.step(13 * 60);
  ASSERT_EQ(g.component<engine::Animator>("ControlsHint").currentState(), "InitialIns");
  ASSERT_TRUE(g.load("Scene_4"));
  // 13 s + 2 s passes the 14 s mark, so a wait that outlived its scene would have set the flag by
  // now.
  g.step(2 * 60);
  EXPECT_EQ(g.store().getInt("Prefs_onceInitialIns"), 0);

  // The next arrival shows it again.
  ASSERT_TRUE(g.load("Scene_1"));
  // The first step is the scene's first frame, so the 241st lies exactly 4 s after it.
  g.step(4 * 60 + 1);
  EXPECT_EQ(g.component<engine::Animator>("ControlsHint").currentState(), "InitialIns");
}

TEST(ControlsHint, ASceneThatDoesNotOfferItNeverPlaysIt) {
  Game g;
  ASSERT_TRUE(g.load("Scene_1"));
  g.component<game::InstructionsController>("Instructions").enableStartIns = false;
  // Runs past both the 4 s start and the 14 s end.
  g.step(15 * 60);
  EXPECT_EQ(g.component<engine::Animator>("ControlsHint").currentState(), "Hidden");
  EXPECT_EQ(g.store().getInt("Prefs_onceInitialIns"), 0);
}

}  // namespace
