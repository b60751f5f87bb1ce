// Static colliders (no body above them) share a few Box2D bodies: contacts still reach each
// collider's own object on both sides, queries and the debug view name the right collider with its
// own shape, and a static that code moves, turns, rescales, reparents, relayers, deactivates or
// destroys is rebuilt where it now belongs, its contacts carried over when it still touches.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/physics_fixture.h"

using namespace phys;

namespace {

using Lines = std::vector<std::string>;

TEST(SharedStatics, ContactsReachEachStaticsOwnObjectOnBothSides) {
  // Two grounds and a water zone under one parent; a box falls through the zone onto GroundB.
  Scene scene;
  ContactLog *logA = nullptr, *logB = nullptr, *logZone = nullptr, *logBox = nullptr;
  BoxCollider* groundB = nullptr;
  RigidBody* box = nullptr;
  scene.build([&] {
    SceneObject& level = scene.createObject("Level");
    auto under = [&](BoxCollider& c) -> BoxCollider& {
      c.object().setParent(&level);
      return c;
    };
    logA = &under(addGround(scene, "GroundA", {-3.0f, -0.5f}, {4.0f, 1.0f}))
                .object()
                .addComponent<ContactLog>();
    groundB = &under(addGround(scene, "GroundB", {3.0f, -0.5f}, {4.0f, 1.0f}));
    logB = &groundB->object().addComponent<ContactLog>();
    BoxCollider& zone = under(addZone(scene, "Zone", {3.0f, 2.0f}, {2.0f, 1.0f}));
    zone.object().setTag("Water");
    logZone = &zone.object().addComponent<ContactLog>();
    box = &addBox(scene, "Box", {3.0f, 5.0f}, {1.0f, 1.0f});
    logBox = &box->object().addComponent<ContactLog>();
  });
  EXPECT_EQ(scene.physics().bodyCount(), 2);  // the three statics on one body, and the box's
  scene.advance(120);

  EXPECT_EQ(logBox->lines(),
            (Lines{"triggerBegin Zone", "triggerEnd Zone", "collisionBegin GroundB"}));
  EXPECT_EQ(logZone->lines(), (Lines{"triggerBegin Box", "triggerEnd Box"}));
  EXPECT_EQ(logB->lines(), (Lines{"collisionBegin Box"}));
  EXPECT_TRUE(logA->lines().empty());

  ASSERT_EQ(logBox->collisions.size(), 1u);
  const Collision& boxSide = logBox->collisions[0];
  EXPECT_EQ(boxSide.otherCollider, groundB);
  EXPECT_EQ(boxSide.otherRigidBody(), nullptr);
  EXPECT_NEAR(boxSide.normal.y, 1.0f, 1e-4f);  // the box is pushed up
  ASSERT_EQ(logB->collisions.size(), 1u);
  const Collision& groundSide = logB->collisions[0];
  EXPECT_EQ(groundSide.otherRigidBody(), box);
  EXPECT_NEAR(groundSide.normal.y, -1.0f, 1e-4f);
  EXPECT_TRUE(groundB->isTouching(*box->object().getComponent<BoxCollider>()));
  EXPECT_NEAR(box->object().position().y, 0.5f, 0.02f);
}

TEST(SharedStatics, QueriesNameTheStaticThatWasHit) {
  Scene scene;
  std::vector<BoxCollider*> row;
  scene.build([&] {
    SceneObject& level = scene.createObject("Level");
    for (int i = 0; i < 5; ++i) {
      BoxCollider& b =
          addGround(scene, "Step" + std::to_string(i),
                    {2.0f * static_cast<float>(i), 0.5f * static_cast<float>(i)}, {1.0f, 1.0f});
      b.object().setParent(&level);
      row.push_back(&b);
    }
  });
  scene.advance(1);
  engine::Physics& physics = scene.physics();
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const float x = 2.0f * static_cast<float>(i);
    const engine::RaycastHit hit = physics.raycast({x, 10.0f}, {0.0f, -1.0f});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, row[static_cast<std::size_t>(i)]);
    EXPECT_NEAR(hit.point.y, 0.5f * static_cast<float>(i) + 0.5f, 1e-4f);
    EXPECT_EQ(physics.overlapPoint({x + 0.4f, 0.5f * static_cast<float>(i)}),
              row[static_cast<std::size_t>(i)]);
    const engine::Rect b = row[static_cast<std::size_t>(i)]->bounds();
    EXPECT_NEAR(b.min.x, x - 0.5f, 1e-4f);
    EXPECT_NEAR(b.max.y, 0.5f * static_cast<float>(i) + 0.5f, 1e-4f);
  }
  EXPECT_EQ(physics.overlapPoint({1.0f, 0.0f}), nullptr);  // between two steps
}

