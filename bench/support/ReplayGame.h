#pragma once

// A benchmark's game: the scene the headless runner would make for a bundled replay (the game's
// project settings and scene files, the headless audio and device, a store holding the replay's
// settings, its seed, screen and input), loaded and ready to step.

#include <cstdint>
#include <memory>
#include <string>

#include "app/Replay.h"
#include "platform/core/Scene.h"

namespace bench {

/// The source folder (scenes/, replays/, assets/ are found below it).
const std::string& sourceRoot();

/// The game's project settings (scenes/project.json). A file that cannot be read is reported on
/// standard error and the defaults are returned, so the benchmark still runs.
engine::ProjectSettings projectSettings();

struct ReplayGame {
  app::ReplayData replay;
  std::unique_ptr<engine::Scene> scene;
  /// The replay's length in frames.
  std::int64_t frames = 0;

  /// Plays `replayFile` (absolute, or relative to the source folder) from its first scene.
  explicit ReplayGame(const std::string& replayFile);
  /// Starts in `sceneName` with no input, for `idleFrames` frames.
  ReplayGame(const std::string& sceneName, std::int64_t idleFrames);
  // The replay input reads `replay` where it is: the game stays in place.
  ReplayGame(const ReplayGame&) = delete;
  ReplayGame& operator=(const ReplayGame&) = delete;

 private:
  void start();
};

}  // namespace bench
