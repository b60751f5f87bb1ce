// Contact events through the real loop: trigger and collision begin/end arrive once each, to both
// sides, after the step; switching a collider off, deactivating or destroying an object ends its
// contacts; handlers may destroy, switch off and create things while events are handed out.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/physics_fixture.h"
#include "support/ErrorCheck.h"

using namespace phys;

namespace {

using Lines = std::vector<std::string>;

/// A unit box falling through a zone onto the ground far below.
struct FallThroughZone {
  Scene scene;
  RigidBody* box = nullptr;
  BoxCollider* zone = nullptr;
  ContactLog* boxLog = nullptr;
  ContactLog* zoneLog = nullptr;

  FallThroughZone() {
    scene.build([&] {
      addGround(scene, "Ground", {0.0f, -0.5f}, {20.0f, 1.0f});
      zone = &addZone(scene, "Zone", {0.0f, 4.0f}, {4.0f, 1.0f});
      zoneLog = &zone->object().addComponent<ContactLog>();
      box = &addBox(scene, "Box", {0.0f, 8.0f}, {1.0f, 1.0f});
      boxLog = &box->object().addComponent<ContactLog>();
    });
  }
};

TEST(PhysicsEvents, ATriggerPassedThroughBeginsAndEndsOnceOnBothSides) {
  FallThroughZone w;
  w.scene.advance(180);
  EXPECT_EQ(w.zoneLog->lines(), (Lines{"triggerBegin Box", "triggerEnd Box"}));
  EXPECT_EQ(w.boxLog->lines(),
            (Lines{"triggerBegin Zone", "triggerEnd Zone", "collisionBegin Ground"}));
  // The box's bottom meets the zone's top (y = 4.5) after falling 3 m.
  EXPECT_NEAR(w.zoneLog->timeOf("triggerBegin Box"), std::sqrt(2.0 * 3.0 / 9.81), kStep);
}

TEST(PhysicsEvents, ATriggerMovedOverARestingBodyByCodeBeginsAndEndsOnce) {
  Scene scene;
  RigidBody* box = nullptr;
  BoxCollider* zone = nullptr;
  ContactLog* log = nullptr;
  scene.build([&] {
    addGround(scene, "Ground", {0.0f, -0.5f}, {20.0f, 1.0f});
    box = &addBox(scene, "Box", {0.0f, 0.5f}, {1.0f, 1.0f});
    zone = &addZone(scene, "Zone", {-6.0f, 1.0f}, {1.0f, 2.0f});
    log = &zone->object().addComponent<ContactLog>();
  });
  scene.advance(120);
  ASSERT_FALSE(box->isAwake());  // asleep: only the move can make it notice the zone

  // The zone slides across the box, 0.1 a frame, from x = -6 to x = 6.
  const double start = scene.time().time;
  for (int i = 0; i < 120; ++i) {
    Vec3 p = zone->object().position();
    zone->object().setPosition({p.x + 0.1f, p.y, 0.0f});
    scene.advance(1);
  }
  EXPECT_EQ(log->lines(), (Lines{"triggerBegin Box", "triggerEnd Box"}));
  // It met the box's left side (x = -0.5) with its right side, around x = -1.
  const double metAt = log->timeOf("triggerBegin Box") - start;
  EXPECT_NEAR(metAt, 50.0 / 60.0, 2.0 / 60.0);
}

TEST(PhysicsEvents, TriggersMeetTriggers) {
  // A falling body whose only collider is a trigger, through a static trigger.
  Scene scene;
  ContactLog* log = nullptr;
  scene.build([&] {
    addZone(scene, "Zone", {0.0f, 0.0f}, {4.0f, 1.0f});
    RigidBody& probe = addBox(scene, "Probe", {0.0f, 3.0f}, {0.5f, 0.5f});
    probe.object().getComponent<BoxCollider>()->setTrigger(true);
    log = &probe.object().addComponent<ContactLog>();
  });
  scene.advance(120);
  EXPECT_EQ(log->lines(), (Lines{"triggerBegin Zone", "triggerEnd Zone"}));
}

enum class Removal { DisableCollider, DeactivateObject, DestroyObject };

TEST(PhysicsEvents, SwitchingOffDeactivatingOrDestroyingEndsContacts) {
  for (Removal how :
       {Removal::DisableCollider, Removal::DeactivateObject, Removal::DestroyObject}) {
    SCOPED_TRACE(static_cast<int>(how));
    Scene scene;
    RigidBody* box = nullptr;
    ContactLog *zoneLog = nullptr, *groundLog = nullptr;
    scene.build([&] {
      groundLog = &addGround(scene, "Ground", {0.0f, -0.5f}, {20.0f, 1.0f})
                       .object()
                       .addComponent<ContactLog>();
      zoneLog =
          &addZone(scene, "Zone", {0.0f, 1.0f}, {4.0f, 4.0f}).object().addComponent<ContactLog>();
      box = &addBox(scene, "Box", {0.0f, 0.5f}, {1.0f, 1.0f});
      box->setGravityScale(0.0f);  // stays in place while its collider is off
    });
    scene.advance(30);
    ASSERT_EQ(zoneLog->lines(), (Lines{"triggerBegin Box"}));
    ASSERT_EQ(groundLog->lines(), (Lines{"collisionBegin Box"}));

    switch (how) {
      case Removal::DisableCollider:
        box->object().getComponent<BoxCollider>()->setEnabled(false);
        break;
      case Removal::DeactivateObject:
        box->object().setActive(false);
        break;
      case Removal::DestroyObject:
        scene.destroy(box->object());
        break;
    }
    scene.advance(30);
    EXPECT_EQ(zoneLog->lines(), (Lines{"triggerBegin Box", "triggerEnd Box"}));
    EXPECT_EQ(groundLog->lines(), (Lines{"collisionBegin Box", "collisionEnd Box"}));
    if (how == Removal::DestroyObject) continue;

    // Back on inside the zone: the contacts begin again.
    if (how == Removal::DisableCollider)
      box->object().getComponent<BoxCollider>()->setEnabled(true);
    if (how == Removal::DeactivateObject) box->object().setActive(true);
    scene.advance(30);
    EXPECT_EQ(zoneLog->lines(), (Lines{"triggerBegin Box", "triggerEnd Box", "triggerBegin Box"}));
    EXPECT_EQ(groundLog->count("collisionBegin Box"), 2);
  }
}

// Contacts that end and begin again, all at once (shots landing, creatures taking off and coming
// down), reuse the entries of the pairs that ended: the table makes no new ones.
TEST(PhysicsEvents, PairsThatTouchAgainReuseTheEntriesOfThePairsThatEnded) {
  constexpr int kBoxes = 6;
  Scene scene;
  std::vector<RigidBody*> boxes;
  ContactLog* groundLog = nullptr;
  scene.build([&] {
    groundLog = &addGround(scene, "Ground", {0.0f, -0.5f}, {40.0f, 1.0f})
                     .object()
                     .addComponent<ContactLog>();
    for (int i = 0; i < kBoxes; ++i)
      boxes.push_back(&addBox(scene, "Box", {3.0f * float(i) - 8.0f, 0.5f}, {1.0f, 1.0f}));
  });
  scene.advance(30);
  ASSERT_EQ(groundLog->count("collisionBegin Box"), kBoxes);
  const int made = scene.physics().pairEntriesMade();
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    for (RigidBody* box : boxes) box->setPosition({box->position().x, 3.0f});
    scene.advance(20);  // all in the air
    ASSERT_EQ(groundLog->count("collisionEnd Box"), kBoxes * round);
    scene.advance(90);  // all down again
    ASSERT_EQ(groundLog->count("collisionBegin Box"), kBoxes * (round + 1));
    EXPECT_EQ(scene.physics().pairEntriesMade(), made);
  }
}

