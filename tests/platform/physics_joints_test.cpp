// Joints through the real loop: a long hinge chain holds a swinging load and comes apart where a
// joint is switched off; limits, distance joints, a connected body changed or destroyed at run
// time, and a joint breaking under its break force.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/physics/DistanceJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics_fixture.h"

using namespace phys;
using engine::DistanceJoint;
using engine::HingeJoint;

namespace {

constexpr int kLinks = 30;
constexpr float kLinkLength = 0.3f;

/// A rope: a holder with 30 hinged links hanging from a fixed point, and a load at the end.
struct Chain {
  Scene scene;
  std::vector<RigidBody*> links;
  std::vector<HingeJoint*> joints;
  RigidBody* load = nullptr;

  Chain() {
    scene.build([&] {
      SceneObject& holder = scene.createObject("Holder");
      holder.setPosition({0.0f, 10.0f, 0.0f});
      RigidBody* previous = nullptr;
      for (int i = 0; i < kLinks; ++i) {
        RigidBody& link =
            addBox(scene, "Link" + std::to_string(i), {0.0f, 10.0f - kLinkLength * (i + 0.5f)},
                   {0.1f, kLinkLength}, 0, &holder);
        HingeJoint& joint = link.object().addComponent<HingeJoint>();
        joint.setAnchor({0.0f, 0.5f * kLinkLength});  // the top of the link
        joint.setConnectedBody(previous);             // none: the first hangs from the world
        links.push_back(&link);
        joints.push_back(&joint);
        previous = &link;
      }
      load = &addBox(scene, "Load", {0.0f, 10.0f - kLinkLength * kLinks - 0.25f}, {0.5f, 0.5f});
      load->setMass(3.0f);
      HingeJoint& hook = load->object().addComponent<HingeJoint>();
      hook.setAnchor({0.0f, 0.25f});
      hook.setConnectedBody(previous);
    });
  }

