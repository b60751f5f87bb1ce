// The character's contacts through the real loop and real physics: what each zone does, the
// one-terminal-contact rule, water only from the air, lava, the elevator's underside, carriers,
// and the physics layers a death switches.

#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "support/character_fixture.h"
#include "world/ObjectMovil.h"
#include "world/TurtleController.h"

namespace {

using character_test::kLeft;
using character_test::World;
using engine::Vec2;
using engine::Vec3;

/// A trigger zone with `tag` around the character's current position, from the next step on.
engine::SceneObject& zoneAroundPlayer(World& w, const std::string& tag) {
  engine::SceneObject* zone = nullptr;
  w.scene().build([&] {
    zone = &w.scene().createObject(tag + "Zone");
    zone->setTag(tag);
    zone->setPosition(w.playerPos());
    auto& box = zone->addComponent<engine::BoxCollider>();
    box.setSize(Vec2(2.0f, 3.0f));
    box.setTrigger(true);
  });
  return *zone;
}

TEST(Contacts, AZoneTagSelectsWhatHappens) {
  struct Case {
    const char* tag;
    bool dies;              // playerDeath right after the contact
    bool controlsOff;       // PlayerMovement switched off
    const char* animState;  // the character's animation a frame later
  };
  for (Case c : {Case{"Enemie", true, true, "Death"}, Case{"Cliff", true, true, "OnCliff"},
                 Case{"WaterDrown", true, true, "Drown"}, Case{"Finish", false, false, "Idle"},
                 Case{"Untagged", false, false, "Idle"}}) {
    SCOPED_TRACE(c.tag);
    World w;
    w.step(3);
    zoneAroundPlayer(w, c.tag);
    w.step(2);
    EXPECT_EQ(w.state().playerDeath, c.dies);
    EXPECT_EQ(w.movement().enabled(), !c.controlsOff);
    EXPECT_EQ(w.follow().followPlayer, !c.dies);
    w.step();
    EXPECT_EQ(w.anim().currentState(), c.animState);
  }
}

TEST(Contacts, OnlyTheFirstTerminalContactOfASceneCounts) {
  World w;
  w.step(3);
  zoneAroundPlayer(w, "Cliff");
  w.step(2);
  ASSERT_TRUE(w.state().playerDeath);
  // The body falls through everything now; a creature or the finish meeting it changes nothing.
  zoneAroundPlayer(w, "Enemie");
  zoneAroundPlayer(w, "Finish");
  w.step(2);
  ASSERT_GT(w.stepUntil([&] { return w.handler().sceneFailedCalls() > 0; }, 300), 0);
  w.step(20);
  EXPECT_EQ(w.handler().sceneFailedCalls(), 1);
  EXPECT_EQ(w.handler().sceneCompletedCalls(), 0);
  EXPECT_NE(w.movement().finId1, -2);
  EXPECT_EQ(w.anim().currentState(), "OnCliff");
}

TEST(Contacts, TwoTerminalContactsInOneStepGiveOneEnding) {
  World w;
  w.step(3);
  zoneAroundPlayer(w, "Enemie");
  zoneAroundPlayer(w, "Finish");
  w.step(3);
  const bool died = w.state().playerDeath;
  const bool finished = w.movement().finId1 == -2;
  EXPECT_NE(died, finished);
}

TEST(Contacts, WaterCountsOnlyWhenEnteredFromTheAir) {
  World w;
  w.placePlayer("WestOfPuddle");
  w.step(3);
  w.steer(150.0f);  // runs right through the puddle on dry ground
  w.step(60);
  ASSERT_GT(w.playerPos().x, -3.0f);
  EXPECT_FALSE(w.state().playerDeath);
  EXPECT_TRUE(w.movement().enabled());

  w.up(0);
  w.step();
  w.placePlayer("PoolEdge");  // run off the ground into the pool
  w.step(3);
  w.steer(150.0f);
  ASSERT_GT(w.stepUntil([&] { return w.state().playerDeath; }, 120), 0);
  EXPECT_FALSE(w.movement().enabled());
  EXPECT_FALSE(w.rope().enabled());
  EXPECT_FALSE(w.follow().followPlayer);
  EXPECT_FALSE(w.component<engine::Collider>("Hand").enabled());
  EXPECT_FALSE(w.component<engine::ParticleEffect>("BarParticles").isPlaying());
  EXPECT_FALSE(w.component<engine::Animator>("EnergyBar").enabled());
  // Ordinary water only takes the controls: the scene ends once the drowning zone is reached.
  EXPECT_EQ(w.handler().sceneFailedCalls(), 0);
  ASSERT_GT(w.stepUntil([&] { return w.anim().currentState() == "Drown"; }, 120), 0);
}

TEST(Contacts, LavaKillsAtOnceAndTheSceneFailsThreeSecondsLater) {
  World w;
  w.placePlayer("LavaEdge");
  w.step(3);
  w.steer(150.0f);
  ASSERT_GT(w.stepUntil([&] { return w.state().playerDeath; }, 120), 0);
  const std::int64_t contact = w.frame();
  EXPECT_FALSE(w.component<engine::Collider>("Player").enabled());
  EXPECT_EQ(w.velocity(), Vec2(0.0f, 0.0f));
  ASSERT_GT(w.stepUntil([&] { return w.handler().sceneFailedCalls() == 1; }, 400), 0);
  EXPECT_EQ(w.frame() - contact, 180);
}

TEST(Contacts, TheElevatorsUndersideAndItsAncestorsStopBeingSolidWhenItKills) {
  World w;
  w.placePlayer("UnderElevator");
  w.step(3);
  ASSERT_TRUE(w.state().playerDeath);
  for (const char* name : {"Elevator", "Elevator_Bottom"})
    for (auto* c : w.object(name).getComponents<engine::Collider>())
      EXPECT_TRUE(c->isTrigger()) << name;
  // Other creatures keep their colliders as they are.
  EXPECT_TRUE(w.component<engine::Collider>("Creature").isTrigger());
  EXPECT_FALSE(w.component<engine::Collider>("GroundFar").isTrigger());
}

TEST(Contacts, TheCharacterRidesACarrierAndLeavesItAtDepthMinusOnePointThree) {
  World w;
  w.placePlayer("OnCarrier");
  w.player().setPosition(w.playerPos() + Vec3(0.0f, 0.0f, -4.0f));
  w.step(3);
  ASSERT_TRUE(w.state().onMovilObject);
  EXPECT_EQ(w.player().parent(), &w.object("CarrierDetector"));
  EXPECT_FLOAT_EQ(w.movement().speedWalk, 1.3f);
  EXPECT_FLOAT_EQ(w.movement().speedRun, 2.4f);

  // The carrier moves by position, as carriers do: the character goes along.
  const float before = w.playerPos().x;
  engine::SceneObject& carrier = w.object("Carrier");
  for (int i = 0; i < 60; ++i) {
    carrier.setPosition(carrier.position() + Vec3(1.0f / 60.0f, 0.0f, 0.0f));
    w.step();
  }
  EXPECT_NEAR(w.playerPos().x - before, 1.0f, 0.02f);

  // Walking off the carrier's end ends the ride.
  w.steer(150.0f);
  ASSERT_GT(w.stepUntil([&] { return !w.state().onMovilObject; }, 200), 0);
  EXPECT_EQ(w.player().parent(), nullptr);
  EXPECT_FLOAT_EQ(w.playerPos().z, -1.3f);
  EXPECT_FLOAT_EQ(w.movement().speedWalk, 2.6f);
  EXPECT_FLOAT_EQ(w.movement().speedRun, 4.8f);
}

TEST(Contacts, SteppingOnTheMasterTurtleStartsItsTrip) {
  World w;
  w.placePlayer("OnTurtle");
  w.step(3);
  EXPECT_TRUE(w.state().onMovilObject);
  // The turtle wakes and, 2.4 s after the character's arrival, sets off with it.
  auto& turtle = w.component<game::TurtleController>("MasterTurtle");
  EXPECT_FALSE(turtle.goingTurtle);
  const float x = w.object("MasterTurtle").position().x;
  w.step(142);
  EXPECT_FALSE(turtle.goingTurtle);
  ASSERT_GT(w.stepUntil([&] { return turtle.goingTurtle; }, 6), 0);
  w.step(10);
  EXPECT_GT(w.object("MasterTurtle").position().x, x);
}

TEST(Contacts, ADeathDropsTheCarriedObject) {
  World w;
  engine::SceneObject* trunk = nullptr;
  game::ObjectMovil* carried = nullptr;
  w.scene().build([&] {
    trunk = &w.scene().createObject("MO Trunk");
    trunk->setPosition(Vec3(-4.0f, 3.0f, 0.0f));
    trunk->addComponent<engine::RigidBody>().setGravityScale(0.0f);
    trunk->addComponent<engine::BoxCollider>();
    trunk->addComponent<engine::AudioSource>();
    carried = &trunk->addComponent<game::ObjectMovil>();
    carried->playerDrag = &w.drag();
    carried->playerState = &w.state();
    carried->isDragging = true;
  });
  w.drag().DragState(true);
  w.state().EnableCurrenObject(*trunk);
  w.step(3);
  zoneAroundPlayer(w, "Enemie");
  w.step(2);
  // The drop: the object falls at gravity scale 2 from depth -0.5, and nobody carries it.
  EXPECT_FALSE(carried->isDragging);
  EXPECT_FALSE(w.drag().isDragging);
  EXPECT_FLOAT_EQ(trunk->getComponent<engine::RigidBody>()->gravityScale(), 2.0f);
  EXPECT_FLOAT_EQ(trunk->position().z, -0.5f);
  EXPECT_LT(trunk->position().y, 3.0f);
}

TEST(Contacts, ACameraLimitZoneHoldsTheCameraWhileTheCharacterIsInside) {
  World w;
  w.placePlayer("InCameraLimit");
  w.step(3);
  w.steer(150.0f);
  ASSERT_GT(w.stepUntil([&] { return w.follow().playerOnLimit; }, 60), 0);
  const Vec3 held = w.camera().position();
  w.step(10);
  EXPECT_EQ(w.camera().position(), held);
  ASSERT_GT(w.stepUntil([&] { return !w.follow().playerOnLimit; }, 120), 0);
  w.step(10);
  EXPECT_GT(w.camera().position().x, held.x);
}

TEST(Contacts, ADeathSeparatesTheLayersAndTheNextSceneRejoinsOnlyNineAndTwelve) {
  World w;
  engine::Physics& physics = w.scene().physics();
  EXPECT_FALSE(physics.isLayerCollisionIgnored(9, 12));
  EXPECT_FALSE(physics.isLayerCollisionIgnored(9, 14));
  w.step(3);
  zoneAroundPlayer(w, "Enemie");
  w.step(2);
  ASSERT_TRUE(w.state().playerDeath);
  EXPECT_TRUE(physics.isLayerCollisionIgnored(9, 12));
  EXPECT_TRUE(physics.isLayerCollisionIgnored(9, 14));

  ASSERT_TRUE(w.scene().loadSceneNow("character_world"));
  EXPECT_FALSE(physics.isLayerCollisionIgnored(9, 12));
  EXPECT_TRUE(physics.isLayerCollisionIgnored(9, 14));
}

}  // namespace
