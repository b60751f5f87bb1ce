#pragma once

// What the scene loader must do with any text given as a scene: fail with a message, or load,
// dump, load again from its dump and dump the same, then run two frames. Shared by the fuzz
// target and the test that replays the fuzzer's past findings (fuzz/regressions/).
//
// Templates, controllers and the project settings come from the test fixtures (test-only
// components of every value kind, tests/platform/data_probes.h) and from the shipped scenes/.

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Scene.h"
#include "platform/data/ProjectSettingsFile.h"
#include "platform/data/SceneDump.h"
#include "platform/data/SceneFile.h"
#include "platform/data_probes.h"

namespace fuzz {

inline const std::string kFixtures = std::string(LIANA_SOURCE_DIR) + "/tests/scenes/data_scenes";
inline const std::string kScenes = std::string(LIANA_SOURCE_DIR) + "/scenes";

inline const engine::ProjectSettings& fixtureSettings() {
  static const engine::ProjectSettings s = [] {
    engine::ProjectSettings p;
    std::string error;
    if (!engine::loadProjectSettings(kFixtures + "/project.json", p, error)) __builtin_trap();
    return p;
  }();
  return s;
}

/// Empty when the loader handled `text` as it must; otherwise what went wrong. (Crashes,
/// hangs and sanitizer reports show themselves.)
inline std::string checkSceneText(std::string_view text) {
  engine::SceneFile files({kFixtures, kScenes});
  files.setSceneText("Fuzz", std::string(text));

  engine::Json first;
  std::string error;
  if (!engine::dumpSceneData(files, "Fuzz", fixtureSettings(), first, error))
    return error.empty() ? "a failed load gave no message" : "";
  files.setSceneText("Dumped", engine::dumpText(first));
  engine::Json second;
  if (!engine::dumpSceneData(files, "Dumped", fixtureSettings(), second, error))
    return "the dump of a loaded scene does not load: " + error;
  if (engine::dumpText(second) != engine::dumpText(first))
    return "the dump of the dump differs from the dump";

  // A loaded scene also runs: its creation hooks and a couple of frames.
  engine::Scene scene(fixtureSettings());
  scene.setLoader(std::make_unique<engine::SceneFile>(files));
  if (!scene.loadSceneNow("Fuzz"))
    return "loads for the dump but not for play: " + scene.lastLoadError();
  scene.advance(2);
  return "";
}

}  // namespace fuzz
