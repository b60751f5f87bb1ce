// Fuzzes the scene loader with arbitrary scene text. Templates, controllers and the project
// settings come from the test fixtures (test-only components of every value kind) and from the
// shipped scenes/. A scene that loads must dump, load again from its dump, and dump the same.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Scene.h"
#include "platform/data/ProjectSettingsFile.h"
#include "platform/data/SceneDump.h"
#include "platform/data/SceneFile.h"
#include "platform/data_probes.h"

namespace {

const std::string kFixtures = std::string(LIANA_SOURCE_DIR) + "/tests/scenes/data_scenes";
const std::string kScenes = std::string(LIANA_SOURCE_DIR) + "/scenes";

const engine::ProjectSettings& settings() {
  static const engine::ProjectSettings s = [] {
    engine::ProjectSettings p;
    std::string error;
    if (!engine::loadProjectSettings(kFixtures + "/project.json", p, error)) __builtin_trap();
    return p;
  }();
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::SceneFile files({kFixtures, kScenes});
  files.setSceneText("Fuzz", std::string(reinterpret_cast<const char*>(data), size));

  engine::Json first;
  std::string error;
  if (!engine::dumpSceneData(files, "Fuzz", settings(), first, error)) {
    if (error.empty()) __builtin_trap();  // a failed load always says why
    return 0;
  }
  files.setSceneText("Dumped", engine::dumpText(first));
  engine::Json second;
  if (!engine::dumpSceneData(files, "Dumped", settings(), second, error)) __builtin_trap();
  if (engine::dumpText(second) != engine::dumpText(first)) __builtin_trap();

  // A loaded scene also runs: its creation hooks and a couple of frames.
  engine::Scene scene(settings());
  scene.setLoader(std::make_unique<engine::SceneFile>(files));
  if (!scene.loadSceneNow("Fuzz")) __builtin_trap();
  scene.advance(2);
  return 0;
}
