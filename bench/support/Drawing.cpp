/*
 * Finds play scenes by matching file names on disk and builds the two objects a drawing benchmark
 * works on, a window and a loaded scene. The functions share no state and do not call each other.
 * The caller has to give window and scene the same size, since neither checks the other.
 */
#include "Drawing.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <vector>

#include "ReplayGame.h"
#include "platform/data/ProjectSettingsFile.h"
#include "platform/data/SceneFile.h"
#include "platform/input/Input.h"

namespace bench {

std::vector<std::int64_t> playSceneNumbers() {
  static const std::regex playScene("Scene_([1-9][0-9]*)\\.json");
  std::vector<std::int64_t> numbers;
  for (const auto& entry : std::filesystem::directory_iterator(sourceRoot() + "/scenes")) {
    const std::string file = entry.path().filename().string();
    std::smatch m;
    // The whole name has to match: Scene_12.json gives 12, while Scene_0.json, Scene_07.json and
    // Scene_3.json.bak are passed over.
    if (std::regex_match(file, m, playScene)) numbers.push_back(std::stoll(m[1]));
  }
  // A directory is listed in no fixed order. Sorting the numbers rather than the names puts 2
  // before 10.
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

std::unique_ptr<engine::SdlVideo> openOffscreenVideo(int width, int height) {
  // SDL reads this variable when its video starts, so it is set before open().
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::string error;
  engine::VideoOptions options;
  options.width = width;
  options.height = height;
  options.offscreen = true;
  auto video = engine::SdlVideo::open(options, error);
  if (!video) {
    std::fprintf(stderr, "no off-screen video: %s\n", error.c_str());
    std::exit(1);
  }
  return video;
}

std::unique_ptr<engine::Scene> loadShippedScene(const std::string& name, int width, int height) {
  const std::string& root = sourceRoot();
  engine::ProjectSettings settings;
  std::string error;
  if (!engine::loadProjectSettings(root + "/scenes/project.json", settings, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
  auto scene = std::make_unique<engine::Scene>(settings);
  scene->setLoader(std::make_unique<engine::SceneFile>(std::vector<std::string>{root + "/scenes"}));
  scene->input().setScreenSize(width, height);
  if (!scene->loadSceneNow(name)) {
    std::fprintf(stderr, "%s\n", scene->lastLoadError().c_str());
    std::exit(1);
  }
  return scene;
}

}  // namespace bench
