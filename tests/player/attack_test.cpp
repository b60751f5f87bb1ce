// The attack through the real loop: touching a target with a full bar stops and turns the
// character, the wind-up, the throw toward the touched point, the controls coming back after
// 1.3 s, the 10 s refill of the energy bar on the interface, and the projectile's effect by the
// tag and name of what it hits. tests/scenes/carry/throw_world.json: the character at x = 0 on
// the ground, the bar's interface, and targets standing off the ground: "Frog" (6, 2.5),
// "Master_Insect" (-6, 2.5), "Plant" (6, 5.5), a frog named "Frog2" (-6, 5.5), a rock "Boulder"
// on a shelf at (3, 5.5) and an untagged "Stone" (-3, 5.5). The plant's sight line runs above it,
// where the character never is, so it never fires here.

#include <gtest/gtest.h>

#include "creatures/FrogController.h"
#include "creatures/InsectController.h"
#include "creatures/PlantController.h"
#include "platform/animation/Animator.h"
#include "platform/physics/PolygonCollider.h"
#include "platform/render/ParticleEffect.h"
#include "platform/ui/UiFillImage.h"
#include "platform/ui/UiParticles.h"
#include "player/BarController.h"
#include "player/PlayerInteraction.h"
#include "player/PlayerProjectile.h"
#include "player/TargetController.h"
#include "support/ErrorCheck.h"
#include "world/carry_world.h"

