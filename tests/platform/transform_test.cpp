// Transform maths of scene objects: parent chains, mirrored parents, re-parenting with and
// without keeping the world placement, and moving in the object's own frame.

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/Scene.h"

using engine::Scene;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// An absolute tolerance, for the rounding that sines and cosines bring in. Positions here stay
// within about 21 units, where float steps are far smaller than this.
constexpr float kEps = 1e-4f;

void expectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, kEps);
  EXPECT_NEAR(actual.y, expected.y, kEps);
  EXPECT_NEAR(actual.z, expected.z, kEps);
}

// Angles are in degrees. The parent is a root, so its local values are its world values, and the
// child keeps its default scale.
struct ChainCase {
  const char* what;
  Vec3 parentPos;
  float parentRot;
  Vec3 parentScale;
  Vec3 childLocal;
  float childLocalRot;
  Vec3 expectedWorld;
  float expectedRot;
};

TEST(Transform, WorldPlacementFollowsTheParentChain) {
  // A child's offset is scaled, then turned, then added to the parent's position. In the second
  // case (1,0) becomes (2,0), turned by 90 degrees (0,2), and from (2,1) that gives (2,3), with
  // rotation 90 + 10 = 100. Mirroring flips the offset but not the angle: the third case keeps 30,
  // and in the fourth (1,0) becomes (-1,0), then (0,-1). Depth scales too: 0.5 * 2 - 1 = 0.
  const ChainCase cases[] = {
      {"plain offset", {2, 1, 0}, 0, {1, 1, 1}, {1, 0, 0}, 0, {3, 1, 0}, 0},
      {"rotated and scaled parent", {2, 1, 0}, 90, {2, 2, 1}, {1, 0, 0}, 10, {2, 3, 0}, 100},
      {"mirrored parent", {5, 0, 0}, 0, {-1, 1, 1}, {1, 2, 0}, 30, {4, 2, 0}, 30},
      {"mirrored and rotated parent", {0, 0, 0}, 90, {-1, 1, 1}, {1, 0, 0}, 0, {0, -1, 0}, 90},
      {"depth under a z scale", {0, 0, -1}, 0, {1, 1, 2}, {0, 0, 0.5f}, 0, {0, 0, 0}, 0},
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene;
    SceneObject& parent = scene.createObject("Parent");
    parent.setLocalPosition(c.parentPos);
    parent.setLocalRotation(c.parentRot);
    parent.setLocalScale(c.parentScale);
    SceneObject& child = scene.createObject("Child", &parent);
    child.setLocalPosition(c.childLocal);
    child.setLocalRotation(c.childLocalRot);

    expectNear(child.position(), c.expectedWorld);
    EXPECT_NEAR(child.rotation(), c.expectedRot, kEps);
    // Writing the world position back gives the same local position.
    child.setPosition(c.expectedWorld);
    expectNear(child.localPosition(), c.childLocal);
    // The two conversions must undo each other. That holds because no scale in the table is zero,
    // which could not be divided out.
    expectNear(parent.inverseTransformPoint(parent.transformPoint(c.childLocal)), c.childLocal);
  }
}

// Scales multiply axis by axis down the chain and act on an offset before the summed rotation
// does. This is not a product of matrices: with those, A's scale would act after B's turn and C
// would land at (1,0) instead of (-3,0).
TEST(Transform, ThreeLevelChainComposesScalesAndRotations) {
  Scene scene;
  SceneObject& a = scene.createObject("A");
  a.setLocalPosition({1, 0, 0});
  a.setLocalScale({-2, 2, 1});
  SceneObject& b = scene.createObject("B", &a);
  b.setLocalPosition({1, 0, 0});
  b.setLocalRotation(90);
  SceneObject& c = scene.createObject("C", &b);
  c.setLocalPosition({0, 1, 0});
  c.setLocalScale({1, 3, 1});

  expectNear(b.position(), {-1, 0, 0});
  // C's offset (0,1) scaled by (-2,2), turned by 90 degrees: (-2, 0) from B.
  expectNear(c.position(), {-3, 0, 0});
  // Per axis, A times B times C: x is -2 * 1 * 1 and y is 2 * 1 * 3. B's quarter turn does not
  // swap the axes.
  expectNear(c.lossyScale(), {-2, 6, 1});
  EXPECT_NEAR(c.rotation(), 90, kEps);
}

