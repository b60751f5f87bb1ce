// The hazard, finish and tutorial sequences through the real loop: how long each takes to end the
// scene or give the controls back, what they do on the way, and the stored tutorial flags.

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/render/SpriteRenderer.h"
#include "support/character_fixture.h"

namespace {

using character_test::kLeft;
using character_test::World;
using character_test::WorldOptions;
using engine::Vec2;
using engine::Vec3;

bool playerDied(World& w) {
  return w.state().playerDeath;
}
bool splashed(World& w) {
  return w.oneShots("water_splash") > 0;
}
// From the finish contact on no touch reaches the movement (the contact comes before the frame's
// per-frame step, which blocks the finger ids).
bool finishBlocked(World& w) {
  return w.movement().finId1 == -2;
}

TEST(Sequences, EachEndingTakesItsTimeFromTheContact) {
  struct Case {
    const char* what;
    const char* feet;             // the marker the character starts at, running right
    bool (*contactSeen)(World&);  // true from the frame the contact is first visible
    int seenAfterContact;         // frames between the contact and that frame
    bool completes;               // the scene is completed rather than failed
    float seconds;                // from the contact to the handler's call
  };
  for (Case c : {Case{"creature", "BeforeCreature", playerDied, 0, false, 3.0f},
                 Case{"lava", "LavaEdge", playerDied, 0, false, 3.0f},
                 Case{"cliff", "CliffEdge", playerDied, 0, false, 3.5f},
                 Case{"drowning", "PoolEdge", splashed, 0, false, 3.8f},
                 Case{"finish", "BeforeFinish", finishBlocked, 0, true, 6.0f}}) {
    SCOPED_TRACE(c.what);
    World w;
    w.placePlayer(c.feet);
    w.step(3);
    w.steer(150.0f);
    ASSERT_GT(w.stepUntil([&] { return c.contactSeen(w); }, 300), 0);
    const std::int64_t contact = w.frame() - c.seenAfterContact;
    auto called = [&] {
      return c.completes ? w.handler().sceneCompletedCalls() > 0
                         : w.handler().sceneFailedCalls() > 0;
    };
    ASSERT_GT(w.stepUntil(called, 600), 0);
    EXPECT_EQ(w.frame() - contact, std::lround(c.seconds * 60.0f));
    w.step(60);
    EXPECT_EQ(w.handler().sceneFailedCalls() + w.handler().sceneCompletedCalls(), 1);
  }
}

TEST(Sequences, DrowningSplashesSinksAndMufflesTheWater) {
  World w;
  w.placePlayer("PoolEdge");
  w.step(3);
  w.steer(150.0f);
  ASSERT_GT(w.stepUntil([&] { return splashed(w); }, 300), 0);
  const Vec3 at = w.playerPos();
  const Vec3 splash = w.object("Splash").position();
  EXPECT_FLOAT_EQ(splash.x, at.x);
  EXPECT_FLOAT_EQ(splash.y, at.y + 0.25f);
  EXPECT_FLOAT_EQ(splash.z, -3.5f);
  EXPECT_TRUE(w.component<engine::ParticleEffect>("Splash").isPlaying());
  auto& water = w.component<engine::AudioSource>("Pool");
  EXPECT_FLOAT_EQ(water.pitch(), 1.0f);

  w.step(30);  // 0.5 s: the body stops touching anything and sinks slowly
  EXPECT_FALSE(w.component<engine::Collider>("Player").enabled());
  EXPECT_EQ(w.player().layer(), 0);
  EXPECT_FLOAT_EQ(w.body().gravityScale(), 0.07f);
  EXPECT_FLOAT_EQ(water.pitch(), 1.0f);

  w.step(18);  // 0.8 s
  EXPECT_FLOAT_EQ(water.pitch(), 0.25f);
  EXPECT_TRUE(w.component<engine::ParticleEffect>("Bubbles").isPlaying());
}

TEST(Sequences, TheFinishBlocksTouchesAndStartsTheGoalsAnimationAfterOneSecond) {
  World w;
  w.placePlayer("BeforeFinish");
  w.step(3);
  w.steer(150.0f);
  ASSERT_GT(w.stepUntil([&] { return finishBlocked(w); }, 120), 0);
  const std::int64_t contact = w.frame();
  EXPECT_EQ(w.movement().finId2, -2);
  EXPECT_FALSE(w.component<engine::ParticleEffect>("BarParticles").isPlaying());
  // The goal's finish animation opens with its sound.
  ASSERT_GT(w.stepUntil([&] { return w.oneShots("goal_finish") > 0; }, 120), 0);
  EXPECT_EQ(w.frame() - contact, 60);
  // No touch moves the character any more.
  const float x = w.playerPos().x;
  w.steer(-150.0f);
  w.step(60);
  EXPECT_NEAR(w.playerPos().x, x, 0.5f);
  EXPECT_EQ(w.movement().finId1, -2);
}

/// Walks the character west from `marker` into a tutorial trigger; returns the contact frame.
std::int64_t walkInto(World& w, const char* marker) {
  w.placePlayer(marker);
  w.step(3);
  w.steer(-150.0f);
  EXPECT_GT(w.stepUntil([&] { return !w.movement().enabled(); }, 120), 0);
  return w.frame();
}

TEST(Sequences, TheTrunkTutorialTakesTheControlsForFivePointSevenSeconds) {
  World w;
  auto& store = w.scene().store();
  ASSERT_EQ(store.getInt("Prefs_onceTrunkIns"), 0);
  const std::int64_t contact = walkInto(w, "EastOfTrunkTrigger");
  // The flag is stored before the first wait: leaving now still counts the tutorial as seen.
  EXPECT_EQ(store.getInt("Prefs_onceTrunkIns"), 1);
  auto& trunk = w.object("TutorialTrunk");
  auto& image = *trunk.getComponent<engine::SpriteRenderer>();
  w.step(60);
  EXPECT_EQ(trunk.getComponent<engine::Animator>()->currentState(), "TrunkIns");
  EXPECT_EQ(image.sortingOrder, 0);
  w.step(6);
  EXPECT_EQ(image.sortingOrder, 6);
  ASSERT_GT(w.stepUntil([&] { return w.movement().enabled(); }, 600), 0);
  EXPECT_EQ(w.frame() - contact, 342);  // 5.7 s
  EXPECT_EQ(image.sortingOrder, 0);
  EXPECT_TRUE(trunk.getComponent<engine::Collider>()->enabled());
  EXPECT_FLOAT_EQ(trunk.getComponent<engine::RigidBody>()->gravityScale(), 2.0f);
  EXPECT_EQ(store.getInt("Prefs_onceFrogIns"), 0);
}

TEST(Sequences, TheFrogTutorialTakesTheControlsForTwelvePointOneSeconds) {
  World w;
  auto& store = w.scene().store();
  const std::int64_t contact = walkInto(w, "EastOfFrogTrigger");
  EXPECT_EQ(store.getInt("Prefs_onceFrogIns"), 1);
  auto& frog = w.component<game::FrogController>("TutorialFrog");
  auto& leg = w.component<engine::SpriteRenderer>("FrogLeg");
  w.step(61);
  EXPECT_EQ(leg.sortingOrder, 6);
  EXPECT_EQ(w.component<engine::Animator>("TutorialFrog").currentState(), "FrogIns");
  w.step(60);
  EXPECT_EQ(w.component<engine::Animator>("BarFrame").currentState(), "BarFrameIns");
  w.step(60);
  EXPECT_EQ(w.component<engine::Animator>("EnergyBar").currentState(), "FillBarInstr");
  ASSERT_GT(w.stepUntil([&] { return frog.releaseStarts() > 0; }, 600), 0);
  EXPECT_EQ(w.frame() - contact, 666);  // 11.1 s
  EXPECT_EQ(leg.sortingOrder, 0);
  EXPECT_EQ(w.component<engine::Animator>("BarFrame").currentState(), "BarFrameInsIdle");
  ASSERT_GT(w.stepUntil([&] { return w.movement().enabled(); }, 600), 0);
  EXPECT_EQ(w.frame() - contact, 726);  // 12.1 s
  EXPECT_TRUE(w.component<engine::Collider>("TutorialFrog").enabled());
}

TEST(Sequences, ASeenTutorialIsNotShownAgainAndReleasesItsObjectsAtTheStart) {
  World w(WorldOptions{1280, [](engine::Scene& s) {
                         s.store().setInt("Prefs_onceTrunkIns", 1);
                         s.store().setInt("Prefs_onceFrogIns", 1);
                       }});
  auto& frog = w.component<game::FrogController>("TutorialFrog");
  auto& trunk = w.object("TutorialTrunk");
  EXPECT_EQ(frog.releaseStarts(), 1);  // at creation
  EXPECT_FALSE(trunk.getComponent<engine::Collider>()->enabled());
  w.step(59);
  EXPECT_FALSE(trunk.getComponent<engine::Collider>()->enabled());
  w.step();  // 1 s after the start
  EXPECT_TRUE(trunk.getComponent<engine::Collider>()->enabled());
  EXPECT_FLOAT_EQ(trunk.getComponent<engine::RigidBody>()->gravityScale(), 2.0f);
  EXPECT_TRUE(w.component<engine::Collider>("TutorialFrog").enabled());

  // Walking through both triggers keeps the controls.
  w.placePlayer("EastOfTrunkTrigger");
  w.step(3);
  w.steer(-150.0f);
  for (int i = 0; i < 200; ++i) {
    w.step();
    ASSERT_TRUE(w.movement().enabled()) << "frame " << w.frame();
  }
  EXPECT_LT(w.playerPos().x, -17.0f);
  EXPECT_EQ(frog.releaseStarts(), 1);
}

TEST(Sequences, ASceneWithoutTheTrunkTutorialIgnoresItsTrigger) {
  World w;
  w.state().enableTrunkIns = false;
  w.placePlayer("EastOfTrunkTrigger");
  w.step(3);
  w.steer(-150.0f);
  w.step(60);
  EXPECT_LT(w.playerPos().x, -11.0f);
  EXPECT_TRUE(w.movement().enabled());
  EXPECT_EQ(w.scene().store().getInt("Prefs_onceTrunkIns"), 0);
}

/// Whether the log holds a line containing `text`.
bool logged(World& w, const std::string& text) {
  for (const auto& line : w.scene().log().lines())
    if (line.text.find(text) != std::string::npos) return true;
  return false;
}

/// A trigger zone with `tag` and nothing else around the character, from the next step on.
void bareZoneAroundPlayer(World& w, const std::string& tag) {
  w.scene().build([&] {
    engine::SceneObject& zone = w.scene().createObject("Bare" + tag);
    zone.setTag(tag);
    zone.setPosition(w.playerPos());
    auto& box = zone.addComponent<engine::BoxCollider>();
    box.setSize(Vec2(2.0f, 3.0f));
    box.setTrigger(true);
  });
}

TEST(Sequences, AFinishZoneWithoutAGoalStillCompletesTheSceneAndSaysWhatIsMissing) {
  World w;
  w.step(3);
  bareZoneAroundPlayer(w, "Finish");
  ASSERT_GT(w.stepUntil([&] { return finishBlocked(w); }, 10), 0);
  const std::int64_t contact = w.frame();
  ASSERT_GT(w.stepUntil([&] { return w.handler().sceneCompletedCalls() > 0; }, 400), 0);
  EXPECT_EQ(w.frame() - contact, 360);
  EXPECT_TRUE(logged(w, "the finish zone carries no GoalMain"));
  EXPECT_EQ(w.oneShots("goal_finish"), 0);
}

TEST(Sequences, WithoutASceneHandlerTheEndingIsReportedInsteadOfCalled) {
  test::expectError("PlayerState on 'Player': no sceneHandler to tell that the scene failed");

  World w;
  w.state().sceneHandler = nullptr;
  w.step(3);
  bareZoneAroundPlayer(w, "Enemie");
  w.step(3 * 60 + 5);
  EXPECT_TRUE(w.state().playerDeath);
  EXPECT_TRUE(logged(w, "no sceneHandler to tell that the scene failed"));
  EXPECT_EQ(w.handler().sceneFailedCalls(), 0);
}

}  // namespace
