// Saving edits back into the shipped scene files: for every scene, an edit of every object the
// scene file can name, saved to a copy, loads to the scene as edited; with no edits, the saved
// file is the file as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/JsonFile.h"
#include "platform/data/ProjectSettingsFile.h"
#include "platform/data/SceneDump.h"
#include "platform/data/SceneFile.h"
#include "platform/inspect/Inspector.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

std::string readText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Saved {
  Json edited;  // the scene as edited, before any hook ran
  Inspector::SaveResult result;
};

/// Builds scene `name` as its files say (no hook runs in between), moves every object by `nudge`
/// through the inspector, and saves the edits to `to`.
Saved editAndSave(SceneFile& files, const ProjectSettings& settings, const std::string& name,
                  Vec3 nudge, const std::string& to) {
  Saved saved;
  Scene scene(settings);
  Inspector inspector(scene, files);
  inspector.setSceneFile(files.sceneFile(name));
  scene.build([&] {
    std::string error;
    ASSERT_TRUE(files.buildScene(name, scene, error)) << error;
    if (nudge != Vec3{}) {
      for (const auto& row : inspector.tree())
        inspector.setPosition(*row.object, row.object->localPosition() + nudge);
    }
    saved.result = inspector.save(to);
    // What has no place in the file stays as loaded.
    for (const auto& p : saved.result.problems)
      if (SceneObject* o = p.edit.object.get()) o->setLocalPosition(o->localPosition() - nudge);
    saved.edited = dumpScene(scene);
  });
  return saved;
}

}  // namespace

TEST(SceneSave, EveryShippedSceneSavedWithAnEditOnEveryObjectLoadsAsEdited) {
  ProjectSettings settings;
  std::string error;
  ASSERT_TRUE(loadProjectSettings("scenes/project.json", settings, error)) << error;
  const fs::path dir = fs::path(LIANA_BINARY_DIR) / "scene_save_test";
  fs::remove_all(dir);
  fs::create_directories(dir);
  SceneFile files({"scenes"});
  SceneFile saved({dir.string(), "scenes"});
  ASSERT_FALSE(files.sceneNames().empty());
  for (const std::string& name : files.sceneNames()) {
    SCOPED_TRACE(name);
    const std::string copy = (dir / (name + ".json")).string();

    Saved plain = editAndSave(files, settings, name, {}, copy);
    ASSERT_TRUE(plain.result.ok) << plain.result.message;
    EXPECT_EQ(readText(copy), readText(files.sceneFile(name))) << "nothing edited, nothing moved";

    Saved moved = editAndSave(files, settings, name, {0.25f, -0.5f, 0.0f}, copy);
    ASSERT_TRUE(moved.result.ok) << moved.result.message;
    EXPECT_GT(moved.result.written, 0);
    for (const auto& p : moved.result.problems)
      EXPECT_NE(p.message.find("same name"), std::string::npos) << p.message;
    Json reloaded;
    ASSERT_TRUE(dumpSceneData(saved, name, settings, reloaded, error)) << error;
    EXPECT_EQ(dumpText(reloaded), dumpText(moved.edited));
  }
}