TEST(PhysicsEvents, AColliderMadeATriggerEndsItsCollisionAndBeginsATrigger) {
  // A crusher that stops being solid: what rests on it now falls through it.
  Scene scene;
  BoxCollider* ground = nullptr;
  RigidBody* box = nullptr;
  ContactLog* log = nullptr;
  scene.build([&] {
    ground = &addGround(scene, "Ground", {0.0f, -0.5f}, {20.0f, 1.0f});
    box = &addBox(scene, "Box", {0.0f, 0.5f}, {1.0f, 1.0f});
    log = &box->object().addComponent<ContactLog>();
  });
  scene.advance(60);
  ground->setTrigger(true);
  scene.advance(60);
  EXPECT_EQ(log->lines(), (Lines{"collisionBegin Ground", "collisionEnd Ground",
                                 "triggerBegin Ground", "triggerEnd Ground"}));
  EXPECT_LT(box->object().position().y, -1.0f);
}

TEST(PhysicsEvents, AContactEndedJustBeforeADestroyReachesTheOtherSideAtOnce) {
  // Switched off in one frame, destroyed later the same frame: the end event cannot wait for the
  // next step (the collider's memory goes at the end of the frame), so it arrives at the destroy.
  Scene scene;
  RigidBody* box = nullptr;
  ContactLog* zoneLog = nullptr;
  scene.build([&] {
    zoneLog =
        &addZone(scene, "Zone", {0.0f, 0.0f}, {4.0f, 4.0f}).object().addComponent<ContactLog>();
    box = &addBox(scene, "Box", {0.0f, 0.0f}, {1.0f, 1.0f});
    box->setGravityScale(0.0f);
  });
  scene.advance(3);
  ASSERT_EQ(zoneLog->lines(), (Lines{"triggerBegin Box"}));
  box->object().setActive(false);
  EXPECT_EQ(zoneLog->lines(), (Lines{"triggerBegin Box"}));  // queued for the next step
  scene.destroy(box->object());
  EXPECT_EQ(zoneLog->lines(), (Lines{"triggerBegin Box", "triggerEnd Box"}));
  scene.advance(3);
  EXPECT_EQ(zoneLog->lines(), (Lines{"triggerBegin Box", "triggerEnd Box"}));
}