TEST(SharedStatics, ALevelOfManyStaticsIsAFewBodiesThatGoWithTheirLastCollider) {
  Scene scene;
  std::vector<SceneObject*> tiles;
  scene.build([&] {
    SceneObject& level = scene.createObject("Level");
    for (int i = 0; i < 150; ++i) {
      BoxCollider& b = addGround(scene, "Tile", {static_cast<float>(i), 0.0f}, {1.0f, 1.0f});
      b.object().setParent(&level);
      tiles.push_back(&b.object());
    }
  });
  EXPECT_LE(scene.physics().bodyCount(), 3);
  RigidBody* box = nullptr;
  box = &addBox(scene, "Box", {140.0f, 3.0f}, {0.5f, 0.5f});
  scene.advance(90);
  EXPECT_NEAR(box->object().position().y, 0.75f, 0.02f);  // it lands on the 141st tile

  for (SceneObject* t : tiles) scene.destroy(*t);
  scene.advance(1);
  EXPECT_EQ(scene.physics().bodyCount(), 1);  // the box's own
}

/// What code does to the target static in one case of the table below.
struct Change {
  const char* name;
  std::function<void(Scene&, SceneObject& target, SceneObject& level, SceneObject& shelf)> apply;
  bool stillTouches;  // the box and the target touch afterwards
  bool targetHears;   // the target's own components hear an end (not when it is switched off)
  bool neighbourStays = true;  // the neighbour on the same parent keeps its place
};

/// A box asleep on a static target, or inside a static trigger target while resting on a floor;
/// the target and a neighbour (with a box of its own) under one parent, a second static parent
/// (the shelf) beside them.
struct RestingBox {
  Scene scene;
  SceneObject* level = nullptr;
  SceneObject* shelf = nullptr;
  SceneObject* target = nullptr;
  RigidBody* box = nullptr;
  RigidBody* neighbourBox = nullptr;
  ContactLog* boxLog = nullptr;
  ContactLog* targetLog = nullptr;
  ContactLog* neighbourLog = nullptr;

  explicit RestingBox(bool trigger) {
    scene.build([&] {
      level = &scene.createObject("Level");
      shelf = &scene.createObject("Shelf");
      BoxCollider& t = trigger ? addZone(scene, "Target", {0.0f, 0.5f}, {2.0f, 2.0f})
                               : addGround(scene, "Target", {0.0f, -0.5f}, {8.0f, 1.0f});
      target = &t.object();
      target->setParent(level);
      if (trigger) addGround(scene, "Floor", {0.0f, -0.5f}, {8.0f, 1.0f});
      BoxCollider& n = addGround(scene, "Neighbour", {20.0f, -0.5f}, {4.0f, 1.0f});
      n.object().setParent(level);
      box = &addBox(scene, "Box", {0.0f, 0.5f}, {1.0f, 1.0f});
      neighbourBox = &addBox(scene, "NeighbourBox", {20.0f, 0.5f}, {1.0f, 1.0f});
      boxLog = &box->object().addComponent<ContactLog>();
      targetLog = &target->addComponent<ContactLog>();
      neighbourLog = &neighbourBox->object().addComponent<ContactLog>();
    });
    scene.advance(120);
  }
};

