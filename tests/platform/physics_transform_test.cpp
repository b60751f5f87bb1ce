// Transforms and bodies through the real loop: code that moves objects moves their bodies before
// the step, bodies write their pose back into local coordinates after it, children of moving
// bodies ride along, and the object's scale shapes its colliders.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/physics_fixture.h"

using namespace phys;

namespace {

/// Moves its object along x by `speed` every physics step, by position (a platform's journey).
class Mover : public engine::Component {
 public:
  float speed = 0.0f;
  void onPhysicsStep() override {
    const Vec3 p = object().position();
    object().setPosition({p.x + speed * scene().time().deltaTime, p.y, p.z});
  }
};

enum class Drive { ByCode, ByVelocity };

TEST(PhysicsTransform, ADynamicChildOfAMovingKinematicParentFollowsIt) {
  for (Drive drive : {Drive::ByCode, Drive::ByVelocity}) {
    SCOPED_TRACE(static_cast<int>(drive));
    Scene scene;
    RigidBody *platform = nullptr, *rider = nullptr, *floater = nullptr;
    scene.build([&] {
      platform = &addBox(scene, "Platform", {0.0f, 0.0f}, {4.0f, 0.5f});
      platform->setBodyType(BodyType::Kinematic);
      if (drive == Drive::ByCode) platform->object().addComponent<Mover>().speed = 2.0f;
      // A rider standing on the platform, and a weightless body hanging beside it.
      rider = &addBox(scene, "Rider", {0.0f, 0.75f}, {0.5f, 1.0f}, 0, &platform->object());
      rider->setFixedRotation(true);
      floater = &addBox(scene, "Floater", {0.0f, 3.0f}, {0.5f, 0.5f}, 0, &platform->object());
      floater->setGravityScale(0.0f);
    });
    if (drive == Drive::ByVelocity) platform->setVelocity({2.0f, 0.0f});
    scene.advance(120);  // 2 s: 100 steps, 4 units

    EXPECT_NEAR(platform->object().position().x, 4.0f, 0.05f);
    if (drive == Drive::ByCode) {
      // Carried by the parent's moves alone (a body moved by position has no velocity, so no
      // friction drags the rider; one moved by velocity would carry it twice).
      EXPECT_NEAR(rider->object().position().x, platform->object().position().x, 0.05f);
      EXPECT_NEAR(rider->object().position().y, 0.75f, 0.03f);  // still standing on it
    }
    EXPECT_NEAR(floater->object().localPosition().x, 0.0f, 0.05f);
    EXPECT_NEAR(floater->object().localPosition().y, 3.0f, 1e-4f);
  }
}

TEST(PhysicsTransform, ALinkUnderAStillHolderKeepsItsOwnPhysics) {
  // Links of a rope are children of a holder that does not move: they fall as free bodies, and
  // their poses land in local coordinates under the holder, turned and moved as it is.
  Scene scene;
  RigidBody* link = nullptr;
  scene.build([&] {
    SceneObject& holder = scene.createObject("Holder");
    holder.setPosition({10.0f, 5.0f, 0.0f});
    holder.setRotation(90.0f);
    link = &addBox(scene, "Link", {0.0f, 0.0f}, {0.2f, 0.5f}, 0, &holder);
    link->object().setPosition({12.0f, 5.0f, -2.0f});
  });
  scene.advance(30);  // 0.5 s: 25 steps
  // Semi-implicit Euler falls a little faster than the continuous 1.226 m.
  const float fallen = 9.81f * 0.02f * 0.02f * 25 * 26 / 2;
  EXPECT_NEAR(link->object().position().x, 12.0f, 1e-4f);
  EXPECT_NEAR(link->object().position().y, 5.0f - fallen, 1e-3f);
  EXPECT_FLOAT_EQ(link->object().position().z, -2.0f);
  // Under a holder turned by 90 degrees, falling is moving along the holder's +x.
  EXPECT_NEAR(link->object().localPosition().x, -fallen, 1e-3f);
  EXPECT_NEAR(link->object().localPosition().y, -2.0f, 1e-3f);
  EXPECT_NEAR(link->position().y, link->object().position().y, 1e-5f);
}

TEST(PhysicsTransform, MovingAnObjectByCodeTeleportsItsBodyAndKeepsItsVelocity) {
  Scene scene;
  scene.settings().gravity = {0.0f, 0.0f};
  RigidBody* box = nullptr;
  scene.build([&] { box = &addBox(scene, "Box", {0.0f, 0.0f}, {1.0f, 1.0f}); });
  box->setVelocity({1.0f, 0.0f});
  scene.advance(6);  // 0.1 s
  box->object().setPosition({50.0f, 20.0f, 0.0f});
  scene.advance(6);
  EXPECT_NEAR(box->position().x, 50.1f, 1e-3f);
  EXPECT_NEAR(box->position().y, 20.0f, 1e-5f);
  EXPECT_NEAR(box->velocity().x, 1.0f, 1e-5f);

  box->setPosition({-5.0f, 0.0f});  // through the body: the object follows at once
  EXPECT_EQ(box->object().position(), Vec3(-5.0f, 0.0f, 0.0f));
}

TEST(PhysicsTransform, TheObjectsScaleShapesItsCollidersAndANegativeXMirrorsTheOffset) {
  Scene scene;
  BoxCollider* box = nullptr;
  scene.build([&] {
    box = &addGround(scene, "Box", {0.0f, 0.0f}, {1.0f, 1.0f});
    box->setOffset({2.0f, 0.0f});
    box->object().setLocalScale({-2.0f, 1.0f, 1.0f});
  });
  scene.advance(2);
  // Mirrored: the centre is at x = -4, the box 2 wide.
  EXPECT_TRUE(box->overlapPoint({-4.9f, 0.0f}));
  EXPECT_FALSE(box->overlapPoint({-5.1f, 0.0f}));
  EXPECT_FALSE(box->overlapPoint({4.0f, 0.0f}));
  EXPECT_NEAR(box->bounds().min.x, -5.0f, 1e-5f);
  EXPECT_NEAR(box->bounds().max.x, -3.0f, 1e-5f);

  // Scale and fields changed at run time apply before the next step.
  box->object().setLocalScale({1.0f, 1.0f, 1.0f});
  box->setSize({1.0f, 3.0f});
  scene.advance(2);
  EXPECT_TRUE(box->overlapPoint({2.0f, 1.4f}));
  EXPECT_FALSE(box->overlapPoint({-4.0f, 0.0f}));
}

TEST(PhysicsTransform, FlippingACharacterMirrorsItsCollidersWithoutEndingItsContacts) {
  Scene scene;
  RigidBody* player = nullptr;
  ContactLog* log = nullptr;
  BoxCollider* hand = nullptr;
  scene.build([&] {
    addGround(scene, "Ground", {0.0f, -0.5f}, {20.0f, 1.0f});
    addZone(scene, "Zone", {0.0f, 1.0f}, {6.0f, 2.0f});
    player = &addBox(scene, "Player", {0.0f, 0.5f}, {0.6f, 1.0f});
    player->setFixedRotation(true);
    hand = &player->object().addComponent<BoxCollider>();
    hand->setSize({0.2f, 0.2f});
    hand->setOffset({0.6f, 0.2f});
    log = &player->object().addComponent<ContactLog>();
  });
  scene.advance(30);
  ASSERT_EQ(log->count("collisionBegin Ground"), 1);
  for (int i = 0; i < 6; ++i) {
    Vec3 s = player->object().localScale();
    player->object().setLocalScale({-s.x, s.y, s.z});
    scene.advance(5);
    const float side = i % 2 == 0 ? -1.0f : 1.0f;
    EXPECT_TRUE(hand->overlapPoint({0.6f * side, 0.7f}));
  }
  EXPECT_EQ(log->count("collisionEnd Ground"), 0);
  EXPECT_EQ(log->count("triggerEnd Zone"), 0);
  EXPECT_EQ(log->count("triggerBegin Zone"), 2);  // one for each of its colliders
}

TEST(PhysicsTransform, AChildsColliderBelongsToTheBodyAboveAndFollowsItsLocalTransform) {
  Scene scene;
  scene.settings().gravity = {0.0f, 0.0f};
  RigidBody* body = nullptr;
  engine::CircleCollider* arm = nullptr;
  SceneObject* loose = nullptr;
  scene.build([&] {
    body = &addBox(scene, "Body", {0.0f, 0.0f}, {1.0f, 1.0f});
    SceneObject& armObject = scene.createObject("Arm", &body->object());
    armObject.setLocalPosition({1.0f, 0.0f, 0.0f});
    arm = &armObject.addComponent<engine::CircleCollider>();
    arm->setRadius(0.25f);
    loose = &scene.createObject("Loose");
    loose->setPosition({0.0f, 5.0f, 0.0f});
    loose->addComponent<engine::CircleCollider>().setRadius(0.25f);
  });
  EXPECT_EQ(arm->attachedRigidBody(), body);
  body->setVelocity({1.0f, 0.0f});
  scene.advance(60);  // 1 s
  EXPECT_TRUE(arm->overlapPoint({2.0f, 0.0f}));

  // The arm moved relative to the body: its shape is rebuilt in the body's frame.
  arm->object().setLocalPosition({0.0f, 2.0f, 0.0f});
  scene.advance(2);
  EXPECT_TRUE(arm->overlapPoint(body->position() + Vec2{0.0f, 2.0f}));

  // A static collider put under the body joins it and moves with it.
  EXPECT_EQ(loose->getComponent<Collider>()->attachedRigidBody(), nullptr);
  const float offset = body->object().position().x;  // loose sits at x = 0
  loose->setParent(&body->object(), true);
  scene.advance(30);
  EXPECT_EQ(loose->getComponent<Collider>()->attachedRigidBody(), body);
  EXPECT_TRUE(loose->getComponent<Collider>()->overlapPoint({body->position().x - offset, 5.0f}));
  EXPECT_NEAR(loose->position().x, body->position().x - offset, 1e-4f);
}

// A body's mass sums its colliders' shapes: a child collider moved, turned or resized between
// steps (an animated arm) moves the centre of mass with it, piece by piece for a collider of
// several pieces.
TEST(PhysicsTransform, ABodysCentreOfMassFollowsItsChildCollidersAsTheyMoveAndChange) {
  Scene scene;
  scene.settings().gravity = {0.0f, 0.0f};
  RigidBody* body = nullptr;
  engine::CircleCollider* core = nullptr;
  engine::CapsuleCollider* arm = nullptr;
  scene.build([&] {
    SceneObject& o = scene.createObject("Body");
    body = &o.addComponent<RigidBody>();
    core = &o.addComponent<engine::CircleCollider>();
    core->setRadius(0.5f);
    SceneObject& armObject = scene.createObject("Arm", &o);
    armObject.setLocalPosition({2.0f, 0.0f, 0.0f});
    arm = &armObject.addComponent<engine::CapsuleCollider>();
    arm->setSize({0.4f, 2.0f});  // two end circles and the box between: pieces of unequal mass
    arm->setOffset({0.0f, 1.0f});
  });
  const float pi = 3.14159265f;
  const float coreArea = pi * 0.25f;
  auto armArea = [&](float width, float height) {
    const float r = 0.5f * width;
    // Both end circles whole, and the box between them less its collision skin (0.01) each side.
    return 2.0f * pi * r * r + 2.0f * (r - 0.01f) * (height - width);
  };
  // The centre of mass of the core at the origin and the arm's pieces about `armCentre`.
  auto expected = [&](Vec2 armCentre, float area, float ownArea) {
    return armCentre * (area / (area + ownArea));
  };
  scene.advance(1);
  Vec2 com = body->worldCenterOfMass();
  Vec2 want = expected({2.0f, 1.0f}, armArea(0.4f, 2.0f), coreArea);
  EXPECT_NEAR(com.x, want.x, 1e-4f);
  EXPECT_NEAR(com.y, want.y, 1e-4f);

  struct Change {
    const char* what;
    std::function<void()> apply;
    Vec2 armCentre;
    float width, height, coreRadius;
  };
  const std::vector<Change> changes{
      {"arm moved",
       [&] {
         arm->object().setLocalPosition({4.0f, 0.0f, 0.0f});
       },
       {4.0f, 1.0f},
       0.4f,
       2.0f,
       0.5f},
      {"arm turned",
       [&] { arm->object().setLocalRotation(90.0f); },
       {3.0f, 0.0f},
       0.4f,
       2.0f,
       0.5f},
      {"arm resized",
       [&] {
         arm->setSize({0.8f, 2.0f});
       },
       {3.0f, 0.0f},
       0.8f,
       2.0f,
       0.5f},
      {"core resized", [&] { core->setRadius(1.0f); }, {3.0f, 0.0f}, 0.8f, 2.0f, 1.0f},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.apply();
    scene.advance(1);
    com = body->worldCenterOfMass() - body->position();
    want = expected(c.armCentre, armArea(c.width, c.height), pi * c.coreRadius * c.coreRadius);
    EXPECT_NEAR(com.x, want.x, 1e-4f);
    EXPECT_NEAR(com.y, want.y, 1e-4f);
  }
  arm->object().setActive(false);  // its pieces leave the sum
  scene.advance(1);
  com = body->worldCenterOfMass() - body->position();
  EXPECT_NEAR(com.x, 0.0f, 1e-5f);
  EXPECT_NEAR(com.y, 0.0f, 1e-5f);
}

// A child collider whose parents keep their places is not looked up again each step: the body
// it belongs to still changes when its chain of parents does, or a body appears or goes above it,
// while its object moves every step.
TEST(PhysicsTransform, AMovingChildColliderFindsItsNewBodyWhenTheChainAboveItChanges) {
  struct Case {
    const char* what;
    bool holderHasBody;  // the holder between the first body and the arm starts with a body
    // Acts on the two bodies and the holder; gives the body the arm should belong to.
    std::function<RigidBody*(RigidBody& a, RigidBody& b, SceneObject& holder)> change;
  };
  const std::vector<Case> cases{
      {"re-parented under another body", false,
       [](RigidBody&, RigidBody& b, SceneObject& holder) {
         holder.child(0)->setParent(&b.object(), true);
         return &b;
       }},
      {"a body added on its parent", false,
       [](RigidBody&, RigidBody&, SceneObject& holder) {
         return &holder.addComponent<RigidBody>();
       }},
      {"its parent's body removed", true,
       [](RigidBody& a, RigidBody&, SceneObject& holder) {
         holder.removeComponent(*holder.getComponent<RigidBody>());
         return &a;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene;
    scene.settings().gravity = {0.0f, 0.0f};
    RigidBody *a = nullptr, *b = nullptr;
    SceneObject *holder = nullptr, *arm = nullptr;
    scene.build([&] {
      a = &addBox(scene, "A", {0.0f, 0.0f}, {1.0f, 1.0f});
      b = &addBox(scene, "B", {10.0f, 0.0f}, {1.0f, 1.0f});
      holder = &scene.createObject("Holder", &a->object());
      if (c.holderHasBody) holder->addComponent<RigidBody>();
      arm = &scene.createObject("Arm", holder);
      arm->addComponent<engine::CircleCollider>().setRadius(0.25f);
    });
    float swing = 0.0f;
    auto swingArm = [&](int frames) {
      for (int i = 0; i < frames; ++i) {
        swing += 0.01f;
        arm->setLocalPosition({1.0f, swing, 0.0f});
        scene.advance(1);
      }
    };
    swingArm(10);
    RigidBody* want = c.change(*a, *b, *holder);
    swingArm(10);
    EXPECT_EQ(arm->getComponent<Collider>()->attachedRigidBody(), want);
    // Its shape sits where its object is, in the new body's frame.
    EXPECT_TRUE(arm->getComponent<Collider>()->overlapPoint(arm->position().xy()));
  }
}

// A body kept awake while it rests (a shape moving on it) writes nothing back while it stays put;
// a code move then still reaches it, and its next real move still reaches its object and the
// colliders below it.
TEST(PhysicsTransform, AnAwakeBodyAtRestTakesCodeMovesAndWritesItsNextMove) {
  Scene scene;
  RigidBody* body = nullptr;
  SceneObject* arm = nullptr;
  scene.build([&] {
    addGround(scene, "Ground", {0.0f, -0.5f}, {20.0f, 1.0f});
    body = &addBox(scene, "Body", {0.0f, 0.5f}, {1.0f, 1.0f});
    body->setFixedRotation(true);
    arm = &scene.createObject("Arm", &body->object());
    arm->addComponent<engine::CircleCollider>().setRadius(0.1f);
  });
  float swing = 0.0f;
  auto swingArm = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      swing = swing > 0.0f ? -0.05f : 0.05f;
      arm->setLocalPosition({swing, 0.3f, 0.0f});
      scene.advance(1);
    }
  };
  swingArm(120);  // settled, and awake all along
  ASSERT_TRUE(body->isAwake());
  const Vec3 rest = body->object().position();
  swingArm(10);
  EXPECT_EQ(body->object().position(), rest);
  EXPECT_EQ(body->position(), rest.xy());

  body->object().setPosition({3.0f, rest.y, rest.z});  // code moves it between frames
  swingArm(1);
  EXPECT_NEAR(body->position().x, 3.0f, 1e-5f);
  EXPECT_NEAR(body->object().position().x, 3.0f, 1e-5f);

  body->setVelocity({2.0f, 0.0f});  // a real move is written back, the arm rides along
  swingArm(30);
  EXPECT_GT(body->object().position().x, 3.3f);
  EXPECT_EQ(body->object().position().xy(), body->position());
  EXPECT_TRUE(arm->getComponent<Collider>()->overlapPoint(arm->position().xy()));
}

TEST(PhysicsTransform, AddingAndRemovingABodyMovesItsCollidersOver) {
  Scene scene;
  SceneObject* crate = nullptr;
  scene.build([&] { crate = &addGround(scene, "Crate", {0.0f, 3.0f}, {1.0f, 1.0f}).object(); });
  scene.advance(30);
  EXPECT_EQ(crate->position().y, 3.0f);  // static: nothing falls

  RigidBody& rb = crate->addComponent<RigidBody>();
  scene.advance(30);
  EXPECT_EQ(crate->getComponent<Collider>()->attachedRigidBody(), &rb);
  EXPECT_LT(crate->position().y, 2.0f);

  crate->removeComponent(rb);
  scene.advance(2);
  const float y = crate->position().y;
  scene.advance(30);
  EXPECT_EQ(crate->position().y, y);  // static again where it was
  EXPECT_TRUE(crate->getComponent<Collider>()->overlapPoint({0.0f, y}));
}

TEST(PhysicsTransform, ASwitchedOffBodyLeavesTheSimulationAndComesBackWhereItsObjectIs) {
  Scene scene;
  RigidBody* box = nullptr;
  scene.build([&] { box = &addBox(scene, "Box", {0.0f, 5.0f}, {1.0f, 1.0f}); });
  box->setEnabled(false);
  scene.advance(30);
  EXPECT_EQ(box->object().position().y, 5.0f);
  EXPECT_EQ(scene.physics().overlapPoint({0.0f, 5.0f}), nullptr);  // its collider is out too
  box->object().setPosition({3.0f, 8.0f, 0.0f});
  box->setEnabled(true);
  scene.advance(2);  // one step
  EXPECT_NEAR(box->object().position().x, 3.0f, 1e-5f);
  EXPECT_LT(box->object().position().y, 8.0f);
  EXPECT_GT(box->object().position().y, 7.9f);
}

}  // namespace

