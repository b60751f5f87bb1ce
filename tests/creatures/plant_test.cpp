// Plants through the real loop. tests/scenes/creatures/plant_world.json: the character off every
// sight line at x = -20; "PlantRight" at x = 0 facing right, watching x 0.5..14 at the
// character's height; "PlantLeft" at x = 40 facing left, watching x 26..39.5. Both plants stand
// with their centres at the character's centre height, so the distance they measure is the
// horizontal gap. Off to the side: two blocks meeting at the marker "Seam", and a block tagged
// "PlantEnemie" ("Leaf") right of the marker "LeftOfLeaf".

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "creatures/PlantController.h"
#include "creatures/PlantProjectile.h"
#include "platform/animation/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/RigidBody.h"
#include "player/PlayerState.h"
#include "support/Harness.h"

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr float kCentreY = 0.91f;
constexpr float kFixedStep = 0.02f;

struct PlantWorld : test::Harness {
  PlantWorld() : Harness(setup(), "plant_world") {}
  static test::Setup setup() {
    test::Setup s;
    s.folders = {"tests/scenes/creatures", "scenes"};
    return s;
  }
  game::PlantController& plant(const std::string& name) {
    return component<game::PlantController>(name);
  }
  std::string anim(const std::string& name) {
    return component<engine::Animator>(name).currentState();
  }
  engine::SceneObject* shot() { return scene().find("PlantProjectile"); }
  /// Shots in the air: a fired shot that landed rests, switched off, in its plant's pool.
  int shots() {
    int n = 0;
    for (engine::SceneObject* r : scene().roots())
      if (r->isAlive() && r->activeSelf() && r->name() == "PlantProjectile") ++n;
    return n;
  }
  bool dead() { return component<game::PlayerState>("Player").playerDeath; }
  double now() const { return scene().time().time; }
  /// Holds the character still with its centre at (x, the plants' height).
  void holdAt(float x) {
    auto& body = component<engine::RigidBody>("Player");
    body.setKinematic(true);
    body.setVelocity(Vec2(0.0f, 0.0f));
    object("Player").setPosition(Vec3(x, kCentreY, -1.3f));
  }
  /// Runs until a shot exists; returns the frames run, or -1.
  int untilShot(int frames = 60 * 5) {
    return stepUntil([&] { return shot() != nullptr; }, frames);
  }
};

TEST(Plant, AimsLowOrHighAndLaunchesHarderWithDistance) {
  struct Case {
    const char* plant;
    float gap;  // character x minus plant x
    const char* attack;
    float strength;
    float heading;  // the shot's rotation
    Vec3 spawn;     // the shot start, local to the plant
  };
  const Vec3 low(0.4f, -0.48f, 0.2f), high(-0.18f, -0.07f, 0.2f);
  for (Case c : {Case{"PlantRight", 2.0f, "AttackLow", 1.8f, 0.0f, low},
                 Case{"PlantRight", 4.0f, "AttackLow", 1.8f, 0.0f, low},
                 Case{"PlantRight", 4.05f, "AttackHigh", 1.3f, 30.0f, high},
                 Case{"PlantRight", 6.0f, "AttackHigh", 1.3f, 30.0f, high},
                 Case{"PlantRight", 7.5f, "AttackHigh", 1.17f, 30.0f, high},
                 Case{"PlantRight", 12.0f, "AttackHigh", 1.02f, 30.0f, high},
                 Case{"PlantLeft", -4.0f, "AttackLow", 1.8f, 175.0f, low},
                 Case{"PlantLeft", -5.0f, "AttackHigh", 1.3f, 140.0f, high}}) {
    SCOPED_TRACE(std::string(c.plant) + " " + std::to_string(c.gap));
    PlantWorld w;
    engine::SceneObject& plant = w.object(c.plant);
    w.holdAt(plant.position().x + c.gap);
    // The aim shows at once, the shot leaves 0.68 s later.
    ASSERT_GT(w.stepUntil([&] { return w.anim(c.plant) == c.attack; }, 60 * 5), 0);
    const double aimed = w.now();
    EXPECT_EQ(w.object(std::string(c.plant) + "/Spawn").localPosition(), c.spawn);
    ASSERT_GT(w.untilShot(), 0);
    EXPECT_NEAR(w.now() - aimed, 0.68, 0.03);
    engine::SceneObject& shot = *w.shot();
    EXPECT_NEAR(shot.rotation(), c.heading, 0.01f);
    ASSERT_NE(w.scene().find("PlantShotMuzzle"), nullptr);
    EXPECT_EQ(w.scene().find("PlantShotMuzzle")->position().xy(), plant.position().xy());
    // The force acts for one fixed step on the shot's mass of 1: the speed it gives is
    // (±1, 0.75) x 40 x distance x strength x the step.
    auto& body = *shot.getComponent<engine::RigidBody>();
    ASSERT_GT(w.stepUntil([&] { return body.velocity().x != 0.0f; }, 10), 0);
    const float expected = 40.0f * c.gap * c.strength * kFixedStep;
    EXPECT_NEAR(body.velocity().x, expected, std::abs(expected) * 0.01f);
  }
}

