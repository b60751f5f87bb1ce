// The first run, end to end: the start-up scene sends a new player to the intro, the intro leads
// into scene 1 after 28 s, and scene 1 keeps the controls off for the controls hint, which hands
// them over 14 s after the scene's first frame.

#include <gtest/gtest.h>

#include "flow/InstructionsController.h"
#include "flow_fixture.h"
#include "platform/animation/Animator.h"
#include "platform/render/Camera.h"
#include "player/PlayerMovement.h"

namespace {

using flow_test::Game;

constexpr int kSecond = 60;

TEST(FirstRun, StartUpIntroAndTheControlsHintInScene1) {
  Game g;
  ASSERT_TRUE(g.load("flow_Startup"));
  ASSERT_GT(g.stepUntilLoads(2, 4 * kSecond), 0);
  ASSERT_EQ(g.loads.back().name, "Scene_0");
  EXPECT_EQ(g.loads.back().frame, 210) << "3.5 s after start-up";
  EXPECT_EQ(g.store().getInt("Prefs_firstGame"), 1);

  // The intro: no fade-in, the closing camera move at 24 s, scene 1 at 28 s.
  const std::int64_t introStart = g.loads.back().frame;
  EXPECT_EQ(g.store().getInt("Prefs_currentScene"), 0);
  g.step(24 * kSecond - 1);
  EXPECT_EQ(g.component<engine::Animator>("Main Camera").currentState(), "Intro");
  g.step();
  EXPECT_EQ(g.component<engine::Animator>("Main Camera").currentState(), "CamEnd");
  EXPECT_FALSE(g.log().contains("<color=GREEN><size=12><b>START FOR ALL</b></size></color>"));
  EXPECT_FALSE(g.vignette().enabled());
  EXPECT_EQ(g.vignette().intensity(), 0.0f);
  EXPECT_EQ(g.store().getInt("Prefs_isComingFromIntro"), 0);

  ASSERT_GT(g.stepUntilLoads(3, 5 * kSecond), 0);
  ASSERT_EQ(g.loads.back().name, "Scene_1");
  EXPECT_EQ(g.loads.back().frame - introStart, 28 * kSecond);
  EXPECT_EQ(g.comingFromIntro.back(), 1);

  // Scene 1: the fade-in ends with the controls, the interface and the overlay still off.
  const std::int64_t firstFrame = g.loads.back().frame + 1;
  auto& movement = g.component<game::PlayerMovement>("Player");
  auto& uiCamera = g.component<engine::Camera>("UICamera");
  auto& hint = g.component<engine::Animator>("ControlsHint");
  g.step(90);
  EXPECT_FALSE(g.vignette().enabled()) << "the fade-in is over";
  EXPECT_EQ(g.store().getInt("Prefs_isComingFromIntro"), 0);
  EXPECT_EQ(g.store().getInt("Prefs_currentScene"), 1);
  EXPECT_FALSE(movement.enabled());
  EXPECT_FALSE(uiCamera.enabled());
  EXPECT_FALSE(g.object("PauseCanvas").activeSelf());

  // 4 s after the first frame the hint plays and the interface comes on.
  g.step(static_cast<int>(firstFrame + 4 * kSecond - 1 - g.frame()));
  EXPECT_EQ(hint.currentState(), "Hidden");
  EXPECT_FALSE(uiCamera.enabled());
  g.step();
  EXPECT_EQ(hint.currentState(), "InitialIns");
  EXPECT_TRUE(uiCamera.enabled());
  EXPECT_TRUE(g.object("PauseCanvas").activeSelf());

  // A swipe one frame before the 14 s does not move the character.
  const float startX = g.player().position().x;
  const std::int64_t swipe = firstFrame + 14 * kSecond - 4;
  g.script().touchDown(swipe, 0, {200.0f, 300.0f});
  g.script().touchMove(swipe + 1, 0, {320.0f, 300.0f});
  g.script().touchUp(swipe + 2, 0);
  g.step(static_cast<int>(firstFrame + 14 * kSecond - 1 - g.frame()));
  EXPECT_FALSE(movement.enabled());
  EXPECT_EQ(g.store().getInt("Prefs_onceInitialIns"), 0);
  EXPECT_NEAR(g.player().position().x, startX, 1e-3);

  // At 14 s the controls are the player's, and the hint counts as shown.
  g.step();
  EXPECT_TRUE(movement.enabled());
  EXPECT_EQ(g.store().getInt("Prefs_onceInitialIns"), 1);
  const std::int64_t next = g.frame() + 1;
  g.script().touchDown(next, 0, {200.0f, 300.0f});
  g.script().touchMove(next + 1, 0, {320.0f, 300.0f});
  g.step(30);
  EXPECT_GT(g.player().position().x, startX + 1.0f) << "the character runs";
}

struct ArrivalCase {
  const char* what;
  int comingFromIntro;
  int hintShown;
  bool controlsAfterFadeIn;  // PlayerMovement on once the fade-in is over
  bool hintPlays;
};

void PrintTo(const ArrivalCase& c, std::ostream* os) {
  *os << c.what;
}

class ArrivalInScene1 : public ::testing::TestWithParam<ArrivalCase> {};

TEST_P(ArrivalInScene1, TheFadeInAndTheHintShareTheControls) {
  const ArrivalCase& c = GetParam();
  Game g;
  g.store().setInt("Prefs_isComingFromIntro", c.comingFromIntro);
  g.store().setInt("Prefs_onceInitialIns", c.hintShown);
  ASSERT_TRUE(g.load("Scene_1"));
  auto& movement = g.component<game::PlayerMovement>("Player");
  auto& hint = g.component<engine::Animator>("ControlsHint");

  g.step(80);
  EXPECT_FALSE(movement.enabled()) << "off during the fade-in";
  g.step();
  EXPECT_EQ(movement.enabled(), c.controlsAfterFadeIn);
  // Only the first arrival from the intro clears the flag.
  EXPECT_EQ(g.store().getInt("Prefs_isComingFromIntro"),
            c.controlsAfterFadeIn ? c.comingFromIntro : 0);

  g.step(4 * kSecond - 80);  // 4 s after the first frame
  EXPECT_EQ(hint.currentState(), c.hintPlays ? "InitialIns" : "Hidden");
  EXPECT_EQ(movement.enabled(), c.controlsAfterFadeIn) << "the hint leaves running controls on";
  g.step(10 * kSecond);
  EXPECT_TRUE(movement.enabled());
  EXPECT_EQ(g.store().getInt("Prefs_onceInitialIns"), c.hintPlays ? 1 : c.hintShown);
}

INSTANTIATE_TEST_SUITE_P(Hints, ArrivalInScene1,
                         ::testing::Values(ArrivalCase{"FromTheIntro", 1, 0, false, true},
                                           ArrivalCase{"FromTheSelection", 0, 0, true, true},
                                           ArrivalCase{"FromTheIntroHintSeen", 1, 1, true, false},
                                           ArrivalCase{"HintFlagOtherThan1", 1, 2, true, false}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