TEST(PhysicsEvents, ACollisionCarriesBothCollidersTheNormalAndThePoints) {
  Scene scene;
  ContactLog* boxLog = nullptr;
  ContactLog* groundLog = nullptr;
  BoxCollider* ground = nullptr;
  scene.build([&] {
    ground = &addGround(scene, "Ground", {0.0f, -0.5f}, {20.0f, 1.0f});
    groundLog = &ground->object().addComponent<ContactLog>();
    RigidBody& box = addBox(scene, "Box", {2.0f, 3.0f}, {1.0f, 1.0f});
    boxLog = &box.object().addComponent<ContactLog>();
  });
  scene.advance(90);
  ASSERT_EQ(boxLog->collisions.size(), 1u);
  const Collision& fromBox = boxLog->collisions[0];
  EXPECT_EQ(fromBox.otherCollider, ground);
  EXPECT_EQ(&fromBox.ownCollider->object(), &boxLog->object());
  EXPECT_EQ(fromBox.otherRigidBody(), nullptr);  // the ground is static
  // The box is pushed up, the ground down.
  EXPECT_NEAR(fromBox.normal.y, 1.0f, 1e-4f);
  EXPECT_NEAR(groundLog->collisions[0].normal.y, -1.0f, 1e-4f);
  ASSERT_EQ(fromBox.pointCount, 2);
  for (const Vec2& p : fromBox.points) {
    EXPECT_NEAR(p.y, 0.0f, 0.03f);
    EXPECT_NEAR(std::abs(p.x - 2.0f), 0.5f, 0.03f);
  }
  // Falling 2.5 m: about 7 m/s of approach, seen as the ground moving up toward the box.
  EXPECT_NEAR(fromBox.relativeVelocity.y, std::sqrt(2.0 * 9.81 * 2.5), 0.3);
}