TEST(Transform, ReparentingKeepsTheWorldPlacementOrTheLocalValues) {
  Scene scene;
  SceneObject& carrier = scene.createObject("Carrier");
  carrier.setLocalPosition({10, 5, 0});
  carrier.setLocalRotation(90);
  carrier.setLocalScale({-1, 1, 1});
  SceneObject& rider = scene.createObject("Rider");
  rider.setLocalPosition({11, 5, -1.3f});
  rider.setLocalRotation(15);

  // Keeping the world placement means solving for new local values. The offset (1,0) from the
  // carrier, turned back by 90 degrees, is (0,-1), and dividing by the scale (-1,1) leaves (0,-1);
  // the local rotation becomes 15 - 90 = -75.
  rider.setParent(&carrier, true);
  expectNear(rider.position(), {11, 5, -1.3f});
  EXPECT_NEAR(rider.rotation(), 15, kEps);
  expectNear(rider.lossyScale(), {1, 1, 1});
  // The local scale has to cancel the carrier's mirroring: -1 * -1 gives the world scale of 1
  // checked above.
  expectNear(rider.localScale(), {-1, 1, 1});
  EXPECT_EQ(carrier.child(0), &rider);

  // The carrier moves: the rider goes with it.
  carrier.setPosition({20, 5, 0});
  expectNear(rider.position(), {21, 5, -1.3f});

  // With no parent the local values are the world values, so the local scale must return from -1
  // to 1.
  rider.setParent(nullptr, true);
  expectNear(rider.position(), {21, 5, -1.3f});
  EXPECT_NEAR(rider.rotation(), 15, kEps);
  expectNear(rider.localScale(), {1, 1, 1});
  EXPECT_EQ(carrier.childCount(), 0);

  // Without keeping the world placement the local values stay.
  rider.setLocalPosition({1, 0, 0});
  rider.setParent(&carrier, false);
  expectNear(rider.localPosition(), {1, 0, 0});
  expectNear(rider.position(), {20, 4, 0});  // (1,0) mirrored, then turned by 90
}

// A loop of parents would leave a walk up the chain without an end. A refused call must also
// change nothing, so both links are checked afterwards.
TEST(Transform, ReparentingUnderItselfOrADescendantIsRefused) {
  Scene scene;
  SceneObject& a = scene.createObject("A");
  SceneObject& b = scene.createObject("B", &a);
  EXPECT_THROW(a.setParent(&b), std::invalid_argument);
  EXPECT_THROW(a.setParent(&a), std::invalid_argument);
  EXPECT_EQ(b.parent(), &a);
  EXPECT_EQ(a.parent(), nullptr);
}

TEST(Transform, TranslateMovesInTheOwnRotatedFrameNotMirroredByScale) {
  Scene scene;
  SceneObject& parent = scene.createObject("Parent");
  parent.setLocalScale({-1, 1, 1});
  parent.setLocalRotation(90);
  SceneObject& o = scene.createObject("O", &parent);
  o.setLocalScale({-1, 1, 1});

  // The step is turned by the world rotation only. Under the mirrored parent the stored local
  // position has to become (-1,0) for the object to move to (0,1) in the world.
  o.translate({1, 0, 0});
  // Own x axis points up (world rotation 90), whatever the mirrored scales say.
  expectNear(o.position(), {0, 1, 0});
  Vec2 right = o.right();
  EXPECT_NEAR(right.x, 0, kEps);
  EXPECT_NEAR(right.y, 1, kEps);

  // At 90 degrees the object's own y axis points along world -x, so 2 units lead from (0,1) to
  // (-2,1), and depth is added as given.
  o.translate({0, 2, 0.5f});
  expectNear(o.position(), {-2, 1, 0.5f});
}

// World values are kept between reads. Whatever changes an ancestor, the object or its chain
// afterwards, the values read next are exactly those of the same chain never read before.
struct Chain {
  // The scene owns the objects; these pointers are good only while it lives.
  SceneObject* top;
  SceneObject* middle;
  SceneObject* leaf;
  // A second root outside the chain, there to serve as a new parent.
  SceneObject* other;
};

// Called for two scenes whose results are compared exactly, so it uses fixed values in a fixed
// order. Turns, uneven scales and a mirrored top make a stale value from any level likely to show.
Chain buildChain(Scene& scene) {
  Chain c{&scene.createObject("Top"), nullptr, nullptr, &scene.createObject("Other")};
  c.top->setLocalPose({3, -1, 0.5f}, 30);
  c.top->setLocalScale({-2, 1.5f, 1});
  c.middle = &scene.createObject("Middle", c.top);
  c.middle->setLocalPose({1, 2, 0.25f}, -45);
  c.middle->setLocalScale({1, 0.5f, 2});
  c.leaf = &scene.createObject("Leaf", c.middle);
  c.leaf->setLocalPose({0.5f, -1, 1}, 10);
  c.other->setLocalPose({-7, 4, 0}, 120);
  return c;
}