  /// The largest gap between a joint's two points.
  float worstJointError() const {
    float worst = 0.0f;
    for (const HingeJoint* j : joints) {
      if (!j->isConstraintActive()) continue;
      worst = std::max(worst, Vec2::distance(j->worldAnchor(), j->connectedWorldAnchor()));
    }
    return worst;
  }
};

TEST(PhysicsJoints, AThirtyLinkChainHoldsTogetherUnderASwingingLoad) {
  Chain chain;
  EXPECT_EQ(chain.scene.physics().jointCount(), kLinks + 1);
  chain.load->setVelocity({8.0f, 0.0f});
  float worst = 0.0f;
  float farthest = 0.0f;
  for (int i = 0; i < 300; ++i) {  // 5 s of swinging
    chain.scene.advance(1);
    worst = std::max(worst, chain.worstJointError());
    farthest = std::max(farthest, std::abs(chain.load->position().x));
  }
  EXPECT_GT(farthest, 1.5f);  // it did swing
  EXPECT_LT(worst, 0.05f);    // and no joint came apart
  const Vec2 top{0.0f, 10.0f};
  EXPECT_LT(Vec2::distance(chain.links.back()->position(), top), kLinkLength * kLinks + 0.1f);
}

TEST(PhysicsJoints, TheChainComesApartAtASwitchedOffJointAndJoinsWhenItIsOnAgain) {
  Chain chain;
  chain.scene.advance(30);
  HingeJoint& cut = *chain.joints[15];
  const Vec2 anchor = cut.anchor();
  cut.setEnabled(false);
  EXPECT_FALSE(cut.isConstraintActive());
  chain.scene.advance(60);
  // The lower part fell away; the upper part still hangs from the top.
  EXPECT_GT(Vec2::distance(chain.links[14]->position(), chain.links[15]->position()), 2.0f);
  EXPECT_NEAR(chain.links[14]->position().y, 10.0f - kLinkLength * 14.5f, 0.1f);
  EXPECT_LT(chain.load->position().y, 0.0f);

  cut.setEnabled(true);
  EXPECT_TRUE(cut.isConstraintActive());
  EXPECT_EQ(cut.anchor(), anchor);  // settings kept
  EXPECT_EQ(cut.connectedBody(), chain.links[14]);
}

TEST(PhysicsJoints, HingeLimitsHoldTheAngle) {
  Scene scene;
  scene.settings().gravity = {0.0f, 0.0f};
  RigidBody* bar = nullptr;
  HingeJoint* hinge = nullptr;
  scene.build([&] {
    bar = &addBox(scene, "Bar", {1.0f, 0.0f}, {2.0f, 0.2f});
    hinge = &bar->object().addComponent<HingeJoint>();
    hinge->setAnchor({-1.0f, 0.0f});  // turns about the world point (0, 0)
    hinge->setUseLimits(true);
    hinge->setLowerAngle(-10.0f);
    hinge->setUpperAngle(20.0f);
    hinge->setUseMotor(true);  // drives it into one limit, then the other
    hinge->setMotorSpeed(180.0f);
    hinge->setMaxMotorTorque(1000.0f);
  });
  float highest = 0.0f;
  for (int i = 0; i < 60; ++i) {
    scene.advance(1);
    highest = std::max(highest, hinge->jointAngle());
  }
  EXPECT_NEAR(highest, 20.0f, 1.0f);
  EXPECT_NEAR(hinge->jointAngle(), 20.0f, 1.0f);
  EXPECT_NEAR(bar->rotation(), hinge->jointAngle(), 1e-3f);
  hinge->setMotorSpeed(-180.0f);
  scene.advance(60);
  EXPECT_NEAR(hinge->jointAngle(), -10.0f, 1.0f);
  EXPECT_NEAR(Vec2::distance(hinge->worldAnchor(), {0.0f, 0.0f}), 0.0f, 0.01f);
}

TEST(PhysicsJoints, DistanceJointsAsRodsAndAsRopes) {
  for (bool rope : {false, true}) {
    SCOPED_TRACE(rope);
    Scene scene;
    RigidBody* bob = nullptr;
    DistanceJoint* joint = nullptr;
    scene.build([&] {
      RigidBody& anchor = addBox(scene, "Anchor", {0.0f, 5.0f}, {0.2f, 0.2f});
      anchor.setBodyType(BodyType::Kinematic);
      bob = &addBox(scene, "Bob", {3.0f, 5.0f}, {0.2f, 0.2f});
      joint = &bob->object().addComponent<DistanceJoint>();
      joint->setConnectedBody(&anchor);
      joint->setMaxDistanceOnly(rope);
    });
    EXPECT_NEAR(joint->distance(), 3.0f, 1e-5f);  // measured when made
    // Pushed toward the anchor: a rod keeps it at 3, a rope lets it come closer.
    bob->setVelocity({-20.0f, 0.0f});
    scene.settings().gravity = {0.0f, 0.0f};
    scene.advance(6);
    const float d = Vec2::distance(bob->position(), {0.0f, 5.0f});
    if (rope) {
      EXPECT_LT(d, 2.0f);
    } else {
      EXPECT_NEAR(d, 3.0f, 0.02f);
    }
    // Pulled away, both hold at 3.
    bob->setVelocity({20.0f, 0.0f});
    scene.advance(30);
    EXPECT_NEAR(Vec2::distance(bob->position(), {0.0f, 5.0f}), 3.0f, 0.05f);
  }
}

TEST(PhysicsJoints, TheConnectedBodyCanBeChangedOrDestroyedAtRunTime) {
  Scene scene;
  scene.settings().gravity = {0.0f, 0.0f};
  RigidBody *a = nullptr, *b = nullptr, *bob = nullptr;
  HingeJoint* joint = nullptr;
  scene.build([&] {
    a = &addBox(scene, "A", {0.0f, 0.0f}, {0.5f, 0.5f});
    b = &addBox(scene, "B", {10.0f, 0.0f}, {0.5f, 0.5f});
    a->setBodyType(BodyType::Kinematic);  // carriers that do not give way
    b->setBodyType(BodyType::Kinematic);
    bob = &addBox(scene, "Bob", {1.0f, 0.0f}, {0.5f, 0.5f});
    joint = &bob->object().addComponent<HingeJoint>();
    joint->setConnectedBody(a);
  });
  scene.advance(2);
  a->setVelocity({0.0f, 2.0f});
  scene.advance(30);
  EXPECT_NEAR(bob->position().y, a->position().y, 0.05f);  // dragged along by A
  EXPECT_GT(bob->position().y, 0.9f);

  // Tied to B now: the joint is made again where the bodies are.
  bob->setVelocity({0.0f, 0.0f});
  joint->setConnectedBody(b);
  b->setVelocity({0.0f, -2.0f});
  const float before = bob->position().y;
  scene.advance(30);
  EXPECT_EQ(joint->connectedBody(), b);
  EXPECT_LT(bob->position().y, before - 0.9f);
  EXPECT_NEAR(Vec2::distance(bob->position(), b->position()), 9.0f, 0.1f);

  scene.destroy(b->object());
  scene.advance(30);
  EXPECT_FALSE(joint->isConstraintActive());
  EXPECT_EQ(joint->connectedBody(), nullptr);
}

TEST(PhysicsJoints, AJointBreaksAboveItsBreakForce) {
  Chain chain;
  chain.joints[10]->setBreakForce(50.0f);  // less than the swinging load pulls
  chain.load->setVelocity({10.0f, 0.0f});
  chain.scene.advance(60);
  EXPECT_TRUE(chain.joints[10]->broken());
  EXPECT_FALSE(chain.joints[10]->enabled());
  EXPECT_FALSE(chain.joints[9]->broken());
}

TEST(PhysicsJoints, AJointWithoutABodySaysSoOnceAndHoldsOnceABodyComes) {
  Scene scene;
  HingeJoint* joint = nullptr;
  scene.build([&] { joint = &scene.createObject("Loose").addComponent<HingeJoint>(); });
  scene.advance(10);
  int warnings = 0;
  for (const auto& line : scene.log().lines()) {
    warnings +=
        line.text == "HingeJoint on 'Loose' has no RigidBody on its object: it holds nothing";
  }
  EXPECT_EQ(warnings, 1);
  EXPECT_FALSE(joint->isConstraintActive());

  RigidBody& first = joint->object().addComponent<RigidBody>();
  scene.advance(2);
  EXPECT_TRUE(joint->isConstraintActive());

  // The body goes and takes the constraint with it; another body brings it back.
  joint->object().removeComponent(first);
  scene.advance(2);
  EXPECT_FALSE(joint->isConstraintActive());
  joint->object().addComponent<RigidBody>();
  scene.advance(2);
  EXPECT_TRUE(joint->isConstraintActive());
}

}  // namespace