namespace {

/// A static collider two levels below a root object, and one code move made to an ancestor.
struct AncestorMove {
  const char* what;
  std::function<void(SceneObject& root, SceneObject& middle, Scene& scene)> move;
  Vec2 expected;  // where the collider's centre is after the move
};

}  // namespace

// Only objects whose own transform or an ancestor's was written are looked at again before the
// step: every way code can move an ancestor must still reach the collider below it.
TEST(PhysicsTransform, EveryCodeMoveOfAnAncestorReachesAStaticColliderBelowIt) {
  const std::vector<AncestorMove> cases = {
      {"root moved",
       [](SceneObject& r, SceneObject&, Scene&) {
         r.setPosition({10, 0, 0});
       },
       {11.0f, 0.0f}},
      {"root turned",
       [](SceneObject& r, SceneObject&, Scene&) { r.setLocalRotation(90.0f); },
       {0.0f, 1.0f}},
      {"root mirrored",
       [](SceneObject& r, SceneObject&, Scene&) {
         r.setLocalScale({-1, 1, 1});
       },
       {-1.0f, 0.0f}},
      {"middle moved",
       [](SceneObject&, SceneObject& m, Scene&) {
         m.translate({0, 3, 0});
       },
       {1.0f, 3.0f}},
      {"middle re-parented keeping its local place",
       [](SceneObject&, SceneObject& m, Scene& s) {
         SceneObject& other = s.createObject("Other");
         other.setPosition({0, -4, 0});
         m.setParent(&other, false);
       },
       {1.0f, -4.0f}},
  };
  for (const AncestorMove& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene;
    SceneObject* root = nullptr;
    SceneObject* middle = nullptr;
    scene.build([&] {
      root = &scene.createObject("Root");
      middle = &scene.createObject("Middle", root);
      SceneObject& leaf = scene.createObject("Leaf", middle);
      leaf.setLocalPosition({1, 0, 0});
      leaf.addComponent<BoxCollider>().setSize({0.5f, 0.5f});
    });
    scene.advance(2);
    ASSERT_NE(scene.physics().overlapPoint({1.0f, 0.0f}), nullptr);
    c.move(*root, *middle, scene);
    scene.advance(2);
    EXPECT_NE(scene.physics().overlapPoint(c.expected), nullptr);
    if (!(c.expected == Vec2{1.0f, 0.0f})) {
      EXPECT_EQ(scene.physics().overlapPoint({1.0f, 0.0f}), nullptr);
    }
  }
}