struct WorldValues {
  Vec3 position, scale, point, inverse;
  float rotation;
  Vec2 right, up;
  // Compares the floats exactly, without a tolerance: both sides come from the same calculation on
  // the same inputs, so even the rounding must agree.
  bool operator==(const WorldValues&) const = default;
};

WorldValues read(const SceneObject& o) {
  // The values are matched to the fields by position, so this list and the fields of WorldValues
  // have to keep the same order.
  return {o.position(),
          o.lossyScale(),
          o.transformPoint({1, 2, 3}),
          o.inverseTransformPoint({-4, 5, 6}),
          o.rotation(),
          o.right(),
          o.up()};
}

TEST(Transform, WorldValuesReadBeforeAChangeFollowIt) {
  struct Change {
    const char* what;
    // A plain function pointer, so the lambdas in the table can capture nothing and reach the
    // objects only through the chain passed in.
    void (*apply)(Chain&);
  };
  const Change changes[] = {
      {"top moved",
       [](Chain& c) {
         c.top->setLocalPosition({-2, 8, 1});
       }},
      {"top turned", [](Chain& c) { c.top->setLocalRotation(-75); }},
      {"top scaled",
       [](Chain& c) {
         c.top->setLocalScale({1, -3, 0.5f});
       }},
      {"top posed by physics",
       [](Chain& c) {
         // Physics sets poses through a setter of its own, so the other cases do not cover it.
         c.top->setLocalPoseFromPhysics({9, 9, 0}, 200);
       }},
      {"top translated",
       [](Chain& c) {
         c.top->translate({1, 1, 0});
       }},
      {"middle placed in the world",
       [](Chain& c) {
         c.middle->setPosition({4, 4, 4});
       }},
      {"middle turned in the world", [](Chain& c) { c.middle->setRotation(60); }},
      {"middle under another, world kept", [](Chain& c) { c.middle->setParent(c.other, true); }},
      {"middle under another, local kept", [](Chain& c) { c.middle->setParent(c.other, false); }},
      {"middle to the root", [](Chain& c) { c.middle->setParent(nullptr, true); }},
      {"leaf under the top", [](Chain& c) { c.leaf->setParent(c.top, false); }},
      {"leaf moved",
       [](Chain& c) {
         c.leaf->setLocalPosition({-1, -1, -1});
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    Scene readFirst;
    Chain seen = buildChain(readFirst);
    // The results are dropped on purpose: reading makes the objects hold world values from before
    // the change, which the change must then make invalid.
    for (SceneObject* o : {seen.top, seen.middle, seen.leaf, seen.other}) read(*o);
    change.apply(seen);

    Scene fresh;
    Chain unseen = buildChain(fresh);
    change.apply(unseen);
    // The leaf is read first, so it has to bring itself up to date without an earlier read of its
    // ancestors doing that for it.
    EXPECT_EQ(read(*seen.leaf), read(*unseen.leaf));
    EXPECT_EQ(read(*seen.middle), read(*unseen.middle));
    EXPECT_EQ(read(*seen.top), read(*unseen.top));
  }
}

TEST(Transform, ADestroyedChildStillFollowsItsParentUntilFreed) {
  // A hook may still hold the object it destroyed within the frame.
  Scene scene;
  SceneObject& parent = scene.createObject("Parent");
  SceneObject& child = scene.createObject("Child", &parent);
  child.setLocalPosition({1, 0, 0});
  // This read comes before the move, so the position checked at the end cannot be one kept from
  // here.
  expectNear(child.position(), {1, 0, 0});
  // No frame runs after this, so the object is not freed yet and the reference can still be used;
  // its position must become 5 + 1 = 6.
  scene.destroy(child);
  parent.setLocalPosition({5, 0, 0});
  expectNear(child.position(), {6, 0, 0});
}

TEST(Transform, LayersOutsideTheRangeAreRefused) {
  Scene scene;
  SceneObject& o = scene.createObject("O");
  // 15 is the highest layer accepted. The refused 16 and -1, one step beyond either end, must
  // leave it in place.
  o.setLayer(15);
  EXPECT_THROW(o.setLayer(16), std::out_of_range);
  EXPECT_THROW(o.setLayer(-1), std::out_of_range);
  EXPECT_EQ(o.layer(), 15);
  EXPECT_EQ(scene.settings().layer("Player"), 9);
  EXPECT_EQ(scene.settings().layer("Ground"), 8);
}

}  // namespace
