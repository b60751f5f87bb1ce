// Goal triggers and the goal of the road scene through real contacts: what lighting a trigger
// shows and records, that it happens once, the opening at the third lit trigger in any order,
// and the finish animation.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/GoalMain.h"
#include "flow/GoalTrigger.h"
#include "flow_fixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteRenderer.h"

namespace {

using engine::Vec3;
using flow_test::Game;

engine::Color firstParticleColor(const engine::ParticleEffect& effect) {
  return effect.colorOf(effect.particles().front());
}

TEST(GoalTrigger, LightingChimesSpawnsItsCopyRecordsTheCheckpointAndRemovesItself) {
  Game g;
  ASSERT_TRUE(g.load("Scene_3"));
  g.step(3);
  engine::SceneObject& trigger = g.object("GoalTrigger1");
  auto& chime = *trigger.getComponent<engine::AudioSource>();
  auto& effect = *trigger.getComponent<engine::ParticleEffect>();
  ASSERT_FALSE(effect.particles().empty());
  EXPECT_GT(firstParticleColor(effect).a, 0);

  g.placePlayer("AtTrigger1");
  g.step(2);
  ASSERT_TRUE(chime.isPlaying());
  EXPECT_GE(chime.pitch(), 0.6f);
  EXPECT_LE(chime.pitch(), 0.8f);
  engine::SceneObject* copy = g.findAny("TriggerLit");
  ASSERT_NE(copy, nullptr);
  const Vec3 at = trigger.position();
  EXPECT_EQ(copy->position(), Vec3(at.x, at.y, at.z - 0.2f));
  EXPECT_TRUE(g.gm().cpReached.empty()) << "recorded 0.25 s after the contact";

  // Staying in the zone and walking in again changes nothing: one activation.
  g.placePlayer("Start");
  g.step(3);
  g.placePlayer("AtTrigger1");
  ASSERT_GT(g.stepUntil([&] { return !g.gm().cpReached.empty(); }, 20), 0);
  EXPECT_EQ(g.gm().cpReached, std::vector<int>{1});
  EXPECT_EQ(g.gm().lastCPReached, 1);
  EXPECT_EQ(g.gm().triggerCount, 1);
  EXPECT_EQ(g.component<engine::SpriteRenderer>("TriggerImage1").color, flow_test::kWhite);
  // From now on the standing effect's particles are fully transparent.
  g.step();
  EXPECT_TRUE(effect.colorOverLifetimeEnabled);
  EXPECT_EQ(firstParticleColor(effect).a, 0);

  // 3.5 s after the record, copy and trigger are gone; nothing was recorded twice.
  g.step(3 * 60 + 20);
  EXPECT_NE(g.findAny("GoalTrigger1"), nullptr);
  g.step(20);
  EXPECT_EQ(g.findAny("GoalTrigger1"), nullptr);
  EXPECT_EQ(g.findAny("TriggerLit"), nullptr);
  EXPECT_EQ(g.gm().cpReached, std::vector<int>{1});
}

TEST(GoalMain, TheThirdLitTriggerOpensTheGoalInAnyOrder) {
  Game g;
  ASSERT_TRUE(g.load("Scene_3"));
  g.step(3);
  g.lightTrigger(2);
  g.lightTrigger(0);
  engine::SceneObject& goal = g.object("Goal");
  EXPECT_FALSE(goal.activeSelf());
  EXPECT_EQ(g.gm().triggerCount, 2);
  g.step(10 * 60);
  EXPECT_FALSE(goal.activeSelf()) << "two lit triggers never open the goal";

  g.lightTrigger(1);
  EXPECT_TRUE(goal.activeSelf());
  EXPECT_TRUE(goal.getComponent<engine::Collider>()->enabled());
  EXPECT_EQ(goal.getComponent<engine::AudioSource>()->volume(), 1.0f);
  EXPECT_TRUE(g.object("GoalEffectUI").activeSelf());
  EXPECT_TRUE(g.object("CompletedEffect").activeSelf());
  for (int n = 0; n < 3; ++n)
    EXPECT_FALSE(
        g.component<engine::SpriteRenderer>("TriggerImage" + std::to_string(n)).isVisible());
  EXPECT_EQ(g.gm().triggerCount, 0) << "the count starts again once the goal is open";
  EXPECT_EQ(g.gm().cpReached, (std::vector<int>{2, 0, 1}));
}

TEST(GoalMain, TheFinishAnimationFadesTheAmbienceInTenStepsThenHidesTheEffects) {
  Game g;
  ASSERT_TRUE(g.load("Scene_3"));
  g.step(3);
  for (int n = 0; n < 3; ++n) g.lightTrigger(n);
  auto& goal = g.component<game::GoalMain>("Goal");
  auto& ambience = g.component<engine::AudioSource>("Goal");
  ASSERT_EQ(ambience.volume(), 1.0f);

  goal.PlayerOnGoal();
  EXPECT_EQ(g.device().vibrations, 1);
  ASSERT_FALSE(g.audio().oneShots().empty());
  const engine::Audio::OneShot& shot = g.audio().oneShots().back();
  EXPECT_EQ(shot.clip, "flow_goal");
  EXPECT_EQ(shot.volume, 1.0f);
  EXPECT_EQ(shot.position, g.object("Main Camera").position());
  engine::SceneObject* copy = g.findAny("PlayerOnGoal");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->position(), g.object("Goal").position());

  // A held 1.1 s, then one step of 0.1 every 0.1 s.
  std::vector<float> steps;
  float last = ambience.volume();
  const std::int64_t start = g.frame();
  while (g.frame() - start < 4 * 60) {
    g.step();
    if (ambience.volume() != last) {
      last = ambience.volume();
      steps.push_back(last);
      if (steps.size() == 1) {
        EXPECT_EQ(g.frame() - start, 66);
      }
    }
    if (!g.object("CompletedEffect").activeSelf()) break;
  }
  ASSERT_EQ(steps.size(), 10u);
  EXPECT_NEAR(steps.front(), 0.9f, 1e-6f);
  EXPECT_EQ(steps.back(), 0.0f);
  // The effects go at the check after the tenth step.
  EXPECT_EQ(g.frame() - start, 66 + 10 * 6);
  EXPECT_FALSE(g.object("CompletedEffect").activeSelf());
  EXPECT_TRUE(g.object("Goal").activeSelf()) << "the goal itself stays open";
}

}  // namespace
