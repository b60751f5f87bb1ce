// Queries: exact overlaps (touching counts, just apart does not), casts with their first hit and
// all hits, layer masks, triggers and switched-off colliders.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "platform/physics/EdgeCollider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/OverlapProbe.h"
#include "platform/physics/PolygonCollider.h"
#include "platform/physics_fixture.h"
#include "support/TakeAway.h"

using namespace phys;
using engine::CapsuleCollider;
using engine::CapsuleDirection;
using engine::CircleCollider;
using engine::LayerMask;

namespace {

// Small enough to tell apart from Box2D's collision skin (0.01).
constexpr float kGap = 0.002f;

TEST(PhysicsQueries, CapsuleOverlapJustTouchingAndJustApart) {
  Scene scene;
  scene.build([&] {
    addGround(scene, "Floor", {0.0f, -0.5f}, {4.0f, 1.0f});  // top at y = 0
    SceneObject& ball = scene.createObject("Ball");
    ball.setPosition({10.0f, 0.0f, 0.0f});
    ball.addComponent<CircleCollider>().setRadius(1.0f);
    addGround(scene, "Wall", {20.0f, 0.0f}, {0.1f, 4.0f});  // x 19.95..20.05, y -2..2
    SceneObject& line = scene.createObject("Line");
    line.setPosition({30.0f, 0.0f, 0.0f});
    line.addComponent<engine::EdgeCollider>().setPoints({{-1.0f, -1.0f}, {1.0f, 1.0f}});
  });
  scene.advance(2);
  engine::Physics& physics = scene.physics();
  struct Case {
    const char* what;
    Vec2 center;
    Vec2 size;
    CapsuleDirection direction;
    float angle;
    const char* hit;  // nullptr: nothing
  };
  const Case cases[] = {
      // A vertical capsule 0.5 wide, 1 high, standing on the floor: bottom at y = center - 0.5.
      {"standing on the floor", {0.0f, 0.5f}, {0.5f, 1.0f}, CapsuleDirection::Vertical, 0, "Floor"},
      {"just above the floor",
       {0.0f, 0.5f + kGap},
       {0.5f, 1.0f},
       CapsuleDirection::Vertical,
       0,
       nullptr},
      // Off the floor's corner (2, 0): the round bottom reaches it only at distance 0.25.
      {"round end on the corner",
       {2.0f + 0.25f * std::sqrt(0.5f), 0.25f + 0.25f * std::sqrt(0.5f)},
       {0.5f, 1.0f},
       CapsuleDirection::Vertical,
       0,
       "Floor"},
      {"round end near the corner",
       {2.0f + (0.25f + kGap) * std::sqrt(0.5f), 0.25f + (0.25f + kGap) * std::sqrt(0.5f)},
       {0.5f, 1.0f},
       CapsuleDirection::Vertical,
       0,
       nullptr},
      // Lying flat (horizontal), side against the ball's left: ball spans x 9..11.
      {"flat against the ball",
       {8.0f - 0.0f, 0.0f},
       {2.0f, 0.5f},
       CapsuleDirection::Horizontal,
       0,
       "Ball"},
      {"flat just off the ball",
       {8.0f - kGap, 0.0f},
       {2.0f, 0.5f},
       CapsuleDirection::Horizontal,
       0,
       nullptr},
      // Turned upright by 90 degrees, its side touches the floor from x = 3.
      {"turned, beside the floor",
       {3.5f, -0.5f},
       {2.0f, 1.0f},
       CapsuleDirection::Horizontal,
       90.0f,
       nullptr},
      {"turned, touching the floor's side",
       {2.5f, -0.5f},
       {2.0f, 1.0f},
       CapsuleDirection::Horizontal,
       90.0f,
       "Floor"},
      // A thin capsule through a thin wall: both round ends lie outside it, the middle inside.
      {"across a thin wall", {20.0f, 1.0f}, {3.0f, 0.02f}, CapsuleDirection::Horizontal, 0, "Wall"},
      {"level with the wall's top, above it",
       {20.0f, 2.01f + kGap},
       {3.0f, 0.02f},
       CapsuleDirection::Horizontal,
       0,
       nullptr},
      // A line from (29, -1) to (31, 1): a capsule crossing it, and one along it, just off it.
      {"across a line", {30.0f, 0.0f}, {0.1f, 1.0f}, CapsuleDirection::Vertical, 45.0f, "Line"},
      {"along a line, just off it",
       {30.0f - (0.05f + kGap) * std::sqrt(0.5f), (0.05f + kGap) * std::sqrt(0.5f)},
       {0.1f, 1.0f},
       CapsuleDirection::Vertical,
       -45.0f,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Collider* hit = physics.overlapCapsule(c.center, c.size, c.direction, c.angle);
    if (c.hit == nullptr) {
      EXPECT_EQ(hit, nullptr);
    } else {
      ASSERT_NE(hit, nullptr);
      EXPECT_EQ(hit->object().name(), c.hit);
    }
  }
}

TEST(PhysicsQueries, ACapsuleColliderIsARealCapsule) {
  Scene scene;
  CapsuleCollider* capsule = nullptr;
  scene.build([&] {
    SceneObject& o = scene.createObject("Capsule");
    capsule = &o.addComponent<CapsuleCollider>();
    capsule->setSize({1.0f, 3.0f});  // radius 0.5, straight part from y = -1 to 1
  });
  scene.advance(2);
  EXPECT_TRUE(capsule->overlapPoint({0.5f - kGap, 0.0f}));  // side
  EXPECT_FALSE(capsule->overlapPoint({0.5f + kGap, 0.0f}));
  EXPECT_TRUE(capsule->overlapPoint({0.0f, 1.5f - kGap}));  // top of the round end
  EXPECT_FALSE(capsule->overlapPoint({0.45f, 1.45f}));      // outside the rounding
  EXPECT_TRUE(scene.physics().overlapCircle({0.5f + 0.3f, 0.0f}, 0.3f) == capsule);
  EXPECT_TRUE(scene.physics().overlapCircle({0.5f + 0.3f + kGap, 0.0f}, 0.3f) == nullptr);
  const engine::RaycastHit side = scene.physics().raycast({-5.0f, 0.5f}, {1.0f, 0.0f});
  EXPECT_EQ(side.collider, capsule);
  EXPECT_NEAR(side.point.x, -0.5f, 1e-5f);
}

TEST(PhysicsQueries, PointsInEveryShape) {
  Scene scene;
  SceneObject* o = nullptr;
  scene.build([&] {
    o = &scene.createObject("Shapes");
    o->setPosition({0.0f, 0.0f, 0.0f});
    // An L: concave, split into convex pieces.
    o->addComponent<engine::PolygonCollider>().setPoints(
        {{0.0f, 0.0f}, {3.0f, 0.0f}, {3.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 3.0f}, {0.0f, 3.0f}});
    auto& edge = o->addComponent<engine::EdgeCollider>();
    edge.setPoints({{5.0f, 0.0f}, {6.0f, 1.0f}, {7.0f, 0.0f}});
  });
  scene.advance(2);
  engine::Physics& physics = scene.physics();
  EXPECT_NE(physics.overlapPoint({0.5f, 2.5f}), nullptr);  // up the L
  EXPECT_NE(physics.overlapPoint({2.5f, 0.5f}), nullptr);  // along its foot
  EXPECT_EQ(physics.overlapPoint({2.0f, 2.0f}), nullptr);  // in the crook
  EXPECT_NE(physics.overlapPoint({5.5f, 0.5f}), nullptr);  // on the line
  EXPECT_EQ(physics.overlapPoint({6.0f, 0.5f}), nullptr);  // under the roof: a line has no inside
  EXPECT_EQ(physics.overlapPointAll({0.5f, 0.5f}).size(), 1u);
}

TEST(PhysicsQueries, CastsReturnTheNearestHitOrAllHitsInOrder) {
  Scene scene;
  scene.build([&] {
    addGround(scene, "Near", {2.0f, 0.0f}, {1.0f, 2.0f});  // faces x = 1.5
    addGround(scene, "Far", {6.0f, 0.0f}, {1.0f, 2.0f}, 7);
    SceneObject& ball = scene.createObject("Ball");
    ball.setPosition({10.0f, 0.0f, 0.0f});
    ball.addComponent<CircleCollider>().setRadius(1.0f);
  });
  scene.advance(2);
  engine::Physics& physics = scene.physics();

  const engine::RaycastHit first = physics.raycast({0.0f, 0.0f}, {2.0f, 0.0f});
  ASSERT_TRUE(first);
  EXPECT_EQ(first.collider->object().name(), "Near");
  EXPECT_NEAR(first.point.x, 1.5f, 1e-5f);
  EXPECT_NEAR(first.distance, 1.5f, 1e-5f);
  EXPECT_NEAR(first.normal.x, -1.0f, 1e-5f);

  std::vector<std::string> order;
  for (const engine::RaycastHit& h : physics.raycastAll({0.0f, 0.0f}, {1.0f, 0.0f}, 20.0f)) {
    order.push_back(h.collider->object().name());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Near", "Far", "Ball"}));

  // A segment that stops short; one through the ball's top at an angle.
  EXPECT_FALSE(physics.linecast({0.0f, 0.0f}, {1.4f, 0.0f}));
  const engine::RaycastHit top = physics.linecast({10.0f, 3.0f}, {10.0f, -3.0f});
  EXPECT_EQ(top.collider->object().name(), "Ball");
  EXPECT_NEAR(top.fraction, 2.0f / 6.0f, 1e-5f);
  EXPECT_NEAR(top.normal.y, 1.0f, 1e-5f);

  // Masks: only the far box's layer.
  const engine::RaycastHit masked =
      physics.raycast({0.0f, 0.0f}, {1.0f, 0.0f}, 20.0f, LayerMask::of(7));
  EXPECT_EQ(masked.collider->object().name(), "Far");

  // From inside a collider: a hit at distance 0, unless switched off.
  const engine::RaycastHit inside = physics.raycast({2.0f, 0.0f}, {1.0f, 0.0f});
  EXPECT_EQ(inside.collider->object().name(), "Near");
  EXPECT_EQ(inside.distance, 0.0f);
  physics.queriesStartInColliders = false;
  EXPECT_EQ(physics.raycast({2.0f, 0.0f}, {1.0f, 0.0f}).collider->object().name(), "Far");
}

// The yes-or-no cast answers as the nearest-hit cast does, though it stops at the first hit it
// comes across, and tests the colliders of a layer that holds few one by one instead of walking
// the broad phase: segments swept through boxes, a trigger, a ball, turned capsules, a body and a
// row of many posts on several layers, under masks, from inside colliders, of no length, with
// triggers or starts inside not seen, and after colliders changed layer, were switched off or
// destroyed.
TEST(PhysicsQueries, TheYesOrNoCastAnswersAsTheNearestHitCast) {
  Scene scene;
  RigidBody* crate = nullptr;
  scene.build([&] {
    addGround(scene, "Floor", {0.0f, -0.5f}, {8.0f, 1.0f}, 3);
    addGround(scene, "Post", {1.0f, 1.0f}, {0.5f, 2.0f}, 4);
    addZone(scene, "Zone", {-2.0f, 1.0f}, {1.0f, 1.0f}, 5);
    crate = &addBox(scene, "Crate", {2.5f, 0.5f}, {1.0f, 1.0f}, 5);
    SceneObject& ball = scene.createObject("Ball");
    ball.setLayer(6);
    ball.setPosition({-1.0f, 2.5f, 0.0f});
    ball.addComponent<CircleCollider>().setRadius(0.5f);
    for (const auto& [name, x, direction] :
         {std::tuple{"Pill", 3.5f, CapsuleDirection::Vertical},
          std::tuple{"Bar", -3.0f, CapsuleDirection::Horizontal}}) {
      SceneObject& capsule = scene.createObject(name);
      capsule.setLayer(7);
      capsule.setPosition({x, 2.0f, 0.0f});
      capsule.setRotation(20.0f);
      auto& shape = capsule.addComponent<CapsuleCollider>();
      shape.setDirection(direction);
      shape.setSize(direction == CapsuleDirection::Vertical ? Vec2{0.6f, 2.0f} : Vec2{1.6f, 0.5f});
    }
    for (int i = 0; i < 24; ++i) {  // more than a layer's few
      addGround(scene, "Row" + std::to_string(i), {-4.0f + 0.35f * float(i), 3.5f}, {0.1f, 0.6f},
                8);
    }
  });
  scene.advance(2);
  engine::Physics& physics = scene.physics();
  const LayerMask masks[] = {LayerMask::all(), LayerMask::of(3), LayerMask::of(5), LayerMask::of(6),
                             LayerMask::of(7), LayerMask::of(8), LayerMask::of(9)};
  int hits = 0, misses = 0;
  auto agree = [&](const char* state) {
    for (const LayerMask mask : masks) {
      for (float x = -4.0f; x <= 4.0f; x += 0.5f) {
        for (float y : {-0.5f, 0.0f + kGap, 1.0f, 1.2f, 2.5f, 2.8f, 3.5f}) {
          const Vec2 from{x, y};
          for (const Vec2 to : {Vec2{-x, 2.0f - y}, Vec2{x + 3.0f, y}, Vec2{x, y - 3.0f}, from}) {
            const bool nearest = bool(physics.linecast(from, to, mask));
            EXPECT_EQ(physics.linecastAny(from, to, mask), nearest)
                << state << ": from " << x << ", " << y << " to " << to.x << ", " << to.y
                << " mask " << mask.bits;
            (nearest ? hits : misses) += 1;
          }
        }
      }
    }
  };
  agree("all seen");
  physics.queriesHitTriggers = false;
  agree("triggers not seen");
  physics.queriesHitTriggers = true;
  physics.queriesStartInColliders = false;
  agree("starts inside not seen");
  physics.queriesStartInColliders = true;
  EXPECT_GT(hits, 0);
  EXPECT_GT(misses, 0);

  // The layer lists follow the colliders.
  scene.find("Ball")->setLayer(3);
  crate->object().setLayer(8);
  scene.find("Row3")->setLayer(6);
  agree("layers changed");
  scene.find("Post")->getComponent<Collider>()->setEnabled(false);
  scene.destroy(*scene.find("Zone"));
  scene.find("Row5")->setActive(false);
  scene.advance(1);
  agree("some switched off or gone");
}

TEST(PhysicsQueries, MasksTriggersAndSwitchedOffCollidersDecideWhatIsSeen) {
  Scene scene;
  BoxCollider *solid = nullptr, *zone = nullptr;
  scene.build([&] {
    solid = &addGround(scene, "Solid", {0.0f, 0.0f}, {1.0f, 1.0f}, 3);
    zone = &addZone(scene, "Zone", {0.0f, 0.0f}, {2.0f, 2.0f}, 4);
  });
  scene.advance(2);
  engine::Physics& physics = scene.physics();
  EXPECT_EQ(physics.overlapCircleAll({0.0f, 0.0f}, 0.1f).size(), 2u);
  EXPECT_EQ(physics.overlapCircle({0.0f, 0.0f}, 0.1f, LayerMask::of(4)), zone);
  EXPECT_EQ(physics.overlapCircle({0.0f, 0.0f}, 0.1f, LayerMask::of(5)), nullptr);

  physics.queriesHitTriggers = false;
  EXPECT_EQ(physics.overlapCircleAll({0.0f, 0.0f}, 0.1f).size(), 1u);
  physics.queriesHitTriggers = true;

  solid->setEnabled(false);
  zone->object().setActive(false);
  EXPECT_EQ(physics.overlapBox({0.0f, 0.0f}, {3.0f, 3.0f}, 30.0f), nullptr);
  EXPECT_FALSE(physics.raycast({-5.0f, 0.0f}, {1.0f, 0.0f}));
  EXPECT_FALSE(solid->overlapPoint({0.0f, 0.0f}));

  // Moving the object into a mask's layer is seen at once.
  solid->setEnabled(true);
  solid->object().setLayer(5);
  EXPECT_EQ(physics.overlapPoint({0.0f, 0.0f}, LayerMask::of(5)), solid);
}

// Asked about one collider, the overlap tests answer as the whole query does: the collider is
// reported exactly when the query of the same arguments lists it. Probes swept over a floor, a
// trigger zone and a body, under masks, with triggers seen or not, and with the collider, its
// object or its body switched off.
TEST(PhysicsQueries, OneColliderIsReportedExactlyWhenTheQueryListsIt) {
  Scene scene;
  BoxCollider *floor = nullptr, *zone = nullptr;
  RigidBody* crate = nullptr;
  scene.build([&] {
    floor = &addGround(scene, "Floor", {0.0f, -0.5f}, {4.0f, 1.0f}, 3);
    zone = &addZone(scene, "Zone", {3.0f, 0.5f}, {1.0f, 1.0f}, 4);
    crate = &addBox(scene, "Crate", {-1.5f, 0.5f}, {1.0f, 1.0f}, 3);
  });
  scene.advance(2);
  engine::Physics& physics = scene.physics();
  const std::vector<Collider*> colliders{floor, zone, crate->object().getComponent<Collider>()};
  int reported = 0;
  auto agree = [&](const std::string& state) {
    for (LayerMask mask : {LayerMask::all(), LayerMask::of(3), LayerMask::of(4)}) {
      for (float x = -3.0f; x <= 4.0f; x += 0.25f) {
        for (float y : {0.3f, 0.5f + kGap, 1.2f}) {
          const Vec2 at{x, y};
          const auto circle = physics.overlapCircleAll(at, 0.3f, mask);
          const auto capsule =
              physics.overlapCapsuleAll(at, {0.4f, 1.0f}, CapsuleDirection::Vertical, 0.0f, mask);
          for (const Collider* c : colliders) {
            const bool inCircle = std::count(circle.begin(), circle.end(), c) > 0;
            const bool inCapsule = std::count(capsule.begin(), capsule.end(), c) > 0;
            reported += inCircle + inCapsule;
            EXPECT_EQ(physics.overlapsCircle(*c, at, 0.3f, mask), inCircle)
                << state << ": circle at " << x << ", " << y << " on " << c->object().name();
            EXPECT_EQ(physics.overlapsCapsule(*c, at, {0.4f, 1.0f}, CapsuleDirection::Vertical,
                                              0.0f, mask),
                      inCapsule)
                << state << ": capsule at " << x << ", " << y << " on " << c->object().name();
          }
        }
      }
    }
  };
  agree("all on");
  EXPECT_GT(reported, 0);
  physics.queriesHitTriggers = false;
  agree("triggers not seen");
  physics.queriesHitTriggers = true;
  floor->setEnabled(false);
  zone->object().setActive(false);
  crate->setEnabled(false);  // its body leaves the simulation, its collider stays on
  scene.advance(1);
  reported = 0;
  agree("switched off");
  EXPECT_EQ(reported, 0);
}

/// Writes down what the debug view hands out.
struct Recorder : engine::DebugDrawSink {
  std::vector<std::string> lines;
  static std::string kind(const engine::DebugShapeStyle& s) {
    using Kind = engine::DebugShapeStyle::Kind;
    return s.kind == Kind::Trigger ? "trigger" : s.kind == Kind::Joint ? "joint" : "solid";
  }
  void polygon(std::span<const Vec2> points, const engine::DebugShapeStyle& s) override {
    lines.push_back(kind(s) + " polygon " + std::to_string(points.size()) + " " +
                    std::string(s.tag));
  }
  void circle(Vec2, float radius, const engine::DebugShapeStyle& s) override {
    lines.push_back(kind(s) + " circle " + std::to_string(radius) + " " + std::string(s.tag));
  }
  void segment(Vec2, Vec2, const engine::DebugShapeStyle& s) override {
    lines.push_back(kind(s) + " segment " + std::string(s.tag));
  }
};

TEST(PhysicsQueries, TheDebugViewDrawsShapesTriggersAndJoints) {
  Scene scene;
  scene.build([&] {
    addGround(scene, "Floor", {0.0f, -0.5f}, {4.0f, 1.0f}).object().setTag("Ground");
    addZone(scene, "Zone", {5.0f, 0.0f}, {1.0f, 1.0f}).object().setTag("Water");
    RigidBody& bob = addBox(scene, "Bob", {0.0f, 3.0f}, {0.5f, 0.5f});
    bob.object().getComponent<BoxCollider>()->setEnabled(false);
    bob.object().addComponent<CircleCollider>().setRadius(0.25f);
    bob.object().addComponent<engine::HingeJoint>().setAnchor({0.0f, 1.0f});
    bob.object().setTag("Player");
  });
  scene.advance(2);
  Recorder r;
  scene.physics().debugDraw(r);
  std::sort(r.lines.begin(), r.lines.end());
  EXPECT_EQ(r.lines, (std::vector<std::string>{
                         "joint segment ", "joint segment ", "solid circle 0.250000 Player",
                         "solid polygon 4 Ground", "trigger polygon 4 Water"}));
}

}  // namespace

namespace {

// A probe that remembers what it found answers as the whole query does: swept over two floors,
// and once the floor it found goes away, in each of the ways a collider can; with the ground
// layer holding few colliders (tested one by one) and many (a row of posts far off: the broad
// phase is walked), a body and an unseen trigger among them.
TEST(PhysicsQueries, AnOverlapProbeAnswersAsTheQueryDoes) {
  const LayerMask ground = LayerMask::of(3);
  for (const int posts : {0, 20}) {
    for (const auto& [way, takeAway] : test::colliderTakeAways()) {
      SCOPED_TRACE(std::string(way) + " beside " + std::to_string(posts) + " posts");
      Scene scene;
      BoxCollider* left = nullptr;
      RigidBody* crate = nullptr;
      scene.build([&] {
        left = &addGround(scene, "Left", {-1.0f, -0.5f}, {2.0f, 1.0f}, 3);
        addGround(scene, "Right", {1.5f, -0.5f}, {2.0f, 1.0f}, 3);
        addZone(scene, "Zone", {3.5f, 0.2f}, {0.5f, 0.5f}, 3);
        crate = &addBox(scene, "Crate", {-2.5f, 0.2f}, {0.5f, 0.5f}, 3);
        crate->setGravityScale(0.0f);
        for (int i = 0; i < posts; ++i)
          addGround(scene, "Post" + std::to_string(i), {50.0f + float(i), 0.0f}, {0.2f, 1.0f}, 3);
      });
      scene.advance(2);
      engine::Physics& physics = scene.physics();
      physics.queriesHitTriggers = false;
      engine::OverlapProbe circle, capsule;
      auto agree = [&](Vec2 at) {
        const Vec2 size{0.4f, 1.0f};
        const bool circleHit = physics.overlapCircle(at, 0.3f, ground) != nullptr;
        EXPECT_EQ(circle.circle(physics, at, 0.3f, ground), circleHit) << "circle at " << at.x;
        EXPECT_EQ(physics.anyOverlapCircle(at, 0.3f, ground) != nullptr, circleHit)
            << "circle at " << at.x;
        const bool capsuleHit =
            physics.overlapCapsule(at, size, CapsuleDirection::Vertical, 0.0f, ground) != nullptr;
        EXPECT_EQ(capsule.capsule(physics, at, size, CapsuleDirection::Vertical, 0.0f, ground),
                  capsuleHit)
            << "capsule at " << at.x;
        EXPECT_EQ(physics.anyOverlapCapsule(at, size, CapsuleDirection::Vertical, 0.0f, ground) !=
                      nullptr,
                  capsuleHit)
            << "capsule at " << at.x;
      };
      for (float x = -3.0f; x <= 4.0f; x += 0.25f) agree({x, 0.2f});
      for (float x = 4.0f; x >= -3.0f; x -= 0.25f) agree({x, 0.6f});
      // A body switched off keeps its collider on the layer, out of the broad phase.
      crate->setEnabled(false);
      for (float x = -3.0f; x <= -2.0f; x += 0.25f) agree({x, 0.2f});
      crate->setEnabled(true);
      const Vec2 onLeft{-1.0f, 0.2f};
      ASSERT_TRUE(circle.circle(physics, onLeft, 0.3f, ground));
      ASSERT_TRUE(
          capsule.capsule(physics, onLeft, {0.4f, 1.0f}, CapsuleDirection::Vertical, 0.0f, ground));
      takeAway(*left);
      scene.advance(2);
      EXPECT_FALSE(circle.circle(physics, onLeft, 0.3f, ground));
      EXPECT_FALSE(
          capsule.capsule(physics, onLeft, {0.4f, 1.0f}, CapsuleDirection::Vertical, 0.0f, ground));
    }
  }
}

}  // namespace