TEST(PhysicsEvents, AChildCollidersEventsReachItsObjectAndTheBodysObject) {
  Scene scene;
  ContactLog *bodyLog = nullptr, *armLog = nullptr;
  scene.build([&] {
    addZone(scene, "Zone", {0.0f, 0.0f}, {4.0f, 1.0f});
    SceneObject& player = scene.createObject("Player");
    player.setPosition({-5.0f, 0.0f, 0.0f});
    RigidBody& rb = player.addComponent<RigidBody>();
    rb.setGravityScale(0.0f);
    player.addComponent<BoxCollider>().setSize({0.2f, 0.2f});
    bodyLog = &player.addComponent<ContactLog>();
    SceneObject& arm = scene.createObject("Arm", &player);
    arm.setLocalPosition({1.0f, 0.0f, 0.0f});
    arm.addComponent<engine::CircleCollider>().setRadius(0.2f);
    armLog = &arm.addComponent<ContactLog>();
  });
  scene.advance(1);
  scene.find("Player")->getComponent<RigidBody>()->setVelocity({3.0f, 0.0f});
  // The arm (radius 0.2, one unit ahead) reaches the zone's edge at x = -2 after 0.6 s, the
  // body (half width 0.1) after 0.97 s.
  scene.advance(45);
  EXPECT_EQ(armLog->lines(), (Lines{"triggerBegin Zone"}));
  EXPECT_EQ(bodyLog->lines(), (Lines{"triggerBegin Zone"}));
  scene.advance(27);
  EXPECT_EQ(bodyLog->lines(), (Lines{"triggerBegin Zone", "triggerBegin Zone"}));
  EXPECT_EQ(armLog->lines(), (Lines{"triggerBegin Zone"}));
}

/// Hands out trouble from inside a contact hook.
class Troublemaker : public engine::Component {
 public:
  enum class Act { DestroyOther, DestroySelf, DisableOtherCollider, SpawnBody, Throw } act;
  int* calls = nullptr;  // outlives the zone, which may destroy itself
  void onTriggerBegin(Collider& other) override {
    ++*calls;
    switch (act) {
      case Act::DestroyOther:
        scene().destroy(other.object());
        break;
      case Act::DestroySelf:
        scene().destroy(object());
        break;
      case Act::DisableOtherCollider:
        other.setEnabled(false);
        break;
      case Act::SpawnBody: {
        SceneObject& o = scene().createObject("Spawned");
        o.setPosition({0.0f, 20.0f, 0.0f});
        o.addComponent<RigidBody>();
        o.addComponent<BoxCollider>();
        break;
      }
      case Act::Throw:
        throw std::runtime_error("boom");
    }
  }
};

TEST(PhysicsEvents, HandlersMayChangeTheWorldWhileEventsAreHandedOut) {
  test::expectError("Exception in Troublemaker on 'Zone': boom");

  using Act = Troublemaker::Act;
  for (Act act : {Act::DestroyOther, Act::DestroySelf, Act::DisableOtherCollider, Act::SpawnBody,
                  Act::Throw}) {
    SCOPED_TRACE(static_cast<int>(act));
    Scene scene;
    int calls = 0;
    engine::Ref<ContactLog> boxLogs[3];
    scene.build([&] {
      BoxCollider& zone = addZone(scene, "Zone", {0.0f, 0.0f}, {6.0f, 2.0f});
      Troublemaker& maker = zone.object().addComponent<Troublemaker>();
      maker.act = act;
      maker.calls = &calls;
      for (int i = 0; i < 3; ++i) {  // three boxes enter in the same step
        RigidBody& box =
            addBox(scene, "Box" + std::to_string(i), {-2.0f + 2.0f * i, 1.6f}, {0.5f, 0.5f});
        boxLogs[i] = box.object().addComponent<ContactLog>();
      }
    });
    scene.advance(30);
    const bool selfGone = act == Act::DestroySelf;
    EXPECT_EQ(calls, selfGone ? 1 : 3);
    for (const engine::Ref<ContactLog>& log : boxLogs) {
      if (!log) continue;
      // Each box heard of the zone once, and of its end when the zone or the box's collider
      // went away.
      EXPECT_EQ(log->count("triggerBegin Zone"), 1);
      const bool ended = selfGone || act == Act::DisableOtherCollider;
      EXPECT_EQ(log->count("triggerEnd Zone"), ended ? 1 : 0);
    }
    if (act == Act::Throw) {
      EXPECT_EQ(scene.log().lines().size(), 3u);
      EXPECT_EQ(scene.log().lines()[0].text, "Exception in Troublemaker on 'Zone': boom");
    }
  }
}

