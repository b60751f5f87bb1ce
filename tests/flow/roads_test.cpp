// The two ways a play scene ends, end to end through the real loop, physics and the character's
// own sequences: a death reloads the scene into the state of its last checkpoint; a completion
// records itself and loads the next scene.

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "flow/GoalMain.h"
#include "flow/SceneHandler.h"
#include "flow_fixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/render/SpriteRenderer.h"
#include "player/PlayerMovement.h"
#include "player/PlayerState.h"

namespace {

using engine::Vec3;
using flow_test::Game;
using flow_test::kWhite;

/// Drowns the character and runs until the scene has been loaded again.
void drownAndReload(Game& g) {
  const std::size_t loadsBefore = g.loads.size();
  g.placePlayer("AtDrownZone");
  // Drowning: 0.8 s, the game-over wait 3 s, then the fade-out (51 frames and a 0.5 s hold).
  ASSERT_GT(g.stepUntilLoads(loadsBefore + 1, 6 * 60), 0) << "the scene was not reloaded";
  ASSERT_EQ(g.loads.back().name, "Scene_3");
}

struct DeathCase {
  const char* what;
  std::vector<int> lit;  // triggers lit before the death, in order
  int respawnAt;         // restart point the character comes back at; -1: the scene's start
  int triggerCount;      // GameManager.triggerCount after the reload
  bool goalOpen;
};

void PrintTo(const DeathCase& c, std::ostream* os) {
  *os << c.what;
}

class RoadOfADeath : public ::testing::TestWithParam<DeathCase> {};

TEST_P(RoadOfADeath, TheReloadPutsTheSceneBackAtItsLastCheckpoint) {
  const DeathCase& c = GetParam();
  Game g;
  ASSERT_TRUE(g.load("Scene_3"));
  game::GameManager* const first = &g.gm();
  g.step(3);
  for (int n : c.lit) g.lightTrigger(n);
  drownAndReload(g);

  // Right after the reload, before any physics step of the new scene.
  EXPECT_TRUE(g.log().contains("<color=red><size=12><b>SCENE FAILED</b></size></color>"));
  EXPECT_TRUE(g.log().contains("<color=cyan><size=12><b>SET CHECKPOINTS</b></size></color>"));
  game::GameManager& gm = g.gm();
  EXPECT_EQ(&gm, first) << "the first GameManager keeps the record";
  EXPECT_EQ(g.scene().findObjectsOfType<game::GameManager>().size(), 1u)
      << "the reloaded scene's own copy removes itself";
  EXPECT_EQ(gm.lostScene, "Scene_3");
  EXPECT_EQ(gm.cpReached, c.lit) << "a restore does not append";
  EXPECT_EQ(gm.triggerCount, c.triggerCount);

  const std::set<int> lit(c.lit.begin(), c.lit.end());
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE("trigger " + std::to_string(n));
    const bool wasLit = lit.count(n) != 0;
    EXPECT_EQ(g.findAny("GoalTrigger" + std::to_string(n)) == nullptr, wasLit);
    auto& image = g.component<engine::SpriteRenderer>("TriggerImage" + std::to_string(n));
    EXPECT_EQ(image.color.a, wasLit ? 255 : 64);
    if (wasLit) {
      EXPECT_EQ(image.color, kWhite);
    }
    EXPECT_EQ(image.isVisible(), !c.goalOpen) << "an open goal stops drawing its images";
  }

  engine::SceneObject& goal = g.object("Goal");
  EXPECT_EQ(goal.activeSelf(), c.goalOpen);
  EXPECT_EQ(goal.getComponent<engine::Collider>()->enabled(), c.goalOpen);
  EXPECT_EQ(goal.getComponent<engine::AudioSource>()->volume(), c.goalOpen ? 1.0f : 0.2f);
  EXPECT_EQ(g.object("CompletedEffect").activeSelf(), c.goalOpen);