TEST(SharedStatics, AStaticChangedByCodeIsRebuiltWhereItBelongsWithItsContactsCarried) {
  const std::vector<Change> changes = {
      {"moved a little",
       [](Scene&, SceneObject& t, SceneObject&, SceneObject&) {
         t.setPosition(t.position() + Vec3{0.3f, 0.0f, 0.0f});
       },
       true, true},
      {"moved a little twice",
       [](Scene& s, SceneObject& t, SceneObject&, SceneObject&) {
         t.setPosition(t.position() + Vec3{0.3f, 0.0f, 0.0f});
         s.advance(5);
         t.setPosition(t.position() + Vec3{-0.6f, 0.0f, 0.0f});
       },
       true, true},
      {"turned a little",
       [](Scene&, SceneObject& t, SceneObject&, SceneObject&) { t.setRotation(3.0f); }, true, true},
      {"rescaled",
       [](Scene&, SceneObject& t, SceneObject&, SceneObject&) {
         t.setLocalScale({1.5f, 1.0f, 1.0f});
       },
       true, true},
      {"resized",
       [](Scene&, SceneObject& t, SceneObject&, SceneObject&) {
         auto* box = t.getComponent<BoxCollider>();
         box->setSize({box->size().x * 1.5f, box->size().y});
       },
       true, true},
      {"reparented in place",
       [](Scene&, SceneObject& t, SceneObject&, SceneObject& shelf) { t.setParent(&shelf, true); },
       true, true},
      {"moved away",
       [](Scene&, SceneObject& t, SceneObject&, SceneObject&) {
         t.setPosition(t.position() + Vec3{0.0f, -30.0f, 0.0f});
       },
       false, true},
      {"its parent moved away",
       [](Scene&, SceneObject&, SceneObject& level, SceneObject&) {
         level.setPosition({0.0f, -30.0f, 0.0f});
       },
       false, true, false},
      {"reparented under a parent elsewhere",
       [](Scene&, SceneObject& t, SceneObject&, SceneObject& shelf) {
         shelf.setPosition({0.0f, -30.0f, 0.0f});
         t.setParent(&shelf, false);
       },
       false, true},
      {"moved to a layer the box ignores",
       [](Scene& s, SceneObject& t, SceneObject&, SceneObject&) {
         s.physics().ignoreLayerCollision(0, 8, true);
         t.setLayer(8);
       },
       false, true},
      {"deactivated",
       [](Scene&, SceneObject& t, SceneObject&, SceneObject&) { t.setActive(false); }, false,
       false},
      {"destroyed", [](Scene& s, SceneObject& t, SceneObject&, SceneObject&) { s.destroy(t); },
       false, false},
  };
  for (const bool trigger : {false, true}) {
    for (const Change& change : changes) {
      SCOPED_TRACE(std::string(trigger ? "trigger " : "solid ") + change.name);
      RestingBox w(trigger);
      ASSERT_FALSE(w.box->isAwake());
      const std::size_t boxBefore = w.boxLog->entries.size();
      const std::size_t targetBefore = w.targetLog->entries.size();
      change.apply(w.scene, *w.target, *w.level, *w.shelf);
      // The box falls out of sight if its ground went: the log's last word matters, not where.
      w.scene.advance(60);

      const std::string end = trigger ? "triggerEnd " : "collisionEnd ";
      Lines boxAfter, targetAfter;
      for (std::size_t i = boxBefore; i < w.boxLog->entries.size(); ++i)
        boxAfter.push_back(w.boxLog->entries[i].line);
      if (change.targetHears) {
        for (std::size_t i = targetBefore; i < w.targetLog->entries.size(); ++i)
          targetAfter.push_back(w.targetLog->entries[i].line);
      }
      EXPECT_EQ(boxAfter, change.stillTouches ? Lines{} : Lines{end + "Target"});
      EXPECT_EQ(targetAfter,
                change.stillTouches || !change.targetHears ? Lines{} : Lines{end + "Box"});
      const bool rests = std::abs(w.box->object().position().y - 0.5f) < 0.05f;
      // Only a solid target holds the box up; inside a trigger the floor does.
      EXPECT_EQ(rests, trigger || change.stillTouches);
      if (change.stillTouches) {
        const auto* boxCollider = w.box->object().getComponent<BoxCollider>();
        EXPECT_TRUE(w.target->getComponent<BoxCollider>()->isTouching(*boxCollider));
      }
      // The neighbour on the same parent is left as it was, unless it went with the parent.
      const Lines neighbour = change.neighbourStays
                                  ? Lines{"collisionBegin Neighbour"}
                                  : Lines{"collisionBegin Neighbour", "collisionEnd Neighbour"};
      EXPECT_EQ(w.neighbourLog->lines(), neighbour);
      const bool neighbourRests = std::abs(w.neighbourBox->object().position().y - 0.5f) < 0.05f;
      EXPECT_EQ(neighbourRests, change.neighbourStays);
    }
  }
}