namespace {

using carry_test::World;
using engine::Vec2;
using engine::Vec3;

struct ThrowWorld : World {
  ThrowWorld() : World("throw_world") { step(10); }
  game::PlayerInteraction& attack() { return component<game::PlayerInteraction>("Player"); }
  game::BarController& bar() { return component<game::BarController>("EnergyBar"); }
  engine::UiFillImage& gauge() { return component<engine::UiFillImage>("EnergyBar"); }
  engine::ParticleEffect& sparkle() { return component<engine::ParticleEffect>("BarParticle"); }
  engine::SceneObject* shot() { return scene().find("PlayerProjectile"); }
  /// Runs until the projectile exists; returns the frames run, or -1.
  int untilThrown() {
    return stepUntil([&] { return shot() != nullptr; }, 120);
  }
};

TEST(Attack, TouchingATargetThrowsTowardTheTouchedPointAndEmptiesTheBar) {
  ThrowWorld w;
  const Vec2 touched = w.object("Frog").position().xy() + Vec2(-0.3f, 0.4f);
  w.tap(touched);
  w.step();
  const std::int64_t touchFrame = w.frame();
  EXPECT_TRUE(w.attack().targetPressed);
  EXPECT_EQ(w.movement().finId1, -2);  // touch steering and jumping are blocked
  EXPECT_EQ(w.movement().finId2, -2);
  EXPECT_TRUE(w.movement().facingRight);  // the frog is ahead: no turn
  EXPECT_TRUE(w.movement().isGrounded);   // the right-half tap did not jump

  // The wind-up: the swing starts 0.2 s after the touch, the projectile leaves 0.3 s later.
  const int frames = w.untilThrown();
  ASSERT_GT(frames, 0);
  EXPECT_NEAR(frames, 30, 2);
  EXPECT_EQ(w.anim().currentState(), "Attack");
  engine::SceneObject& p = *w.shot();
  const Vec2 from = p.position().xy();
  const Vec2 v = p.getComponent<engine::RigidBody>()->velocity();
  EXPECT_NEAR(v.length(), 15.0f, 0.01f);
  const Vec2 aim = (touched - w.playerPos().xy()).normalized();
  EXPECT_NEAR(v.x / 15.0f, aim.x, 1e-3f);
  EXPECT_NEAR(v.y / 15.0f, aim.y, 1e-3f);
  EXPECT_NEAR(from.x, w.object("ArmR2").position().x, 0.3f);

  // The bar empties at the throw: no sparkle, the gauge refills over the 10 s.
  EXPECT_FALSE(w.bar().barLoaded);
  EXPECT_FALSE(w.sparkle().isPlaying());
  w.step(2);
  EXPECT_LT(w.gauge().fill, 0.05f);

  // It hits the frog, which is put to sleep.
  ASSERT_GT(w.stepUntil([&] { return w.shot() == nullptr; }, 60), 0);
  EXPECT_EQ(int(w.component<game::FrogController>("Frog").isSleeping), 1);

  // The controls come back 1.3 s after the touch.
  w.step(static_cast<int>(touchFrame + 78 - 4 - w.frame()));
  EXPECT_EQ(w.movement().finId2, -2);
  w.step(6);
  EXPECT_FALSE(w.attack().targetPressed);
  EXPECT_EQ(w.movement().finId1, -1);  // what it was when the target was touched
  EXPECT_EQ(w.movement().finId2, -1);

  // Half-way through the refill the gauge is half full; at 10 s the bar is full again.
  w.step(60 * 4);
  EXPECT_NEAR(w.gauge().fill, 0.5f, 0.1f);
  EXPECT_FALSE(w.bar().barLoaded);
  ASSERT_GT(w.stepUntil([&] { return w.bar().barLoaded; }, 60 * 6), 0);
  EXPECT_TRUE(w.sparkle().isPlaying());
  EXPECT_NEAR(w.gauge().fill, 1.0f, 0.02f);
}

TEST(Attack, TheCharacterTurnsToATargetBehindItOrStraightAboveIt) {
  struct Case {
    const char* target;
    bool turns;
  };
  for (Case c : {Case{"Frog", false}, Case{"Master_Insect", true}, Case{"Frog2", true}}) {
    SCOPED_TRACE(c.target);
    ThrowWorld w;
    if (std::string(c.target) == "Frog2") w.placePlayer("BelowFrog2");  // exactly below it
    w.step(5);
    w.tap(w.object(c.target).position().xy());
    w.step(2);
    ASSERT_TRUE(w.attack().targetPressed);
    EXPECT_EQ(w.movement().facingRight, !c.turns);
  }
}

TEST(Attack, NoTargetIsTakenWithAnEmptyBarWhileCarryingInTheAirOrDuringAnAttack) {
  {
    ThrowWorld w;
    w.bar().barLoaded = false;
    w.tap(w.object("Frog").position().xy());
    w.step(40);
    EXPECT_FALSE(w.attack().targetPressed);
    EXPECT_EQ(w.shot(), nullptr);
  }
  {
    ThrowWorld w;
    w.drag().isDragging = true;
    w.tap(w.object("Frog").position().xy());
    w.step(40);
    EXPECT_FALSE(w.attack().targetPressed);
  }
  {
    ThrowWorld w;
    w.jump();
    ASSERT_GT(w.stepUntil([&] { return !w.movement().isGrounded; }, 60), 0);
    w.tap(w.object("Frog").position().xy());
    w.step(3);
    EXPECT_FALSE(w.attack().targetPressed);
  }
  {
    ThrowWorld w;
    w.tap(w.object("Frog").position().xy());
    w.step(3);
    w.tap(w.object("Master_Insect").position().xy());
    w.step(3);
    EXPECT_TRUE(w.movement().facingRight);  // the second target did not turn it
    ASSERT_GT(w.stepUntil([&] { return w.shot() == nullptr && !w.attack().targetPressed; }), 0);
    EXPECT_EQ(int(w.component<game::InsectController>("Master_Insect").isSleeping), 0);
  }
}

TEST(Attack, AHeldSteeringFingerGetsItsRegistrationBackAfterTheAttack) {
  ThrowWorld w;
  w.down(0, carry_test::kLeft);  // steering finger, id 0, held still
  w.step(3);
  ASSERT_EQ(w.movement().finId1, 0);
  w.tap(w.object("Frog").position().xy());
  w.step(3);
  EXPECT_EQ(w.movement().finId1, -2);
  ASSERT_GT(w.stepUntil([&] { return !w.attack().targetPressed; }, 120), 0);
  EXPECT_EQ(w.movement().finId1, 0);
  EXPECT_EQ(w.movement().finId2, -1);
}

TEST(Attack, ADeathDuringTheRefillLeavesTheBarEmpty) {
  // The throwing world has no scene handler to report the death to.
  test::expectError("PlayerState on 'Player': no sceneHandler to tell that the scene failed");
  ThrowWorld w;
  w.scene().log().clear();
  w.tap(w.object("Frog").position().xy());
  ASSERT_GT(w.untilThrown(), 0);
  w.step(60);
  test::expectError("no sceneHandler to tell that the scene failed");
  w.state().sceneHandler = nullptr;  // the scene stays after the death, to watch the bar
  w.state().PlayerIsDeath();
  w.step(60 * 10);
  EXPECT_FALSE(w.bar().barLoaded);
  EXPECT_FALSE(w.sparkle().isPlaying());
  // The bar's animation is off, and the gauge halts with it.
  EXPECT_LT(w.gauge().fill, 0.3f);
}

TEST(Attack, ATargetWithoutAColliderIsReportedOnceAndTakesNoTouch) {
  ThrowWorld w;
  test::expectError("TargetController on 'Ghost': no collider");
  w.scene().build([&] {
    engine::SceneObject& ghost = w.scene().createObject("Ghost");
    ghost.setTag("Enemie");
    ghost.setPosition(Vec3(0.0f, 5.5f, 0.0f));
    auto& target = ghost.addComponent<game::TargetController>();
    target.playerInteraction = &w.attack();
    target.playerMovement = &w.movement();
  });
  EXPECT_EQ(w.errorsWith("TargetController on 'Ghost': no collider"), 1);
  w.tap(w.object("Ghost").position().xy());
  w.step(5);
  EXPECT_FALSE(w.attack().targetPressed);
  w.steer(-150.0f);
  w.step(20);
  EXPECT_LT(w.body().velocity().x, -4.0f);
}

// ---- the projectile ----

/// Throws a projectile from the template at `from` toward `to`, as the attack does.
engine::SceneObject& throwAt(World& w, Vec2 from, Vec2 to) {
  engine::SceneObject* shot =
      w.scene().instantiate(engine::TemplateRef{"PlayerProjectile"}, Vec3(from, 0.0f), 0.0f);
  EXPECT_NE(shot, nullptr);
  shot->getComponent<engine::RigidBody>()->setVelocity((to - from).normalized() * 15.0f);
  return *shot;
}

TEST(Projectile, WhatItHitsIsPutToSleepByItsTagAndName) {
  struct Case {
    const char* target;
    int frog, insect, plant, frog2;
  };
  for (Case c : {Case{"Frog", 1, 0, 0, 0}, Case{"Master_Insect", 0, 1, 0, 0},
                 Case{"Plant", 0, 0, 1, 0}, Case{"Frog2", 0, 0, 0, 0}, Case{"Stone", 0, 0, 0, 0}}) {
    SCOPED_TRACE(c.target);
    ThrowWorld w;
    const Vec2 to = w.object(c.target).position().xy();
    engine::SceneObject& shot = throwAt(w, to + Vec2(0.0f, -2.0f), to);
    engine::Ref<engine::SceneObject> ref(shot);
    ASSERT_GT(w.stepUntil([&] { return !ref; }, 60), 0);
    EXPECT_EQ(int(w.component<game::FrogController>("Frog").isSleeping), c.frog);
    EXPECT_EQ(int(w.component<game::InsectController>("Master_Insect").isSleeping), c.insect);
    // The plant really sleeps: its flag is up and its animation shows it.
    EXPECT_EQ(w.component<game::PlantController>("Plant").sleeping(), c.plant == 1);
    w.step();
    EXPECT_EQ(w.component<engine::Animator>("Plant").currentState() == "Sleep", c.plant == 1);
    EXPECT_EQ(int(w.component<game::FrogController>("Frog2").isSleeping), c.frog2);
    // The impact plays and stays 5 s; the trail part is left behind to fade for 3 s.
    engine::SceneObject* impact = w.scene().find("ProjectileImpact");
    ASSERT_NE(impact, nullptr);
    EXPECT_TRUE(impact->getComponent<engine::AudioSource>()->isPlaying());
    const float pitch = impact->getComponent<engine::AudioSource>()->pitch();
    EXPECT_GE(pitch, 0.9f);
    EXPECT_LE(pitch, 1.0f);
    engine::SceneObject* trail = w.scene().find("Trail");
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->parent(), nullptr);
    EXPECT_EQ(w.scene().find("ProjectileFlying"), nullptr);
    w.step(60 * 3 + 2);
    EXPECT_EQ(w.scene().find("Trail"), nullptr);
    EXPECT_NE(w.scene().find("ProjectileImpact"), nullptr);
    w.step(60 * 2 + 2);
    EXPECT_EQ(w.scene().find("ProjectileImpact"), nullptr);
  }
}

