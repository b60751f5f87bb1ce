/*
 * Both constructors fill `replay` and `frames` and then call start(), which builds the scene from
 * `replay` alone. The idle constructor sets just the scene name and leaves the other replay fields
 * at their defaults. Errors are printed and not thrown, so `scene` exists even after a failed load
 * and a caller has to check whether a scene is active.
 */
#include "ReplayGame.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/core/Random.h"
#include "platform/data/ProjectSettingsFile.h"
#include "platform/data/SceneFile.h"
#include "platform/device/Device.h"
#include "platform/device/Store.h"

namespace bench {

const std::string& sourceRoot() {
  static const std::string root = LIANA_SOURCE_DIR;
  return root;
}

engine::ProjectSettings projectSettings() {
  engine::ProjectSettings settings;
  std::string error;
  if (!engine::loadProjectSettings(sourceRoot() + "/scenes/project.json", settings, error))
    std::fprintf(stderr, "%s\n", error.c_str());
  return settings;
}

ReplayGame::ReplayGame(const std::string& replayFile) {
  std::string error;
  const std::string path = std::filesystem::path(replayFile).is_absolute()
                               ? replayFile
                               : sourceRoot() + "/" + replayFile;
  // After a failed read start() still runs, with whatever `replay` holds by then.
  if (!app::readReplay(path, replay, error)) std::fprintf(stderr, "%s\n", error.c_str());
  frames = replay.frames;
  start();
}

ReplayGame::ReplayGame(const std::string& sceneName, std::int64_t idleFrames) {
  replay.scene = sceneName;
  frames = idleFrames;
  start();
}

void ReplayGame::start() {
  const std::string& root = sourceRoot();
  scene = std::make_unique<engine::Scene>(projectSettings());
  scene->setLoader(std::make_unique<engine::SceneFile>(std::vector<std::string>{root + "/scenes"}));
  scene->setRunSeed(replay.seed);
  auto store = engine::makeMemoryStore();
  // The settings are written while the store is still owned here; the next line moves it into the
  // scene.
  for (const auto& [k, v] : replay.prefs) store->setInt(k, v);
  scene->setStore(std::move(store));
  scene->setAudio(engine::makeHeadlessAudio(scene->log(), root + "/assets"));
  scene->setDevice(engine::makeHeadlessDevice(scene->log()));
  scene->input().setScreenSize(replay.width, replay.height);
  scene->input().setSource(std::make_unique<app::ReplayInput>(replay, scene->input()));
  // The load comes last so that seed, store, audio, device and input are in place for the objects
  // it creates.
  if (!scene->loadSceneNow(replay.scene))
    std::fprintf(stderr, "%s: %s\n", replay.scene.c_str(), scene->lastLoadError().c_str());
}

}  // namespace bench
