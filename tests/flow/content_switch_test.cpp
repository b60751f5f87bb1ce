// Content switching as the character walks through switch zones (real contacts), and the
// restore of each recorded layout after a failure.

#include <gtest/gtest.h>

#include <string>

#include "flow/GoalTrigger.h"
#include "flow/SceneObjectsState.h"
#include "flow_fixture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"

namespace {

using flow_test::Game;
using game::SpawnSceneState;

const char* const kSwitchA = "AtSwitchA";
const char* const kSwitchB = "AtSwitchB";
const char* const kSwitchC = "AtSwitchC";

/// Walks the character through a switch zone and back out to the start.
void pass(Game& g, const char* switchMarker) {
  g.placePlayer(switchMarker);
  g.step(3);
  g.placePlayer("Start");
  g.step(3);
}

bool active(Game& g, const char* name) {
  return g.object(name).activeSelf();
}

/// "cave": first group off, second on; "forest": the other way; "both": as the scene starts.
std::string layout(Game& g, const char* forest, const char* cave) {
  const bool f = active(g, forest);
  const bool c = active(g, cave);
  if (f && c) return "both";
  if (c) return "cave";
  if (f) return "forest";
  return "none";
}
std::string layoutA(Game& g) {
  return layout(g, "ForestA", "CaveA");
}
std::string layoutB(Game& g) {
  return layout(g, "ForestB", "CaveB");
}
std::string layoutC(Game& g) {
  return layout(g, "ForestC", "CaveC");
}
int sharedCount(Game& g) {
  return g.handler().contactOnSceneObjectState;
}
int ownCount(Game& g, const char* name) {
  return g.component<game::SceneObjectsState>(name).contactOnSceneObjectState;
}

TEST(ContentSwitch, NormalSwitchesShareOneAlternation) {
  Game g;
  ASSERT_TRUE(g.load("Scene_6"));
  g.step(3);
  ASSERT_EQ(layoutA(g), "both");

  pass(g, kSwitchA);
  EXPECT_EQ(layoutA(g), "cave");
  EXPECT_TRUE(g.log().contains("<color=blue><size=12><b>NORMAL ENABLE CAVE</b></size></color>"));
  pass(g, kSwitchA);
  EXPECT_EQ(layoutA(g), "forest");
  pass(g, kSwitchA);
  EXPECT_EQ(layoutA(g), "cave");
  EXPECT_EQ(sharedCount(g), 3);

  // The next pass through any normal switch gives the forest layout.
  pass(g, kSwitchB);
  EXPECT_EQ(layoutB(g), "forest");
  EXPECT_TRUE(g.log().contains("<color=blue><size=12><b>NORMAL ENABLE FOREST</b></size></color>"));
  EXPECT_EQ(sharedCount(g), 4);
  EXPECT_EQ(layoutA(g), "cave") << "a switch moves its own groups only";
  EXPECT_TRUE(active(g, "SharedAB")) << "listed in both groups of A: activation comes second";
}

TEST(ContentSwitch, AnIndividualSwitchAlternatesOnItsOwn) {
  Game g;
  ASSERT_TRUE(g.load("Scene_6"));
  g.step(3);

  pass(g, kSwitchC);
  EXPECT_EQ(layoutC(g), "cave");
  EXPECT_TRUE(
      g.log().contains("<color=blue><size=12><b>INDIVIDUAL ENABLE CAVE</b></size></color>"));
  EXPECT_EQ(ownCount(g, "SwitchC"), 1);
  EXPECT_EQ(sharedCount(g), 0);

  pass(g, kSwitchA);  // the shared count is still even: cave
  EXPECT_EQ(layoutA(g), "cave");
  pass(g, kSwitchC);  // its own count is odd: forest, whatever the shared count
  EXPECT_EQ(layoutC(g), "forest");
  EXPECT_TRUE(
      g.log().contains("<color=blue><size=12><b>INDIVIDUAL ENABLE FOREST</b></size></color>"));
  EXPECT_EQ(ownCount(g, "SwitchC"), 2);
  EXPECT_EQ(sharedCount(g), 1);
  EXPECT_EQ(ownCount(g, "SwitchA"), 0);
}

TEST(ContentSwitch, OnlyTheCharacterSwitches) {
  Game g;
  ASSERT_TRUE(g.load("Scene_6"));
  g.step(3);
  // An untagged body falling into the zone.
  g.scene().build([&] {
    engine::SceneObject& crate = g.scene().createObject("Crate");
    crate.setPosition(g.marker(kSwitchA) + engine::Vec3(0.0f, 4.0f, 0.0f));
    crate.addComponent<engine::RigidBody>();
    crate.addComponent<engine::BoxCollider>();
  });
  ASSERT_GT(g.stepUntil([&] { return g.object("Crate").position().y < 1.0f; }, 120), 0);
  g.step(3);
  EXPECT_EQ(layoutA(g), "both");
  EXPECT_EQ(sharedCount(g), 0);
}

struct RestoreCase {
  SpawnSceneState state;
  const char* a;  // layout of SwitchA's groups after the reload
  const char* c;  // layout of SwitchC's groups
  int shared;     // the scene handler's count
  int ownA;
  int ownC;
  const char* aAfterPass;  // SwitchA's layout after one more pass through it
};

void PrintTo(const RestoreCase& c, std::ostream* os) {
  *os << static_cast<int>(c.state);
}

class LayoutRestore : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(LayoutRestore, TheReloadSwitchesToTheLayoutOfTheLastCheckpoint) {
  const RestoreCase& c = GetParam();
  Game g;
  ASSERT_TRUE(g.load("Scene_6"));
  g.component<game::GoalTrigger>("GoalTrigger0").spawnSceneState = c.state;
  g.step(3);
  g.lightTrigger(0);
  g.step(100);
  g.handler().SceneFailed();
  ASSERT_GT(g.stepUntilLoads(2, 120), 0);
  ASSERT_EQ(g.loads.back().name, "Scene_6");
  ASSERT_EQ(g.gm().lastCPSceneState, c.state);

  EXPECT_EQ(layoutA(g), c.a);
  EXPECT_EQ(layoutC(g), c.c);
  EXPECT_EQ(layoutB(g), "both") << "only the tagged switches take part";
  EXPECT_EQ(sharedCount(g), c.shared);
  EXPECT_EQ(ownCount(g, "SwitchA"), c.ownA);
  EXPECT_EQ(ownCount(g, "SwitchC"), c.ownC);

  g.step(3);
  pass(g, kSwitchA);
  EXPECT_EQ(layoutA(g), c.aAfterPass);
}

// IND_FIRST and IND_SECOND switch the other tagged switch's first group off and leave its second
// group as the scene gives it (active).
INSTANTIATE_TEST_SUITE_P(
    Restores, LayoutRestore,
    ::testing::Values(RestoreCase{SpawnSceneState::NONE, "both", "both", 0, 0, 0, "cave"},
                      RestoreCase{SpawnSceneState::NORMAL_CAVE, "cave", "both", 1, 0, 0, "forest"},
                      RestoreCase{SpawnSceneState::NORMAL_FOREST, "forest", "both", 1, 0, 0,
                                  "forest"},
                      RestoreCase{SpawnSceneState::IND_FIRST, "cave", "cave", 0, 1, 0, "cave"},
                      RestoreCase{SpawnSceneState::IND_SECOND, "cave", "forest", 0, 0, 1, "cave"}),
    [](const auto& info) {
      return std::string(engine::EnumNames<SpawnSceneState>::info()
                             .byValue(static_cast<int>(info.param.state))
                             ->first);
    });

}  // namespace