namespace {

/// A world nobody moves: a static wall at the origin, a box resting on a floor at x = 10, and a
/// box held in the air at x = 20 by a gravity scale of 0. One setting changes after it settled.
struct QuietWorld {
  Scene scene;
  BoxCollider* wall = nullptr;
  BoxCollider* floor = nullptr;
  RigidBody* resting = nullptr;
  RigidBody* floating = nullptr;

  QuietWorld() {
    scene.build([&] {
      wall = &addGround(scene, "Wall", {0.0f, 0.0f}, {1.0f, 1.0f});
      floor = &addGround(scene, "Floor", {10.0f, -0.5f}, {4.0f, 1.0f});
      resting = &addBox(scene, "Resting", {10.0f, 0.5f}, {1.0f, 1.0f});
      floating = &addBox(scene, "Floating", {20.0f, 5.0f}, {1.0f, 1.0f});
      floating->setGravityScale(0.0f);
    });
    scene.advance(60);
  }
};

struct SettingCase {
  const char* what;
  std::function<void(QuietWorld&)> set;
  std::function<bool(QuietWorld&)> tookEffect;
};

}  // namespace

// The step looks only at objects marked since the last one: a setting set on an object that
// nothing moved must mark it too, or it never reaches Box2D.
TEST(PhysicsTransform, EverySettingSetOnAnUntouchedObjectTakesEffectBeforeTheNextStep) {
  const std::vector<SettingCase> cases = {
      {"collider size",
       [](QuietWorld& w) {
         w.wall->setSize({4.0f, 1.0f});
       },
       [](QuietWorld& w) {
         return w.scene.physics().overlapPoint({1.5f, 0.0f}) == w.wall;
       }},
      {"collider offset",
       [](QuietWorld& w) {
         w.wall->setOffset({3.0f, 0.0f});
       },
       [](QuietWorld& w) {
         return w.scene.physics().overlapPoint({3.0f, 0.0f}) == w.wall;
       }},
      {"trigger flag: the box falls through", [](QuietWorld& w) { w.floor->setTrigger(true); },
       [](QuietWorld& w) { return w.resting->position().y < 0.49f; }},
      {"gravity scale: the box falls", [](QuietWorld& w) { w.floating->setGravityScale(1.0f); },
       [](QuietWorld& w) { return w.floating->position().y < 4.99f; }},
      {"body type: a static body stays",
       [](QuietWorld& w) {
         w.floating->setGravityScale(1.0f);
         w.floating->setBodyType(BodyType::Static);
       },
       [](QuietWorld& w) {
         return w.floating->position().y == 5.0f && w.floating->currentMass() == 0.0f;
       }},
      {"mass", [](QuietWorld& w) { w.resting->setMass(5.0f); },
       [](QuietWorld& w) { return w.resting->currentMass() == 5.0f; }},
  };
  for (const SettingCase& c : cases) {
    QuietWorld w;
    ASSERT_FALSE(c.tookEffect(w)) << c.what;
    c.set(w);
    w.scene.advance(6);  // three steps
    EXPECT_TRUE(c.tookEffect(w)) << c.what;
  }
}

