// Materials named by scene data come from scenes/materials/<Name>.json when such a file exists.

#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/data/SceneFile.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"

using namespace engine;

namespace {

const std::string kFolder = std::string(LIANA_SOURCE_DIR) + "/tests/scenes/materials_scenes";

// The name is pasted into the JSON unescaped, so it must not contain quotes or backslashes.
std::string sceneNaming(const std::string& material) {
  return R"({"objects": [{"name": "Rope", "components": {"LineRenderer": {"material": ")" +
         material + R"("}}}]})";
}

// The material library is global and shared by the tests of this process, so each test names a
// material of its own; a shared name could meet an entry left by another test.
TEST(MaterialFile, ANamedMaterialIsReadFromItsFile) {
  SceneFile files({kFolder});
  Scene scene;
  std::string error;
  ASSERT_TRUE(files.buildSceneText(sceneNaming("LoadedVine"), "t.json", scene, error)) << error;
  const Material* m = MaterialLibrary::global().find("LoadedVine");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->texture.name, "vine");
  EXPECT_EQ(m->textureScale, (Vec2{6.0f, 1.0f}));
  EXPECT_EQ(m->textureOffset, (Vec2{0.5f, 0.0f}));
  EXPECT_EQ(m->color, (Color{128, 255, 128, 255}));
}

TEST(MaterialFile, AMaterialWithoutAFileIsAPlainOne) {
  SceneFile files({kFolder});
  Scene scene;
  std::string error;
  // A missing material file is no error: the build still succeeds.
  ASSERT_TRUE(files.buildSceneText(sceneNaming("NoFileVine"), "t.json", scene, error)) << error;
  EXPECT_EQ(MaterialLibrary::global().get("NoFileVine").texture.name, "");
}

TEST(MaterialFile, ABrokenMaterialFileFailsTheLoadNamingTheFileAndKey) {
  SceneFile files({kFolder});
  Scene scene;
  std::string error;
  EXPECT_FALSE(files.buildSceneText(sceneNaming("BrokenVine"), "t.json", scene, error));
  // Searches for part of the message, so the folder may stand before it. The message gives the
  // file, then the path of the key inside it, then the reason.
  EXPECT_NE(error.find("materials/BrokenVine.json: /tiling: unknown key"), std::string::npos)
      << error;
}

}  // namespace