TEST(Plant, AShotOnTheCharacterKillsItAndEndsInAnImpact) {
  for (float gap : {3.0f, 8.0f}) {
    SCOPED_TRACE(gap);
    PlantWorld w;
    w.object("Player").setPosition(Vec3(gap, kCentreY, -1.3f));
    ASSERT_GT(w.untilShot(), 0);
    engine::Ref<engine::SceneObject> shot(*w.shot());
    w.step();  // the flying effect comes at the shot's first frame
    ASSERT_NE(w.scene().find("PlantShotFlying"), nullptr);
    ASSERT_GT(w.stepUntil([&] { return !shot->activeSelf(); }, 120), 0);
    EXPECT_TRUE(w.dead());
    engine::SceneObject* impact = w.scene().find("PlantShotImpact");
    ASSERT_NE(impact, nullptr);
    EXPECT_NEAR(impact->position().x, gap, 0.6f);
    // The trail part stays behind on its own and fades; the impact stays 5 s.
    engine::SceneObject* trail = w.scene().find("Trail");
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->parent(), nullptr);
    w.step(60 * 3 + 2);
    EXPECT_EQ(w.scene().find("Trail"), nullptr);
    EXPECT_NE(w.scene().find("PlantShotImpact"), nullptr);
    w.step(60 * 2 + 2);
    EXPECT_EQ(w.scene().find("PlantShotImpact"), nullptr);
  }
}

// A death stops the character's layer from colliding with layers 12 and 14 for the rest of the
// run; plant shots fly on the "Default" layer, so they still kill after the scene reloads.
TEST(Plant, ShotsStillKillAfterADeathAndAReload) {
  PlantWorld w;
  for (int life = 0; life < 2; ++life) {
    SCOPED_TRACE(life);
    if (life > 0) {
      ASSERT_TRUE(w.load("plant_world"));
    }
    w.object("Player").setPosition(Vec3(3.0f, kCentreY, -1.3f));
    ASSERT_GT(w.untilShot(), 0);
    ASSERT_GT(w.stepUntil([&] { return w.dead(); }, 120), 0);
  }
}

TEST(Plant, FiresOnlyWhileTheCharacterIsOnItsLineAndAtItsPace) {
  PlantWorld w;
  w.plant("PlantRight").speed = 0.0f;  // the shots drop at the plant and spare the character
  EXPECT_EQ(w.anim("PlantRight"), "Closed");
  // Each plant opens within its first 3 s; with nobody on the line it never fires.
  w.step(60 * 3 + 2);
  EXPECT_EQ(w.anim("PlantRight"), "Idle");
  EXPECT_EQ(w.anim("PlantLeft"), "Idle");
  w.step(60 * 3);
  EXPECT_EQ(w.shots(), 0);
  EXPECT_FALSE(w.plant("PlantRight").sees());
  w.holdAt(5.0f);
  w.step();
  const double entered = w.now();
  ASSERT_GT(w.untilShot(), 0);
  const double first = w.now();
  EXPECT_GE(first - entered, 2.18 - 0.05);
  EXPECT_LE(first - entered, 3.18 + 0.05);
  ASSERT_GT(w.stepUntil([&] { return w.shot() == nullptr; }, 120), 0);
  ASSERT_GT(w.untilShot(), 0);
  EXPECT_GE(w.now() - first, 3.68 - 0.05);
  EXPECT_LE(w.now() - first, 4.68 + 0.05);
  // Leaving the line: a cycle under way finds nothing at its end, and none follows.
  w.holdAt(-20.0f);
  w.step(60 * 10);
  EXPECT_EQ(w.shots(), 0);
  EXPECT_FALSE(w.dead());
}