TEST(SharedStatics, ABoxTurnedTriggerAsItsGroundIsMovedEndsItsCollisionAndBeginsATrigger) {
  // Both changes in one frame: the ground's contact is carried while the box's kind changes. The
  // step looks at objects in the order they joined the world: both orders are tried.
  for (const bool groundFirst : {true, false}) {
    SCOPED_TRACE(groundFirst);
    Scene scene;
    SceneObject* ground = nullptr;
    RigidBody* box = nullptr;
    auto addTheGround = [&] {
      scene.build([&] { ground = &addGround(scene, "Ground", {0, -0.5f}, {8, 1}).object(); });
    };
    auto addTheBox = [&] { scene.build([&] { box = &addBox(scene, "Box", {0, 0.5f}, {1, 1}); }); };
    if (groundFirst) addTheGround();
    addTheBox();
    if (!groundFirst) addTheGround();
    auto& log = box->object().addComponent<ContactLog>();
    scene.advance(120);
    ASSERT_EQ(log.lines(), (Lines{"collisionBegin Ground"}));

    ground->setPosition(ground->position() + Vec3{0.3f, 0.0f, 0.0f});
    box->object().getComponent<BoxCollider>()->setTrigger(true);
    scene.advance(3);  // two steps
    Lines lines = log.lines();
    ASSERT_GE(lines.size(), 3u);
    std::sort(lines.begin() + 1, lines.begin() + 3);
    EXPECT_EQ(lines,
              (Lines{"collisionBegin Ground", "collisionEnd Ground", "triggerBegin Ground"}));
  }
}

TEST(SharedStatics, AMovedStaticMeetsWhatItIsMovedOnto) {
  // The far side of carrying: a static moved by code onto a sleeping box begins a contact.
  RestingBox w(true);
  SceneObject& zone = w.scene.createObject("Zone2");
  zone.setPosition({20.0f, 8.0f, 0.0f});
  zone.addComponent<BoxCollider>().setTrigger(true);
  auto& log = zone.addComponent<ContactLog>();
  w.scene.advance(2);
  zone.setPosition({20.0f, 0.5f, 0.0f});
  w.scene.advance(2);
  EXPECT_EQ(log.lines(), (Lines{"triggerBegin NeighbourBox"}));
  EXPECT_EQ(w.neighbourLog->lines(), (Lines{"collisionBegin Neighbour", "triggerBegin Zone2"}));
}

