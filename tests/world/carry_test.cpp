// Carrying trunks and rocks through the real loop: the tap at the physics rate, the lift, the
// approach and the rocking, walking while carrying, the drop and the landing, water entry (a trunk
// floats, becomes ground and drifts; a rock rises) and the objects that lack their parts.
// tests/scenes/carry/carry_world.json: the character at x = 0 on ground tagged "Ground", a trunk
// "MO Trunk" at x = 3, a rock "MO Rock" (a ground object) at x = -4, a crate at x = -9, a pool
// (x 10..20) with a floating surface, and the trunk's drift end "DriftEnd" at x = 18.

#include <gtest/gtest.h>

#include <cmath>

#include "carry_world.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleEffect.h"
#include "support/ErrorCheck.h"
#include "world/Rocking.h"

namespace {

using carry_test::World;
using engine::Vec2;
using engine::Vec3;

/// Taps the object and runs until it sits on the carry point (or 5 s pass).
int pickUp(World& w, const std::string& name) {
  w.tapObject(name);
  return w.stepUntil([&] { return !w.movement().objOnDragPos && w.movable(name).isDragging; }, 300);
}

TEST(Carry, ATapLiftsTheObjectToTheCarryPointAndTheNextDropsIt) {
  World w;
  w.step(10);
  game::ObjectMovil& trunk = w.movable("MO Trunk");
  engine::SceneObject& o = w.object("MO Trunk");
  w.tapObject("MO Trunk");
  w.step(2);
  // The lift: the character is held in place and cannot jump, the object floats and sparkles.
  EXPECT_TRUE(trunk.isDragging);
  EXPECT_TRUE(w.drag().isDragging);
  EXPECT_TRUE(w.component<engine::Animator>("Player").getBool("drag"));
  EXPECT_TRUE(w.movement().objOnDragPos);
  EXPECT_FALSE(w.movement().playerCanJump);
  EXPECT_FLOAT_EQ(w.body("MO Trunk").gravityScale(), 0.0f);
  EXPECT_TRUE(w.sourcePlays("MO Trunk", "object_drag"));
  EXPECT_TRUE(o.find("Sparkle")->getComponent<engine::ParticleEffect>()->isPlaying());

  // Nothing moves it during the 0.5 s lift; then it closes in on the carry point and stops there.
  const Vec3 rest = o.position();
  w.step(25);
  EXPECT_NEAR(o.position().x, rest.x, 0.01f);
  ASSERT_GT(w.stepUntil([&] { return !w.movement().objOnDragPos; }, 300), 0);
  const Vec3 carry = w.object("DragPos").position();
  EXPECT_GE(o.position().y, carry.y - 0.1f);
  w.step(60);
  EXPECT_NEAR(o.position().x, w.object("DragPos").position().x, 1e-3f);
  EXPECT_NEAR(o.position().y, w.object("DragPos").position().y, 1e-3f);
  EXPECT_FALSE(w.movement().playerCanJump);  // not until the object lands

  // The next tap drops it: gravity 2, depth -0.5, the character walks freely again.
  w.tapObject("MO Trunk");
  w.step(2);
  EXPECT_FALSE(trunk.isDragging);
  EXPECT_FALSE(w.drag().isDragging);
  EXPECT_FALSE(w.component<engine::Animator>("Player").getBool("drag"));
  EXPECT_FLOAT_EQ(w.body("MO Trunk").gravityScale(), 2.0f);
  EXPECT_FALSE(o.find("Sparkle")->getComponent<engine::ParticleEffect>()->isPlaying());
  EXPECT_FALSE(w.movement().playerCanJump);

  // It lands on "Ground" with its sound and the character may jump again.
  ASSERT_GT(w.stepUntil([&] { return w.movement().playerCanJump; }, 120), 0);
  float pitch = 0.0f;
  EXPECT_TRUE(w.sourcePlays("MO Trunk", "object_land", &pitch));
  EXPECT_FLOAT_EQ(pitch, 1.0f);
  EXPECT_LT(o.position().y, 0.5f);
  EXPECT_FLOAT_EQ(o.position().z, -0.5f);

  // Re-armed 0.5 s after the landing: it can be picked up again.
  w.step(35);
  EXPECT_GT(pickUp(w, "MO Trunk"), 0);
}

TEST(Carry, TapsDuringTheLiftAndTheApproachAreIgnored) {
  World w;
  w.step(10);
  w.tapObject("MO Trunk");
  w.step(10);
  w.tapObject("MO Trunk");  // in the lift
  w.step(30);
  w.tapObject("MO Trunk");  // on the way
  w.step(4);
  EXPECT_TRUE(w.movable("MO Trunk").isDragging);
  EXPECT_FLOAT_EQ(w.body("MO Trunk").gravityScale(), 0.0f);
  ASSERT_GT(w.stepUntil([&] { return !w.movement().objOnDragPos; }, 300), 0);
  EXPECT_TRUE(w.movable("MO Trunk").isDragging);
}

TEST(Carry, TheCharacterTurnsToTheObjectAndWalksWhileCarrying) {
  World w;
  w.step(10);
  ASSERT_TRUE(w.movement().facingRight);
  // The crate lies behind (to the left): the character turns to face it.
  ASSERT_GT(pickUp(w, "MO Crate"), 0);
  EXPECT_FALSE(w.movement().facingRight);
  // Steering now walks at the walking speed, with the object kept on the carry point.
  w.steer(-150.0f);
  const float x0 = w.playerPos().x;
  w.step(30);
  // Half a second at 2.6 units a second, less the ground's friction within each step.
  EXPECT_NEAR(w.playerPos().x - x0, -1.25f, 0.1f);
  // The crate goes along, still closing in on the moving point (its blend reaches 1 only after
  // the distance the approach began with divided by 0.3 seconds).
  EXPECT_NEAR(w.object("MO Crate").position().x, w.object("DragPos").position().x, 0.5f);
}

TEST(Carry, TheObjectRocksBetweenItsPickUpAngleAndTheDrawnAmplitude) {
  World w;
  w.step(10);
  engine::SceneObject& o = w.object("MO Trunk");
  const float start = o.rotation();
  ASSERT_GT(pickUp(w, "MO Trunk"), 0);
  float lo = 1e9f;
  float hi = -1e9f;
  int swings = 0;
  float last = o.rotation();
  bool rising = true;
  for (int i = 0; i < 60 * 40; ++i) {
    w.step();
    const float r = o.rotation();
    lo = std::min(lo, r);
    hi = std::max(hi, r);
    if ((r < last) == rising) {  // the direction turned
      rising = !rising;
      ++swings;
    }
    last = r;
  }
  // Amplitude 6..10 degrees above the pick-up angle, reached within the blend's slack.
  EXPECT_GE(lo, start - 0.2f);
  EXPECT_LE(lo, start + 0.2f);
  EXPECT_GE(hi, start + 6.0f - 0.2f);
  EXPECT_LE(hi, start + 10.0f);
  EXPECT_GE(swings, 2);
}

TEST(Carry, TheZOnlyRockingMatchesTheQuaternionTestAndBlend) {
  // The quaternion of a turn a about z is (0, 0, sin(a/2), cos(a/2)).
  auto quat = [](double deg) {
    const double h = deg * 0.5 * M_PI / 180.0;
    return std::pair{std::sin(h), std::cos(h)};
  };
  for (double a : {0.0, 7.0, -170.0, 175.0}) {
    for (double d : {0.1, 0.15, 0.17, 0.3, 6.0, -9.0, 20.0}) {
      const auto [sa, ca] = quat(a);
      const auto [sb, cb] = quat(a + d);
      EXPECT_EQ(game::rocking::sameRotation(float(a), float(a + d)), sa * sb + ca * cb > 0.999999)
          << a << " " << d;
      for (double t : {0.0, 0.016, 0.5, 1.0}) {
        const double s = (1 - t) * sa + t * sb;
        const double c = (1 - t) * ca + t * cb;
        const double expected = 2.0 * std::atan2(s, c) * 180.0 / M_PI;
        const float got = game::rocking::blend(float(a), float(a + d), float(t));
        EXPECT_NEAR(game::rocking::shortestTurn(got - float(expected)), 0.0f, 1e-3f)
            << a << " " << d << " " << t;
      }
    }
  }
}

TEST(Carry, TheLandingSoundsOnlyAfterAnArrivalWithTheRocksLowerPitch) {
  struct Case {
    const char* name;
    float pitch;
  };
  for (Case c : {Case{"MO Trunk", 1.0f}, Case{"MO Rock", 0.8f}}) {
    SCOPED_TRACE(c.name);
    World w;
    w.step(10);
    ASSERT_GT(pickUp(w, c.name), 0);
    w.tapObject(c.name);
    float pitch = 0.0f;
    ASSERT_GT(w.stepUntil([&] { return w.sourcePlays(c.name, "object_land", &pitch); }, 120), 0);
    EXPECT_FLOAT_EQ(pitch, c.pitch);
  }
}

TEST(Carry, ATapWhileTheCharacterIsInTheAirOnlyDropsAndTheObjectTakesNoMoreTaps) {
  World w;
  w.step(10);
  w.jump();
  ASSERT_GT(w.stepUntil([&] { return !w.movement().isGrounded; }, 60), 0);
  w.tapObject("MO Trunk");
  w.step(2);
  EXPECT_FALSE(w.movable("MO Trunk").isDragging);
  EXPECT_FLOAT_EQ(w.body("MO Trunk").gravityScale(), 2.0f);  // the drop steps ran
  ASSERT_GT(w.stepUntil([&] { return w.movement().isGrounded && !w.movement().oneJumpRun; }), 0);
  w.step(60);
  // No landing was armed, so the guard stays set: taps do nothing from now on.
  w.tapObject("MO Trunk");
  w.step(60);
  EXPECT_FALSE(w.movable("MO Trunk").isDragging);
  EXPECT_TRUE(w.movement().playerCanJump);
}

TEST(Carry, AGroundObjectTakesTapsOnlyWhileTheCharacterIsNotWellAboveIt) {
  World w;
  w.step(10);
  // On top of the rock (top at 0.8): the character's centre is 1.31 above the rock's.
  w.placePlayer("OnRock");
  w.step(20);
  ASSERT_TRUE(w.movement().isGrounded);
  w.tapObject("MO Rock");
  w.step(5);
  EXPECT_FALSE(w.movable("MO Rock").isDragging);
  // Level with it, the tap counts.
  w.placePlayer("BesideRock");
  w.step(20);
  w.tapObject("MO Rock");
  w.step(5);
  EXPECT_TRUE(w.movable("MO Rock").isDragging);
}

TEST(Carry, ATrunkInWaterFloatsBecomesGroundDriftsAndCarriesTheCharacter) {
  World w;
  w.placePlayer("BeforeWater");
  w.step(10);
  engine::SceneObject& o = w.object("MO Trunk");
  ASSERT_GT(pickUp(w, "MO Trunk"), 0);
  w.step(240);  // the approach's blend has reached 1: it sits on the carry point
  // Walk to the water's edge with it, so that the drop falls into the pool.
  w.steer(150.0f);
  ASSERT_GT(w.stepUntil([&] { return w.playerPos().x > 9.2f; }, 300), 0);
  w.up(0);
  w.step(40);  // the character coasts to a halt on the bank
  ASSERT_GT(o.position().x, 10.9f);
  w.tapObject("MO Trunk");
  ASSERT_GT(w.stepUntil([&] { return o.layer() == w.scene().settings().layer("Ground"); }, 120), 0);
  EXPECT_TRUE(w.movement().playerCanJump);
  EXPECT_EQ(o.find("Detector")->tag(), "ObjectMovil");
  EXPECT_TRUE(w.sourcePlays("MO Trunk", "water_splash"));
  EXPECT_TRUE(w.object("ObjectSplash").getComponent<engine::ParticleEffect>()->isPlaying());
  // It drifts to the end point's x and stays afloat there.
  ASSERT_GT(w.stepUntil([&] { return o.position().x >= 18.0f - 0.1f; }, 600), 0);
  w.step(120);
  EXPECT_GT(o.position().y, -1.0f);
  // Tapping it now only runs the drop steps: it is never picked up again.
  w.tapObject("MO Trunk");
  w.step(40);
  EXPECT_FALSE(w.movable("MO Trunk").isDragging);
  // The character jumps onto it and rides it.
  ASSERT_FALSE(w.state().playerDeath);
  w.placePlayer({o.position().x, o.position().y + 0.2f});
  w.step(20);
  EXPECT_TRUE(w.state().onMovilObject);
  EXPECT_FALSE(w.state().playerDeath);
  EXPECT_EQ(w.player().parent(), o.find("Detector"));
}

TEST(Carry, ARockInWaterRisesAndASecondWaterContactChangesNothing) {
  World w;
  w.step(10);
  engine::SceneObject& rock = w.object("MO Rock");
  rock.setPosition(Vec3(14.0f, 3.0f, 0.0f));
  w.body("MO Rock").setGravityScale(2.0f);
  ASSERT_GT(w.stepUntil([&] { return w.body("MO Rock").gravityScale() < 0.0f; }, 120), 0);
  EXPECT_FLOAT_EQ(w.body("MO Rock").gravityScale(), -1.0f);
  const float y = rock.position().y;
  w.step(30);
  EXPECT_GT(rock.position().y, y);
  // Back down into the water: no second splash, no new gravity.
  w.body("MO Rock").setGravityScale(2.0f);
  rock.setPosition(Vec3(14.0f, 3.0f, 0.0f));
  w.step(60);
  EXPECT_FLOAT_EQ(w.body("MO Rock").gravityScale(), 2.0f);
}

TEST(Carry, AnObjectWithoutItsBodyOrSoundIsReportedOnceAndLeavesTheCharacterFree) {
  test::expectError("ObjectMovil on 'MO Trunk': no RigidBody on the object");
  test::expectError("ObjectMovil on 'MO Rock': no AudioSource on the object");
  World w("carry_broken");
  EXPECT_EQ(w.errorsWith("no RigidBody"), 1);
  EXPECT_EQ(w.errorsWith("no AudioSource"), 1);
  w.step(10);
  // The trunk lies on the right half of the screen: with no pick-up the tap is a jump.
  w.tapObject("MO Trunk");
  w.step(120);
  EXPECT_FALSE(w.movable("MO Trunk").isDragging);
  EXPECT_FALSE(w.movement().objOnDragPos);
  EXPECT_TRUE(w.movement().isGrounded);
  // The silent rock is carried all the same.

  ASSERT_GT(pickUp(w, "MO Rock"), 0);
  w.tapObject("MO Rock");
  ASSERT_GT(w.stepUntil([&] { return w.movement().playerCanJump; }, 120), 0);
  w.steer(150.0f);
  w.step(20);
  EXPECT_GT(w.body().velocity().x, 4.0f);
  EXPECT_EQ(w.errorsWith("no RigidBody"), 1);
}

}  // namespace
