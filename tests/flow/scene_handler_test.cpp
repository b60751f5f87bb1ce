// The scene handler: the fade ramps frame by frame on the single-precision level, the scene
// graph of the completions, the music switch, and endings that overlap the fade-in.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow_fixture.h"
#include "platform/audio/Audio.h"
#include "platform/render/Camera.h"
#include "player/PlayerMovement.h"
#include "support/ErrorCheck.h"

namespace {

using flow_test::Game;

/// The levels a ramp gives the effect, one a frame, stepping the level as the handler does.
std::vector<float> fadeInLevels() {
  std::vector<float> out;
  // The level has to be stepped in float, one subtraction at a time. Working out 1 - i * 0.02
  // would round differently, and the ramp tests compare these values for exact equality.
  for (float v = 1.0f; v > 0.0f; v -= 0.02f) out.push_back(v);
  return out;
}
std::vector<float> fadeOutLevels() {
  std::vector<float> out;
  // The rounding errors leave the sum just under 1 after 50 additions, so the condition holds once
  // more and a 51st value is pushed.
  for (float v = 0.0f; v < 1.0f; v += 0.02f) out.push_back(v);
  return out;
}

TEST(Ramps, FiftyStepsOfPointZeroTwoLeaveTheLevelShortOfTheEndSoEachRampRuns51Steps) {
  const std::vector<float> in = fadeInLevels();
  const std::vector<float> out = fadeOutLevels();
  // Exact arithmetic would give 50 values, 1.00 down to 0.02. The small positive remainder after
  // the 50th subtraction adds one more frame, and the frame counts in the tests below rest on it.
  ASSERT_EQ(in.size(), 51u);
  ASSERT_EQ(out.size(), 51u);
  EXPECT_GT(in.back(), 0.0f);
  EXPECT_LT(in.back(), 1e-5f);
  EXPECT_LT(out.back(), 1.0f);
  EXPECT_GT(out.back(), 1.0f - 1e-5f);
}

TEST(Ramps, TheFadeInHoldsHalfASecondThenTakesOneStepAFrame) {
  Game g;
  ASSERT_TRUE(g.load("Scene_3"));
  engine::Vignette& v = g.vignette();
  auto& movement = g.component<game::PlayerMovement>("Player");
  auto& uiCamera = g.component<engine::Camera>("UICamera");
  EXPECT_TRUE(g.log().contains("<color=GREEN><size=12><b>START FOR ALL</b></size></color>"));

  // Frame 0 is the creation; the hold lasts until the resume pass of frame 30.
  std::vector<float> seen;
  // 30 frames at 60 a second make the half-second hold. The ramp's first value is 1 as well, so
  // the level reads 1 in frames 0 to 30 and first drops in frame 31.
  for (int f = 0; f < 30; ++f) {
    ASSERT_TRUE(v.enabled());
    EXPECT_EQ(v.intensity(), 1.0f) << "frame " << f;
    EXPECT_FALSE(movement.enabled());
    EXPECT_FALSE(uiCamera.enabled());
    EXPECT_FALSE(g.object("PauseCanvas").activeSelf());
    g.step();
  }
  // The effect going off ends the ramp; the limit of 100 keeps a fade that never finishes from
  // looping forever.
  while (v.enabled() && seen.size() < 100) {
    seen.push_back(v.intensity());
    EXPECT_FALSE(movement.enabled());
    g.step();
  }
  EXPECT_EQ(seen, fadeInLevels()) << "51 frames, one level each";
  EXPECT_TRUE(movement.enabled()) << "on in the frame the effect goes off";
  EXPECT_TRUE(uiCamera.enabled());
  EXPECT_TRUE(g.object("PauseCanvas").activeSelf());
}

TEST(Ramps, TheFadeOutTakesOneStepAFrameThenHoldsHalfASecondBeforeTheLoad) {
  Game g;
  ASSERT_TRUE(g.load("Scene_4"));
  // The fade-in takes 30 + 51 = 81 frames, so after 100 it is over and the effect is off.
  g.step(100);
  ASSERT_FALSE(g.vignette().enabled());

  g.handler().SceneCompleted();
  std::vector<float> seen;
  const std::int64_t called = g.frame();
  // The load of Scene_4 above is the first entry, so the loop runs until a second one appears, or
  // for 200 frames at most.
  while (g.loads.size() == 1 && g.frame() - called < 200) {
    ASSERT_TRUE(g.vignette().enabled());
    // Frames of the hold, at exactly 1, are left out so that the list holds the ramp alone. The
    // first reading is taken whatever its value, so a fade-out that did not start from 0 would
    // show up in the comparison.
    if (seen.empty() || g.vignette().intensity() < 1.0f) seen.push_back(g.vignette().intensity());
    // The 51 ramp levels fill offsets 0 to 50 from the call. From offset 51 until the load the
    // level must be exactly 1, not the value just below it where the ramp ends.
    if (g.frame() - called >= 51) {
      EXPECT_EQ(g.vignette().intensity(), 1.0f);
    }
    g.step();
  }
  EXPECT_EQ(seen, fadeOutLevels());
  ASSERT_EQ(g.loads.size(), 2u);
  EXPECT_EQ(g.loads.back().frame - called, 51 + 30);
}

struct GraphCase {
  const char* scene;
  const char* next;
  const char* key;
};

// GoogleTest finds this overload by the argument's type and prints the scene name for a failing
// case instead of the raw bytes of the struct.
void PrintTo(const GraphCase& c, std::ostream* os) {
  *os << c.scene;
}

class SceneGraph : public ::testing::TestWithParam<GraphCase> {};

TEST_P(SceneGraph, ACompletionRecordsItselfAndLoadsTheNextSceneByName) {
  const GraphCase& c = GetParam();
  Game g;
  ASSERT_TRUE(g.load(c.scene));
  g.step(100);
  g.handler().SceneCompleted();
  // The frame limit also counts as success here, so when a load fails the wait still passes and
  // the next assertion can print the load error. Frame 301 comes 201 steps after the call, within
  // the 300 allowed.
  ASSERT_GT(g.stepUntil([&] { return g.loads.size() == 2 || g.frame() > 300; }, 300), 0);
  // Scene_5 and Scene_0 are flow test scenes, so every load succeeds.
  ASSERT_EQ(g.loads.size(), 2u) << g.scene().lastLoadError();
  EXPECT_EQ(g.loads.back().name, c.next);
  EXPECT_EQ(g.store().getInt(c.key), 1);
  EXPECT_EQ(g.store().snapshot().count(c.key), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Completions, SceneGraph,
    ::testing::Values(GraphCase{"Scene_4", "Scene_5", "Prefs_scene_4_Completed"},
                      GraphCase{"Scene_9", "Scene_0", "Prefs_scene_9_Completed"},
                      GraphCase{"Scene_10", "Scene_0", "Prefs_scene_10_Completed"}),
    [](const auto& info) { return std::string(info.param.scene); });

TEST(SceneGraph, TheNextSceneFollowsTheNumberButTheExceptionFollowsTheName) {
  using game::SceneHandler;
  // The usual result is the number plus one, here 1 + 1 = 2.
  EXPECT_EQ(SceneHandler::nextSceneName("Scene_1", 1), "Scene_2");
  EXPECT_EQ(SceneHandler::nextSceneName("Scene_8", 8), "Scene_9");
  EXPECT_EQ(SceneHandler::nextSceneName("Scene_9", 9), "Scene_0");
  EXPECT_EQ(SceneHandler::nextSceneName("Scene_10", 10), "Scene_0");
  // A misnumbered scene goes where its number says, unless its name is one of the last two.
  EXPECT_EQ(SceneHandler::nextSceneName("Bonus", 9), "Scene_10");
  // The name wins over the number: 4 alone would give Scene_5.
  EXPECT_EQ(SceneHandler::nextSceneName("Scene_9", 4), "Scene_0");
  EXPECT_EQ(SceneHandler::completedKey(3), "Prefs_scene_3_Completed");
  EXPECT_EQ(SceneHandler::completedKey(10), "Prefs_scene_10_Completed");
}

TEST(SceneStart, TheMusicIsMutedOnlyByExactly1) {
  // 2 stands for a value that is neither on nor off; the music plays with it, as it does with 0.
  for (int stored : {0, 1, 2}) {
    SCOPED_TRACE(stored);
    Game g;
    g.store().setInt("Prefs_playBgMusic", stored);
    ASSERT_TRUE(g.load("Scene_4"));
    // Five frames lie well inside the 30-frame hold, so the music starts with the scene and does
    // not wait for the fade-in.
    g.step(5);
    bool playing = false;
    for (const auto& [voice, state] : g.audio().playingVoices())
      if (state.clip == "flow_music") playing = true;
    EXPECT_EQ(playing, stored != 1);
    // The number is stored at the start of the scene, not at its end, and whatever the music
    // switch holds.
    EXPECT_EQ(g.store().getInt("Prefs_currentScene"), 4);
  }
}

TEST(SceneEnd, AnEndingDuringTheFadeInStillEndsTheScene) {
  Game g;
  ASSERT_TRUE(g.load("Scene_4"));
  // The ramp begins at frame 30, so ten steps later the level is about 1 - 10 * 0.02 = 0.8.
  g.step(40);  // the fade-in ramp is under way
  ASSERT_TRUE(g.vignette().enabled());
  ASSERT_LT(g.vignette().intensity(), 1.0f);
  g.handler().SceneFailed();
  // The fade-out takes the level over from 0: 51 frames and the hold.
  ASSERT_GT(g.stepUntilLoads(2, 120), 0);
  EXPECT_EQ(g.loads.back().name, "Scene_4");
  EXPECT_EQ(g.gm().lostScene, "Scene_4");
}

TEST(SceneEnd, TwoEndingsAtOnceBothStepTheOneLevelAndTheSceneEnds) {
  Game g;
  ASSERT_TRUE(g.load("Scene_4"));
  g.step(100);
  g.handler().SceneCompleted();
  g.handler().SceneFailed();
  // Nothing guards against the second call: both ramps step the one level, so the fade is
  // twice as fast, and both sequences ask for their load in the same frame.
  ASSERT_GT(g.stepUntilLoads(2, 120), 0);
  // A single ending called at frame 100 would load at frame 181. The check asks only for something
  // earlier and leaves the exact frame open.
  EXPECT_LT(g.loads.back().frame - 100, 51 + 30);
  // The completion is recorded even though a failure was called in the same frame. Which of the
  // two scenes ends up loaded is not checked.
  EXPECT_EQ(g.store().getInt("Prefs_scene_4_Completed"), 1);
}

TEST(SceneEnd, WithoutAGameManagerAFailureReloadsFromTheStart) {
  Game g;
  ASSERT_TRUE(g.load("Scene_4"));
  // The manager goes before the ending is called, so SceneFailed has no record to write the lost
  // scene into and must still reach the load.
  g.scene().destroy(g.object("GameManager"));
  g.step(100);
  g.handler().SceneFailed();
  ASSERT_GT(g.stepUntilLoads(2, 120), 0);
  EXPECT_EQ(g.loads.back().name, "Scene_4");
  EXPECT_TRUE(
      g.log().contains("SceneHandler: no GameManager lives; 'Scene_4' reloads from its start"));
}

}  // namespace

namespace {

TEST(SceneStart, ARestoreThatFindsNoCheckpointDataIsReportedAndTheSceneRuns) {
  test::expectError("GameManager: the checkpoint layout needs a SceneObjectsState");
  test::expectError(R"(GameManager: no CheckPointManager on an object tagged "CheckPoint")");

  Game g;
  ASSERT_TRUE(g.load("Scene_4"));
  // The reference stays usable across the second load because the first GameManager survives it
  // and the new scene's copy is the one that goes.
  game::GameManager& gm = g.gm();
  gm.AddCheckpoint(1, game::SpawnSceneState::NORMAL_CAVE);
  // Together with the checkpoint above this sets up the record a death in Scene_4 would leave, so
  // the next load of that scene attempts a restore.
  gm.lostScene = "Scene_4";
  ASSERT_TRUE(g.load("Scene_4"));
  EXPECT_TRUE(g.log().contains(
      "GameManager: the checkpoint layout needs a SceneObjectsState on an object tagged "
      "\"SceneState\"; the layout is not restored"));
  EXPECT_TRUE(g.log().contains(
      "GameManager: no CheckPointManager on an object tagged \"CheckPoint\"; the checkpoints of "
      "'Scene_4' are not restored"));
  EXPECT_EQ(gm.cpReached, std::vector<int>{1}) << "the record is kept";
  // 100 frames cover the 81 of the fade-in, so an effect that is off shows that the start sequence
  // ran to its end despite the two errors.
  g.step(100);
  EXPECT_FALSE(g.vignette().enabled()) << "the scene goes on";
}

}  // namespace
