// Plants given data they cannot work with: a plant without its sight line, shot template or
// character is refused at load with the JSON path of the field; one whose sight line is gone at
// run time says so once and stays still.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/SceneFile.h"
#include "player/PlayerState.h"
#include "support/ErrorCheck.h"
#include "support/Harness.h"

namespace {

TEST(PlantBadInput, APlantMissingWhatItNeedsIsRefusedAtLoad) {
  test::expectError("Cannot load scene 'Broken'");
  // Each field with a value that works: a marker object or an existing template.
  const std::vector<std::pair<std::string, std::string>> fields = {
      {"player", "m"},
      {"projectile", "PlantProjectile"},
      {"muzzleParticle", "PlantShotMuzzle"},
      {"spawnPosition", "m"},
      {"startSight", "m"},
      {"endSight", "m"}};
  for (const auto& [missing, unused] : fields) {
    SCOPED_TRACE(missing);
    std::string given;
    for (const auto& [field, value] : fields) {
      if (field == missing) continue;
      if (!given.empty()) given += ", ";
      given += "\"" + field + "\": \"" + value + "\"";
    }
    engine::Scene scene;
    auto loader = std::make_unique<engine::SceneFile>(std::vector<std::string>{"scenes"});
    loader->setSceneText("Broken", R"({"objects": [{"id": "m", "name": "M"}, {"name": "Plant",
        "tag": "PlantEnemie", "components": {"PlantController": {)" +
                                       given + "}}}]}");
    scene.setLoader(std::move(loader));
    EXPECT_FALSE(scene.loadSceneNow("Broken"));
    const std::string& error = scene.lastLoadError();
    EXPECT_NE(error.find("/objects/1/components/PlantController/" + missing), std::string::npos)
        << error;
    EXPECT_TRUE(scene.roots().empty());
  }
}

TEST(PlantBadInput, APlantWhoseSightLineIsGoneWarnsOnceAndStaysStill) {
  test::Setup setup;
  setup.folders = {"tests/scenes/creatures", "scenes"};
  test::Harness w(setup, "plant_world");
  w.scene().destroy(w.object("PlantRight/SightStart"));
  w.scene().destroy(w.object("PlantRight/SightEnd"));
  w.object("Player").setPosition(engine::Vec3(5.0f, 0.91f, -1.3f));
  w.step(60 * 8);
  EXPECT_EQ(w.countRoots("PlantProjectile"), 0);
  const std::string state = w.object("PlantRight").getComponent<engine::Animator>()->currentState();
  EXPECT_NE(state, "AttackLow");
  EXPECT_NE(state, "AttackHigh");
  EXPECT_FALSE(w.object("Player").getComponent<game::PlayerState>()->playerDeath);
  int warnings = 0;
  for (const engine::Log::Line& line : w.log().lines())
    if (line.level == engine::Log::Level::Warning &&
        line.text.find("PlantRight") != std::string::npos)
      ++warnings;
  EXPECT_EQ(warnings, 1);
}

}  // namespace