TEST(Projectile, ARockHitFallsWithItsSound) {
  ThrowWorld w;
  engine::SceneObject& rock = w.object("Boulder");
  const float y = rock.position().y;
  throwAt(w, rock.position().xy() + Vec2(-3.0f, 0.0f), rock.position().xy());
  ASSERT_GT(w.stepUntil([&] { return w.shot() == nullptr; }, 60), 0);
  w.step();
  EXPECT_EQ(rock.getComponent<engine::Animator>()->currentState(), "Fall");
  EXPECT_TRUE(rock.getComponent<engine::AudioSource>()->isPlaying());
  EXPECT_FALSE(rock.getComponent<engine::PolygonCollider>()->enabled());
  w.step(30);
  EXPECT_LT(rock.position().y, y - 0.5f);
}

TEST(Projectile, OneThatHitsNothingIsRemovedAfterTwoSecondsLeavingItsTrail) {
  ThrowWorld w;
  engine::SceneObject& shot = throwAt(w, {0.0f, 8.0f}, {0.0f, 20.0f});
  engine::Ref<engine::SceneObject> ref(shot);
  w.step();
  engine::SceneObject* flying = w.scene().find("ProjectileFlying");
  ASSERT_NE(flying, nullptr);
  EXPECT_EQ(flying->parent(), &shot);
  const float pitch = flying->getComponent<engine::AudioSource>()->pitch();
  EXPECT_GE(pitch, 0.8f);
  EXPECT_LE(pitch, 1.2f);
  EXPECT_TRUE(flying->getComponent<engine::AudioSource>()->isPlaying());
  w.step(60 * 2 - 5);
  EXPECT_TRUE(ref);
  w.step(10);
  EXPECT_FALSE(ref);
  ASSERT_NE(w.scene().find("Trail"), nullptr);  // fading in place
  EXPECT_EQ(w.scene().find("ProjectileImpact"), nullptr);
  w.step(60 * 3 + 2);
  EXPECT_EQ(w.scene().find("Trail"), nullptr);
}