TEST(PhysicsEvents, SwitchedOffComponentsHearContactsInactiveObjectsDoNot) {
  FallThroughZone w;
  w.zoneLog->setEnabled(false);
  w.scene.advance(180);
  EXPECT_EQ(w.zoneLog->lines(), (Lines{"triggerBegin Box", "triggerEnd Box"}));

  FallThroughZone v;
  v.zone->object().setActive(false);
  v.scene.advance(180);
  EXPECT_TRUE(v.zoneLog->lines().empty());
  EXPECT_EQ(v.boxLog->lines(), (Lines{"collisionBegin Ground"}));
}

}  // namespace

namespace {

/// Switches off whatever collider enters its zone.
class Bouncer : public engine::Component {
 public:
  void onTriggerBegin(Collider& other) override { other.setEnabled(false); }
};

TEST(PhysicsEvents, TheHandlerOfTheOnlyPendingEventMayEndAContactThatIsHandedOutToo) {
  // The one event of the step is handed out, and its handler ends the contact at once: the end
  // must come in the same pass, to both sides, though no other event was waiting.
  Scene scene;
  ContactLog *zoneLog = nullptr, *boxLog = nullptr;
  scene.build([&] {
    BoxCollider& zone = addZone(scene, "Zone", {0.0f, 0.0f}, {4.0f, 1.0f});
    zone.object().addComponent<Bouncer>();
    zoneLog = &zone.object().addComponent<ContactLog>();
    boxLog = &addBox(scene, "Box", {0.0f, 1.2f}, {0.5f, 0.5f}).object().addComponent<ContactLog>();
  });
  scene.advance(30);
  EXPECT_EQ(boxLog->lines(), (Lines{"triggerBegin Zone", "triggerEnd Zone"}));
  EXPECT_EQ(zoneLog->lines(), (Lines{"triggerBegin Box", "triggerEnd Box"}));
  EXPECT_EQ(boxLog->timeOf("triggerEnd Zone"), boxLog->timeOf("triggerBegin Zone"));
}

// Contacts go only to components whose type takes them: a type that takes just one kind, or that
// takes them through a base class, hears exactly those; one with none beside them is skipped.
class BeginsOnly : public engine::Component {
 public:
  Lines heard;
  void onCollisionBegin(const Collision& c) override {
    heard.push_back(c.otherCollider->object().name());
  }
};
class InheritedLog : public ContactLog {};
class Deaf : public engine::Component {};

TEST(PhysicsEvents, ContactsReachTheTypesThatTakeThemDirectlyOrThroughABase) {
  FallThroughZone w;
  auto& begins = w.box->object().addComponent<BeginsOnly>();
  w.box->object().addComponent<Deaf>();
  auto& inherited = w.box->object().addComponent<InheritedLog>();
  w.scene.advance(180);
  EXPECT_EQ(begins.heard, (Lines{"Ground"}));
  EXPECT_EQ(inherited.lines(), w.boxLog->lines());
}

}  // namespace
