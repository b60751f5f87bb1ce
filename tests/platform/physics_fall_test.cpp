// Falling and resting through the real loop: a dropped body lands when free fall says it must
// and then comes to rest on the ground; gravity, gravity scale and body types behave as physics
// says.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics_fixture.h"

using namespace phys;

namespace {

struct Drop {
  Scene scene;
  RigidBody* body = nullptr;
  ContactLog* log = nullptr;

  // A unit box whose bottom is `height` above the top of the ground (top at y = 0).
  explicit Drop(float height, float gravityScale = 1.0f) {
    scene.build([&] {
      addGround(scene, "Ground", {0.0f, -0.5f}, {20.0f, 1.0f});
      body = &addBox(scene, "Box", {0.0f, height + 0.5f}, {1.0f, 1.0f});
      body->setGravityScale(gravityScale);
      log = &body->object().addComponent<ContactLog>();
    });
  }
};

TEST(PhysicsFall, ABodyLandsAfterTheFreeFallTimeAndComesToRest) {
  for (float height : {0.5f, 2.0f, 8.0f}) {
    SCOPED_TRACE(height);
    Drop drop(height);
    const double predicted = std::sqrt(2.0 * height / 9.81);
    ASSERT_TRUE(
        drop.scene.advanceUntil([&] { return drop.log->count("collisionBegin Ground") > 0; }, 600));
    EXPECT_NEAR(drop.log->timeOf("collisionBegin Ground"), predicted, kStep);

    drop.scene.advance(150);  // 2.5 s
    EXPECT_FALSE(drop.body->isAwake());
    EXPECT_LT(drop.body->velocity().length(), 1e-3f);
    // Resting on the ground, within Box2D's collision skin (0.01 on each polygon).
    EXPECT_NEAR(drop.body->object().position().y, 0.5f, 0.03f);
    EXPECT_EQ(drop.log->count("collisionBegin Ground"), 1);
    EXPECT_EQ(drop.log->count("collisionEnd Ground"), 0);
  }
}

TEST(PhysicsFall, GravityScaleAndWorldGravityScaleTheFall) {
  // Half gravity takes sqrt(2) times as long; the project setting is read at every step.
  Drop half(2.0f, 0.5f);
  ASSERT_TRUE(
      half.scene.advanceUntil([&] { return half.log->count("collisionBegin Ground") > 0; }, 600));
  EXPECT_NEAR(half.log->timeOf("collisionBegin Ground"), std::sqrt(2.0 * 2.0 / 4.905), kStep);

  Drop moon(2.0f);
  moon.scene.settings().gravity = {0.0f, -1.62f};
  ASSERT_TRUE(
      moon.scene.advanceUntil([&] { return moon.log->count("collisionBegin Ground") > 0; }, 600));
  EXPECT_NEAR(moon.log->timeOf("collisionBegin Ground"), std::sqrt(2.0 * 2.0 / 1.62), kStep);
}

TEST(PhysicsFall, KinematicAndStaticBodiesIgnoreGravity) {
  Scene scene;
  RigidBody *kinematic = nullptr, *fixed = nullptr;
  scene.build([&] {
    kinematic = &addBox(scene, "Kinematic", {0.0f, 5.0f}, {1.0f, 1.0f});
    kinematic->setBodyType(BodyType::Kinematic);
    fixed = &addBox(scene, "Static", {3.0f, 5.0f}, {1.0f, 1.0f});
    fixed->setBodyType(BodyType::Static);
  });
  kinematic->setVelocity({2.0f, 0.0f});
  scene.advance(60);  // 1 s: 50 steps
  EXPECT_NEAR(kinematic->object().position().x, 2.0f, 1e-3f);
  EXPECT_NEAR(kinematic->object().position().y, 5.0f, 1e-5f);
  EXPECT_EQ(fixed->object().position(), Vec3(3.0f, 5.0f, 0.0f));
}

// A body of fixed rotation does not turn under an off-centre impulse; switched free by code, it
// turns at once with the inertia of all its shapes, its child's included.
TEST(PhysicsFall, ABodyFreedFromFixedRotationTurnsWithItsShapesInertia) {
  Scene scene;
  scene.settings().gravity = {0.0f, 0.0f};
  RigidBody* box = nullptr;
  SceneObject* arm = nullptr;
  scene.build([&] {
    box = &addBox(scene, "Box", {0.0f, 0.0f}, {2.0f, 2.0f});  // mass 1
    box->setFixedRotation(true);
    arm = &scene.createObject("Arm", &box->object());
    arm->addComponent<BoxCollider>().setSize({2.0f, 2.0f});
  });
  scene.advance(1);
  box->addImpulseAtPosition({0.0f, 1.0f}, {1.0f, 0.0f});
  EXPECT_EQ(box->angularVelocity(), 0.0f);

  // Both squares on the centre: I = m (w^2 + h^2) / 12 = 2/3, and an impulse of 1 at arm 1 gives
  // 1.5 rad/s.
  box->setFixedRotation(false);
  box->setAngularVelocity(0.0f);
  scene.advance(1);
  box->addImpulseAtPosition({0.0f, 1.0f}, box->worldCenterOfMass() + Vec2{1.0f, 0.0f});
  EXPECT_NEAR(box->angularVelocity() * engine::kDegToRad, 1.5f, 1e-3f);
}

TEST(PhysicsFall, MassIsTheBodysWholeMassAndImpulsesFollowIt) {
  // The same impulse gives a body of mass 4 a quarter of the velocity, whatever its size.
  Scene scene;
  scene.settings().gravity = {0.0f, 0.0f};
  RigidBody *light = nullptr, *heavy = nullptr;
  scene.build([&] {
    light = &addBox(scene, "Light", {0.0f, 0.0f}, {3.0f, 3.0f});
    heavy = &addBox(scene, "Heavy", {0.0f, 10.0f}, {0.5f, 0.5f});
    heavy->setMass(4.0f);
  });
  EXPECT_FLOAT_EQ(light->currentMass(), 1.0f);
  EXPECT_FLOAT_EQ(heavy->currentMass(), 4.0f);
  light->addImpulse({2.0f, 0.0f});
  heavy->addImpulse({2.0f, 0.0f});
  EXPECT_FLOAT_EQ(light->velocity().x, 2.0f);
  EXPECT_FLOAT_EQ(heavy->velocity().x, 0.5f);

  // Mass written at run time reaches the body before the next step.
  heavy->setMass(8.0f);
  scene.advance(2);
  EXPECT_FLOAT_EQ(heavy->currentMass(), 8.0f);
}

}  // namespace
