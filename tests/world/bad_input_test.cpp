// World objects given data they cannot work with: the load is refused with the file, the JSON
// path of the field and what was expected, and nothing of the scene is built.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Scene.h"
#include "platform/data/SceneFile.h"
#include "support/ErrorCheck.h"

namespace {

struct Case {
  const char* what;
  const char* objects;  // the scene's objects
  const char* path;     // the JSON path the message names
};

TEST(WorldBadInput, UnworkableFieldsAreRefusedAtLoadWithTheirPath) {
  test::expectError("Cannot load scene 'Broken'");
  const Case cases[] = {
      {"a mover of no length",
       R"([{"name": "P", "components": {"PlatformController": {"horMovePlatform": true,
           "moveDistance": 0}}}])",
       "/objects/0/components/PlatformController/moveDistance"},
      {"a mover of negative length",
       R"([{"name": "P", "components": {"PlatformController": {"verMovePlatform": true,
           "moveDistance": -2}}}])",
       "/objects/0/components/PlatformController/moveDistance"},
      {"an elevator without its top stop",
       R"([{"id": "b", "name": "B"}, {"name": "E", "components": {"ElevatorController":
           {"bottomPos": "b"}}}])",
       "/objects/1/components/ElevatorController/topPos"},
      {"a lever without its elevator", R"([{"name": "L", "components": {"LeaverController": {}}}])",
       "/objects/0/components/LeaverController/elevatorController"},
      {"a turtle without a destination",
       R"([{"name": "MasterTurtle", "components": {"TurtleController": {"speed": 1}}}])",
       "/objects/0/components/TurtleController/rightPos"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Scene scene;
    auto loader = std::make_unique<engine::SceneFile>(std::vector<std::string>{});
    loader->setSceneText("Broken", std::string(R"({"objects": )") + c.objects + "}");
    scene.setLoader(std::move(loader));
    EXPECT_FALSE(scene.loadSceneNow("Broken"));
    const std::string& error = scene.lastLoadError();
    EXPECT_NE(error.find("Broken.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
    EXPECT_TRUE(scene.roots().empty());
  }
}

}  // namespace