/// The corners the debug view draws, rounded to 1e-3.
struct Corners : engine::DebugDrawSink {
  std::vector<std::pair<long, long>> points;
  void polygon(std::span<const Vec2> pts, const engine::DebugShapeStyle&) override {
    for (Vec2 p : pts) points.emplace_back(std::lround(p.x * 1000), std::lround(p.y * 1000));
    std::sort(points.begin(), points.end());
  }
  void circle(Vec2, float, const engine::DebugShapeStyle&) override {}
  void segment(Vec2, Vec2, const engine::DebugShapeStyle&) override {}
};

TEST(SharedStatics, TheDebugViewDrawsASharedStaticAtItsOwnPlaceAndFollowsItsMoves) {
  // A unit box under a parent turned 90 degrees at (10, 0), at local (2, 0), scaled 2 along its
  // own x: in the world it stands at (10, 2), 1 wide and 2 high.
  Scene scene;
  SceneObject* child = nullptr;
  scene.build([&] {
    SceneObject& parent = scene.createObject("Parent");
    parent.setPosition({10.0f, 0.0f, 0.0f});
    parent.setRotation(90.0f);
    child = &scene.createObject("Child", &parent);
    child->setLocalPosition({2.0f, 0.0f, 0.0f});
    child->setLocalScale({2.0f, 1.0f, 1.0f});
    child->addComponent<BoxCollider>();
  });
  scene.advance(1);
  using P = std::vector<std::pair<long, long>>;
  Corners drawn;
  scene.physics().debugDraw(drawn);
  EXPECT_EQ(drawn.points, (P{{9500, 1000}, {9500, 3000}, {10500, 1000}, {10500, 3000}}));

  child->setLocalPosition({2.0f, -1.0f, 0.0f});  // one to the world's right
  scene.advance(1);
  Corners moved;
  scene.physics().debugDraw(moved);
  EXPECT_EQ(moved.points, (P{{10500, 1000}, {10500, 3000}, {11500, 1000}, {11500, 3000}}));
}

}  // namespace

namespace {

TEST(SharedStatics, ASceneSwitchEndsTheSurvivorsContactsWithTheLevelOnceAndTheNextLevelWorks) {
  // A surviving box rests on a level's ground inside a zone, next to many other statics and
  // boxes; the switch ends its two contacts once each, and it lands on the next level's ground.
  Scene scene;
  auto library = std::make_unique<engine::SceneLibrary>();
  library->addScene("Level", [](Scene& s) {
    SceneObject& level = s.createObject("Level");
    for (int i = 0; i < 40; ++i) {
      const float x = 3.0f * static_cast<float>(i);
      addGround(s, "Ground", {x, -0.5f}, {2.0f, 1.0f}).object().setParent(&level);
      addZone(s, "Zone", {x, 0.5f}, {2.0f, 2.0f}).object().setParent(&level);
      if (i > 0) addBox(s, "Crate", {x, 0.5f}, {1.0f, 1.0f});
    }
  });
  library->addScene("Next", [](Scene& s) {
    addGround(s, "NextGround", {0.0f, -5.5f}, {4.0f, 1.0f});
  });
  scene.setLoader(std::move(library));
  ASSERT_TRUE(scene.loadSceneNow("Level"));
  RigidBody& survivor = addBox(scene, "Survivor", {0.0f, 0.5f}, {1.0f, 1.0f});
  scene.dontDestroyOnLoad(survivor.object());
  auto& log = survivor.object().addComponent<ContactLog>();
  scene.advance(60);
  // Events of one step come in Box2D's order: compared as sets.
  auto sorted = [](Lines lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
  };
  ASSERT_EQ(sorted(log.lines()), (Lines{"collisionBegin Ground", "triggerBegin Zone"}));

  scene.loadScene("Next");
  scene.advance(90);
  const Lines all = log.lines();
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(sorted(Lines(all.begin() + 2, all.begin() + 4)),
            (Lines{"collisionEnd Ground", "triggerEnd Zone"}));
  EXPECT_EQ(all.back(), "collisionBegin NextGround");
  EXPECT_NEAR(survivor.object().position().y, -4.5f, 0.02f);
}

}  // namespace
