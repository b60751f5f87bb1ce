// Physics changed while the world runs, as a rope builder and a link pool change it: joints added,
// rewired and removed on bodies already in the world (whose objects code has just moved), and
// objects taken out of the world and brought back with their bodies.

#include <gtest/gtest.h>

#include "platform/physics/DistanceJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics_fixture.h"

using namespace phys;
using engine::DistanceJoint;
using engine::HingeJoint;

namespace {

struct TwoBodies {
  Scene scene;
  RigidBody* a = nullptr;
  RigidBody* b = nullptr;
  TwoBodies() {
    scene.build([&] {
      a = &addBox(scene, "A", {0.0f, 0.0f}, {0.2f, 0.2f});
      b = &addBox(scene, "B", {5.0f, 0.0f}, {0.2f, 0.2f});
      a->setBodyType(BodyType::Kinematic);
    });
    scene.advance(1);
  }
};

// Code moves both objects, then joins them at once, before any step: the joint takes the
// objects' new places, so nothing jumps when the step pushes the moves into the bodies.
TEST(PhysicsRuntime, AJointAddedRightAfterAMoveTakesTheObjectsNewPlaces) {
  for (bool hinge : {true, false}) {
    TwoBodies w;
    w.a->object().setPosition({10.0f, 3.0f, 0.0f});
    w.b->object().setPosition({10.5f, 3.0f, 0.0f});
    engine::Joint* joint = nullptr;
    if (hinge) {
      auto& h = w.b->object().addComponent<HingeJoint>();
      h.setAnchor({-0.25f, 0.0f});
      h.setConnectedBody(w.a);
      joint = &h;
    } else {
      auto& d = w.a->object().addComponent<DistanceJoint>();
      d.setAutoConfigureDistance(false);
      d.setDistance(0.5f);
      d.setConnectedBody(w.b);
      joint = &d;
    }
    EXPECT_NEAR(Vec2::distance(joint->worldAnchor(), joint->connectedWorldAnchor()),
                hinge ? 0.0f : 0.5f, 1e-4f);
    w.scene.advance(1);
    // The pendulum hangs off A where it was put, not toward where B was before the move.
    EXPECT_NEAR(Vec2::distance(w.b->position(), {10.5f, 3.0f}), 0.0f, 0.05f) << hinge;
    w.scene.advance(60);
    const Vec2 pivot = hinge ? Vec2{10.25f, 3.0f} : Vec2{10.0f, 3.0f};
    EXPECT_NEAR(Vec2::distance(w.b->position(), pivot), hinge ? 0.25f : 0.5f, 0.02f) << hinge;
  }
}

TEST(PhysicsRuntime, AJointRemovedAtRunTimeLetsGo) {
  TwoBodies w;
  auto& h = w.b->object().addComponent<HingeJoint>();
  h.setConnectedBody(w.a);
  w.scene.advance(30);
  const int joints = w.scene.physics().jointCount();
  w.b->object().removeComponent(h);
  EXPECT_EQ(w.scene.physics().jointCount(), joints - 1);
  const float y = w.b->position().y;
  w.scene.advance(30);
  EXPECT_LT(w.b->position().y, y - 1.0f);  // falls freely
}

// A pooled copy: out of the world while inactive, back at the place code gave it.
TEST(PhysicsRuntime, ADeactivatedBodyStopsAndComesBackWhereItIsPut) {
  TwoBodies w;
  SceneObject& o = w.b->object();
  o.setActive(false);
  const Vec2 parked = w.b->position();
  w.scene.advance(30);
  EXPECT_EQ(w.b->position(), parked);  // no gravity while out of the world
  o.setPosition({-3.0f, 8.0f, 0.0f});
  o.setActive(true);
  EXPECT_EQ(w.b->position(), (Vec2{-3.0f, 8.0f}));
  w.scene.advance(30);
  EXPECT_LT(o.position().y, 7.0f);  // simulated again
  EXPECT_NEAR(o.position().x, -3.0f, 1e-3f);
}

}  // namespace
