#pragma once

// One run of the game: in a window (SDL video, sound, input and device) or headless (fixed
// 1/60 s frames, the headless sound and device, an off-screen picture only when one is asked
// for), optionally under a replay or recording one, with a report at the end.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/Replay.h"

namespace engine {
class Scene;
}

namespace app {

struct RunOptions {
  std::vector<std::string> folders;  ///< scene folders, searched in order
  std::string assetDir = "assets";
  std::string startScene = "Scene_Start";
  std::uint64_t seed = 1;
  /// Frames to run; none: headless 120, in a window until it is closed.
  std::optional<std::int64_t> frames;
  bool headless = true;
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  std::string screenshot;      ///< PNG of the last frame
  std::string screenshotsDir;  ///< a PNG every `every` frames
  int every = 0;
  /// A PNG of each scene loaded, `kSceneShotDelay` frames after its load, named
  /// "<sceneShotPrefix><scene>.png" in this folder.
  std::string sceneShotsDir;
  std::string sceneShotPrefix;
  std::string recordPath;
  const ReplayData* replay = nullptr;
  std::string reportPath;
  /// The trace holds the character's and the camera's positions every this many frames (0: at
  /// the end only).
  int traceEvery = 0;
  /// The stored settings file; empty: settings live in memory, starting from `initialPrefs`.
  std::string prefsPath;
  std::map<std::string, int> initialPrefs;
  std::string logPath;  ///< empty: no log file
  bool terminalLog = true;
  bool progress = true;  ///< a line a second of game time on stderr (headless)
  bool draw = false;     ///< headless: draw every frame (the benchmark)
  /// In a window: fixed 1/60 s frames (as under a replay or a recording, which always are).
  bool fixedFrames = false;
  /// Called before each frame with the number of the frame about to run (from 1): tests push
  /// SDL events there and look at the game.
  std::function<void(engine::Scene&, std::int64_t frame)> beforeFrame;
};

/// How a run ended.
struct RunResult {
  int status = 1;  ///< 0: ended as asked
  std::string endScene;
  std::int64_t frames = 0;
  double gameTime = 0.0;
  int deaths = 0;
  int restores = 0;
  int failedLoads = 0;  ///< scene loads that failed (the running scene stayed)
  std::vector<std::string> completions;
  /// Each completed scene in order: the scene, the game time of its completion and the deaths
  /// since the previous completion (the demo's line per scene of a run through several).
  struct SceneDone {
    std::string scene;
    double time = 0.0;
    int deaths = 0;
  };
  std::vector<SceneDone> scenesDone;
  std::vector<std::string> reasons;  ///< why the run did not end as asked
  /// A hash of the final state: every object's name and world placement, and the store.
  std::uint64_t stateHash = 0;
  double seconds = 0.0;  ///< wall time of the frames
  std::string outcome() const;
};

inline constexpr int kSceneShotDelay = 300;
/// The same for a scene without a character (a menu): one second, once it has faded in, since
/// a menu is often left sooner than a play scene.
inline constexpr int kMenuShotDelay = 60;

/// Runs the game. Messages that stop the run go to `err`.
RunResult runGame(const RunOptions& options, std::ostream& err);

/// Where the game keeps its data: $XDG_DATA_HOME/liana, or ~/.local/share/liana.
std::string userDataFolder();

}  // namespace app
