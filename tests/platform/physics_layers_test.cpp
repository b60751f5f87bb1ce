// Layers through the real loop: the project's collision matrix, layer pairs switched off and on
// at run time (world-wide, across scene loads), collider pairs told to ignore each other, and an
// object's layer changed while it touches something.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/physics_fixture.h"

using namespace phys;

namespace {

// Both differ from 0, the default layer of addGround and addBox, so switching this pair off leaves
// a box on layer 0 colliding with the ground.
constexpr int kGround = 8;
constexpr int kPlayer = 9;

/// A box resting on the ground (its own layer given).
struct Resting {
  // Set by build and pointing into the scene it was given, so that Scene must outlive their use.
  RigidBody* box = nullptr;
  BoxCollider* ground = nullptr;
  ContactLog* log = nullptr;
  void build(Scene& scene, int boxLayer) {
    scene.build([&] {
      // The ground's top is at -0.5 + 0.5 = 0 and so is the box's bottom, so they touch from the
      // start with no fall first.
      ground = &addGround(scene, "Ground", {0.0f, -0.5f}, {20.0f, 1.0f}, kGround);
      box = &addBox(scene, "Box", {0.0f, 0.5f}, {1.0f, 1.0f}, boxLayer);
      log = &box->object().addComponent<ContactLog>();
    });
  }
  // A resting box stays near y = 0.5; below -1 its centre has passed the ground's underside.
  bool fellThrough() const { return box->object().position().y < -1.0f; }
};

TEST(PhysicsLayers, TheProjectMatrixDecidesWhichLayersMeet) {
  struct Case {
    int layer;
    bool collides;
  };
  // The third case shows that switching off one pair leaves the ground layer meeting itself.
  for (Case c : {Case{kPlayer, false}, Case{0, true}, Case{kGround, true}}) {
    SCOPED_TRACE(c.layer);
    engine::ProjectSettings settings;
    settings.setLayersCollide(kGround, kPlayer, false);
    Scene scene(settings);
    Resting w;
    w.build(scene, c.layer);
    scene.advance(60);
    EXPECT_EQ(w.fellThrough(), !c.collides);
    EXPECT_EQ(w.log->count("collisionBegin Ground"), c.collides ? 1 : 0);
  }
}

TEST(PhysicsLayers, SwitchingALayerPairOffAndOnAtRunTime) {
  Scene scene;
  Resting w;
  w.build(scene, kPlayer);
  scene.advance(60);  // asleep on the ground by now
  ASSERT_FALSE(w.box->isAwake());

  // The box sleeps, so the switch itself has to wake it and end the contact; otherwise it would
  // hang in place.
  scene.physics().ignoreLayerCollision(kGround, kPlayer, true);
  EXPECT_TRUE(scene.physics().isLayerCollisionIgnored(kPlayer, kGround));
  scene.advance(3);
  EXPECT_EQ(w.log->lines(),
            (std::vector<std::string>{"collisionBegin Ground", "collisionEnd Ground"}));
  // 12 frames since the switch make 0.2 s, or 10 steps: a fall of about 0.2, which leaves the box
  // still overlapping the ground. Switching the pair on again can therefore begin a second
  // contact.
  scene.advance(9);
  const float y = w.box->object().position().y;
  EXPECT_LT(y, 0.4f);  // sinking through

  scene.physics().ignoreLayerCollision(kGround, kPlayer, false);
  scene.advance(3);
  EXPECT_EQ(w.log->count("collisionBegin Ground"), 2);

  EXPECT_THROW(scene.physics().ignoreLayerCollision(16, 0, true), std::out_of_range);
}

TEST(PhysicsLayers, ALayerPairSwitchedOffOutlivesASceneLoad) {
  Scene scene;
  auto library = std::make_unique<engine::SceneLibrary>();
  library->addScene("First", [](Scene& s) {
    addGround(s, "Ground", {0.0f, -0.5f}, {20.0f, 1.0f}, kGround);
  });
  library->addScene("Second", [](Scene& s) {
    addGround(s, "Ground", {0.0f, -0.5f}, {20.0f, 1.0f}, kGround);
    // Starts 0.1 above the ground, so only the pair ignored since the first scene lets it fall
    // through.
    addBox(s, "Box", {0.0f, 0.6f}, {1.0f, 1.0f}, kPlayer);
  });
  scene.setLoader(std::move(library));
  ASSERT_TRUE(scene.loadSceneNow("First"));
  scene.physics().ignoreLayerCollision(kGround, kPlayer, true);
  scene.advance(5);

  scene.loadScene("Second");
  scene.advance(60);
  ASSERT_EQ(scene.activeSceneName(), "Second");
  EXPECT_LT(scene.find("Box")->position().y, -1.0f);
  EXPECT_TRUE(scene.physics().isLayerCollisionIgnored(kGround, kPlayer));
}

TEST(PhysicsLayers, TwoCollidersToldToIgnoreEachOtherAndToCollideAgain) {
  Scene scene;
  Resting w;
  w.build(scene, 0);
  BoxCollider* other = nullptr;
  // Never touches the box; it shows that ignoring covers one pair of colliders, not everything the
  // box could meet.
  scene.build([&] { other = &addGround(scene, "Other", {5.0f, -0.5f}, {1.0f, 1.0f}); });
  scene.advance(30);
  Collider& boxCollider = *w.box->object().getComponent<Collider>();

  scene.physics().ignoreCollision(boxCollider, *w.ground, true);
  // Asked in the opposite order to the call above: the pair has no direction.
  EXPECT_TRUE(scene.physics().isCollisionIgnored(*w.ground, boxCollider));
  EXPECT_FALSE(scene.physics().isCollisionIgnored(*other, boxCollider));
  scene.advance(6);
  EXPECT_EQ(w.log->count("collisionEnd Ground"), 1);
  EXPECT_LT(w.box->object().position().y, 0.48f);  // sinking through

  scene.physics().ignoreCollision(boxCollider, *w.ground, false);
  scene.advance(2);
  EXPECT_EQ(w.log->count("collisionBegin Ground"), 2);
  scene.advance(60);
  EXPECT_NEAR(w.box->object().position().y, 0.5f, 0.03f);  // pushed back up onto the ground
}

TEST(PhysicsLayers, AnObjectPutOnAnotherLayerIsRefilteredAtOnce) {
  engine::ProjectSettings settings;
  settings.setLayersCollide(kGround, kPlayer, false);
  Scene scene(settings);
  Resting w;
  w.build(scene, 0);
  scene.advance(60);
  // The contact already exists here, so the new layer must end it as well as prevent new ones.
  w.box->object().setLayer(kPlayer);
  scene.advance(60);
  EXPECT_TRUE(w.fellThrough());
  EXPECT_EQ(w.log->count("collisionEnd Ground"), 1);
}

}  // namespace