// Objects get their marks from one growing list that reuses the places of objects gone: objects
// added long after the first, and objects in a reused place, are still followed.
TEST(PhysicsTransform, ObjectsAddedLaterAndInReusedPlacesAreFollowedWhenMoved) {
  Scene scene;
  BoxCollider* first = nullptr;
  scene.build([&] { first = &addGround(scene, "First", {0.0f, 0.0f}, {1.0f, 1.0f}); });
  scene.advance(2);
  std::vector<BoxCollider*> later;
  for (int i = 0; i < 300; ++i) {
    later.push_back(&addGround(scene, "Later", {static_cast<float>(i), 100.0f}, {0.5f, 0.5f}));
  }
  scene.advance(2);
  for (int i = 0; i < 300; i += 2) scene.destroy(later[static_cast<std::size_t>(i)]->object());
  scene.advance(2);
  BoxCollider& reused = addGround(scene, "Reused", {0.0f, 200.0f}, {0.5f, 0.5f});
  scene.advance(2);

  first->object().setPosition({-50.0f, 0.0f, 0.0f});
  later.back()->object().setPosition({-60.0f, 0.0f, 0.0f});
  reused.object().setPosition({-70.0f, 0.0f, 0.0f});
  scene.advance(2);
  EXPECT_EQ(scene.physics().overlapPoint({-50.0f, 0.0f}), first);
  EXPECT_EQ(scene.physics().overlapPoint({-60.0f, 0.0f}), later.back());
  EXPECT_EQ(scene.physics().overlapPoint({-70.0f, 0.0f}), &reused);
}