  const Vec3 start(g.marker("Start").x, flow_test::kStandHeight, flow_test::kPlayerDepth);
  const Vec3 respawn =
      c.respawnAt < 0 ? start : g.object("RestartPoint" + std::to_string(c.respawnAt)).position();
  EXPECT_EQ(g.player().position(), respawn);
  if (c.respawnAt >= 0) {
    // Snapped onto the character: its position plus the follow offset (1.3, 2.2), depth -10.
    const Vec3 cam = g.object("Main Camera").position();
    EXPECT_FLOAT_EQ(cam.x, respawn.x + 1.3f);
    EXPECT_FLOAT_EQ(cam.y, respawn.y + 2.2f);
    EXPECT_FLOAT_EQ(cam.z, -10.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Checkpoints, RoadOfADeath,
                         ::testing::Values(DeathCase{"0 and 2", {0, 2}, 2, 2, false},
                                           DeathCase{"last reached wins", {2, 1}, 1, 2, false},
                                           DeathCase{
                                               "three reopen the goal", {0, 1, 2}, 2, 0, true},
                                           DeathCase{"none", {}, -1, 0, false}),
                         [](const auto& info) {
                           std::string name = info.param.what;
                           for (char& ch : name)
                             if (ch == ' ') ch = '_';
                           return name;
                         });

TEST(RoadOfADeathThenOn, CheckpointsKeepAccumulatingAcrossReloads) {
  Game g;
  ASSERT_TRUE(g.load("Scene_3"));
  g.step(3);
  g.lightTrigger(0);
  g.lightTrigger(2);
  drownAndReload(g);
  g.step(3);

  // The restored count carries on: the one trigger left opens the goal.
  g.lightTrigger(1);
  EXPECT_EQ(g.gm().cpReached, (std::vector<int>{0, 2, 1}));
  EXPECT_TRUE(g.object("Goal").activeSelf());
  EXPECT_TRUE(g.component<engine::Collider>("Goal").enabled());
  EXPECT_EQ(g.gm().triggerCount, 0);

  // A second death restores again, now at trigger 1's restart point with the goal open.
  drownAndReload(g);
  EXPECT_EQ(g.player().position(), g.object("RestartPoint1").position());
  EXPECT_TRUE(g.object("Goal").activeSelf());
  for (int n = 0; n < 3; ++n) EXPECT_EQ(g.findAny("GoalTrigger" + std::to_string(n)), nullptr);
}

TEST(RoadOfACompletion, ThreeTriggersTheFinishTheRecordAndTheNextScene) {
  Game g;
  ASSERT_TRUE(g.load("Scene_3"));
  g.step(3);
  g.lightTrigger(0);
  g.lightTrigger(1);
  EXPECT_FALSE(g.object("Goal").activeSelf());
  g.lightTrigger(2);

  engine::SceneObject& goal = g.object("Goal");
  ASSERT_TRUE(goal.activeSelf());
  EXPECT_TRUE(goal.getComponent<engine::Collider>()->enabled());
  EXPECT_EQ(goal.getComponent<engine::AudioSource>()->volume(), 1.0f);
  EXPECT_TRUE(g.object("CompletedEffect").activeSelf());
  EXPECT_TRUE(g.object("GoalEffectUI").activeSelf());
  EXPECT_EQ(g.gm().triggerCount, 0);

  // Into the open goal: the finish sequence completes the scene 6 s later, then the fade-out.
  g.step(90);  // the fade-in is over: the character's controls are on
  ASSERT_TRUE(g.component<game::PlayerMovement>("Player").enabled());
  g.placePlayer("AtGoal");
  g.step(2);
  ASSERT_TRUE(g.component<game::PlayerState>("Player").enabled());
  const std::int64_t entered = g.frame();
  ASSERT_GT(g.stepUntil([&] { return g.device().vibrations == 1; }, 90), 0);
  EXPECT_NE(g.findAny("PlayerOnGoal"), nullptr);
  EXPECT_EQ(g.store().getInt("Prefs_scene_3_Completed"), 0);

  ASSERT_GT(g.stepUntilLoads(2, 8 * 60), 0);
  EXPECT_EQ(g.loads.back().name, "Scene_4");
  // 1 s + 5 s of the finish sequence, 51 ramp frames and the 0.5 s hold.
  EXPECT_NEAR(static_cast<double>(g.loads.back().frame - entered), 360 + 51 + 30, 2);
  EXPECT_EQ(g.store().getInt("Prefs_scene_3_Completed"), 1);

  // The next scene starts fresh: its copy of the GameManager goes, the checkpoints are reset.
  EXPECT_EQ(g.store().getInt("Prefs_currentScene"), 4);
  EXPECT_TRUE(g.log().contains("<color=orange><size=12><b>RESET CHECKPOINTS</b></size></color>"));
  EXPECT_EQ(g.scene().findObjectsOfType<game::GameManager>().size(), 1u);
  EXPECT_EQ(g.gm().lastCPReached, -1);
  EXPECT_TRUE(g.gm().cpReached.empty());

  // Failing there before lighting anything reloads it with nothing restored.
  g.step(90);
  g.handler().SceneFailed();
  ASSERT_GT(g.stepUntilLoads(3, 120), 0);
  EXPECT_EQ(g.loads.back().name, "Scene_4");
  EXPECT_EQ(g.gm().lostScene, "Scene_4");
  EXPECT_EQ(g.gm().lastCPReached, -1);
}

}  // namespace