TEST(Plant, SleepsAFewSecondsAndWakesToFireAgain) {
  PlantWorld w;
  game::PlantController& plant = w.plant("PlantRight");
  plant.speed = 0.0f;
  w.holdAt(5.0f);
  // Struck during the aim: no shot and no muzzle effect.
  ASSERT_GT(w.stepUntil([&] { return w.anim("PlantRight") == "AttackHigh"; }, 60 * 4), 0);
  plant.SleepPlant();
  const double slept = w.now();
  w.step();
  EXPECT_EQ(w.anim("PlantRight"), "Sleep");
  EXPECT_FALSE(plant.sees());
  // A second strike mid-sleep does not make it longer.
  w.step(60 * 2);
  plant.SleepPlant();
  w.step(60 * 2);
  EXPECT_EQ(w.shots(), 0);
  EXPECT_EQ(w.scene().find("PlantShotMuzzle"), nullptr);
  ASSERT_GT(w.stepUntil([&] { return !plant.sleeping(); }, 60 * 2), 0);
  EXPECT_NEAR(w.now() - slept, 4.3, 0.03);
  w.step();
  EXPECT_TRUE(plant.sees());
  // A later cycle: 3 to 4 s of wait and the aim.
  ASSERT_GT(w.untilShot(60 * 5), 0);
}

TEST(Plant, ShotsPassPlantsAndExplodeOnceOnTheFirstOtherHit) {
  PlantWorld w;
  // Against a plant-tagged block: no impact; it falls on to the ground and explodes there.
  const Vec3 from = w.marker("LeftOfLeaf");
  engine::SceneObject* shot =
      w.scene().instantiate(engine::TemplateRef{"PlantProjectile"}, from, 0.0f);
  ASSERT_NE(shot, nullptr);
  shot->getComponent<engine::RigidBody>()->setVelocity(Vec2(8.0f, 1.0f));
  engine::Ref<engine::SceneObject> ref(*shot);
  w.step(20);
  ASSERT_TRUE(ref);
  EXPECT_EQ(w.countRoots("PlantShotImpact"), 0);
  EXPECT_LT(shot->position().x, w.object("Leaf").position().x);
  ASSERT_GT(w.stepUntil([&] { return !ref; }, 120), 0);
  EXPECT_EQ(w.countRoots("PlantShotImpact"), 1);
  // Dropped on the seam of two blocks it touches both in one step: one impact only.
  shot = w.scene().instantiate(engine::TemplateRef{"PlantProjectile"}, w.marker("Seam"), 0.0f);
  ref = engine::Ref<engine::SceneObject>(*shot);
  ASSERT_GT(w.stepUntil([&] { return !ref; }, 120), 0);
  EXPECT_EQ(w.countRoots("PlantShotImpact"), 2);
  EXPECT_FALSE(w.dead());
}

// Fired shots and their effects are used again: the trail part of a landed shot fades where it
// fell and goes back into the resting shot, the next shot is that same object, and once each
// kind has been used as often as it overlaps itself, firing on makes nothing new.
TEST(Plant, FiresTheSameShotAndEffectsAgainOnceTheyHaveRested) {
  PlantWorld w;
  w.holdAt(3.0f);
  w.plant("PlantRight").speed = 0.0f;  // shots drop at the plant and land at once
  ASSERT_GT(w.untilShot(), 0);
  engine::Ref<engine::SceneObject> first(*w.shot());
  ASSERT_GT(w.stepUntil([&] { return !first->activeSelf(); }, 120), 0);
  ASSERT_NE(w.scene().find("Trail"), nullptr);
  w.step(60 * 3 + 2);
  EXPECT_EQ(w.scene().find("Trail"), nullptr);
  ASSERT_NE(first->find("PlantShotFlying/Trail"), nullptr);
  ASSERT_GT(w.untilShot(), 0);
  EXPECT_EQ(w.shot(), first.get());
  EXPECT_TRUE(first->find("PlantShotFlying/Trail")->activeInHierarchy());
  w.step(60 * 20);
  // A landed shot's trail is a root of its own while it fades, so whether one is out depends on
  // when the count is taken; it is the shot's own trail, not a new object, and is left out.
  auto made = [&] {
    return std::vector<int>{w.countRoots("PlantProjectile"), w.countRoots("PlantShotImpact"),
                            w.countRoots("PlantShotMuzzle"),
                            int(w.scene().roots().size()) - w.countRoots("Trail")};
  };
  const std::vector<int> before = made();
  EXPECT_EQ(before[0], 1);
  w.step(60 * 20);
  EXPECT_EQ(made(), before);
}

}  // namespace