TEST(Projectile, OnlyTheFirstCollisionCounts) {
  ThrowWorld w;
  // A second frog overlapping the first: both are met in the same step.
  engine::SceneObject& frog2 = w.object("Frog2");
  frog2.setPosition(w.object("Frog").position() + Vec3(0.3f, 0.0f, 0.0f));
  w.step();
  const Vec2 to = w.object("Frog").position().xy();
  throwAt(w, to + Vec2(0.15f, -1.5f), to);
  ASSERT_GT(w.stepUntil([&] { return w.shot() == nullptr; }, 60), 0);
  w.step(5);
  EXPECT_EQ(int(w.component<game::FrogController>("Frog").isSleeping), 1);
  EXPECT_EQ(int(w.component<game::FrogController>("Frog2").isSleeping), 0);
}

// ---- the bar on the interface ----

TEST(EnergyBar, TheSparkleIsDrawnOnTheInterfaceAroundTheBarsEnd) {
  ThrowWorld w;
  w.step(30);
  auto& dots = w.component<engine::UiParticles>("BarParticle");
  const engine::Rect r = dots.screenRect();
  const auto drawn = dots.dots();
  ASSERT_FALSE(drawn.empty());
  for (const auto& d : drawn) {
    const Vec2 c = d.pixels.center();
    EXPECT_LT(Vec2::distance(c, r.center()), 0.5f * 0.7f * 40.0f + 1.0f);  // speed x life x ppu
    EXPECT_NEAR(d.pixels.size().x, 0.1f * 40.0f, 1e-3f);
  }
  // The bar sits in the top-left corner of the screen whatever the camera does.
  const engine::Rect bar = w.gauge().screenRect();
  w.object("Main Camera").setPosition(Vec3(30.0f, 2.0f, -10.0f));
  w.step();
  EXPECT_EQ(w.gauge().screenRect().min, bar.min);
  EXPECT_LT(bar.min.x, 40.0f);
  EXPECT_GT(bar.max.y, 720.0f - 40.0f);
}

TEST(EnergyBar, TheGaugeFillsAtItsRateUntilFull) {
  ThrowWorld w;
  engine::UiFillImage& g = w.gauge();
  g.SetFill(0.2f);
  g.SetFillRate(0.5f);
  w.step(60);
  EXPECT_NEAR(g.fill, 0.7f, 0.01f);
  EXPECT_NEAR(g.filledRect().size().x, g.screenRect().size().x * 0.7f, 1.0f);
  w.step(60);
  EXPECT_FLOAT_EQ(g.fill, 1.0f);
  EXPECT_FLOAT_EQ(g.fillRate, 0.0f);
}

}  // namespace
