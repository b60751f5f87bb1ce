#include "app/Commands.h"

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <ostream>

#include "platform/AnimatorControllerFile.h"
#include "platform/Log.h"
#include "platform/ProjectSettingsFile.h"
#include "platform/Scene.h"
#include "platform/SceneDump.h"
#include "platform/SceneFile.h"

namespace app {

namespace fs = std::filesystem;
using engine::ProjectSettings;
using engine::Scene;
using engine::SceneFile;

namespace {

/// The settings of the first folder that has a project.json; defaults when none has.
bool projectSettings(const std::vector<std::string>& folders, ProjectSettings& out,
                     std::string& error) {
  for (const auto& folder : folders) {
    std::string path = folder + "/project.json";
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) return engine::loadProjectSettings(path, out, error);
  }
  return true;
}

std::unique_ptr<Scene> makeScene(const std::vector<std::string>& folders,
                                 const ProjectSettings& settings) {
  auto scene = std::make_unique<Scene>(settings);
  scene->setLoader(std::make_unique<SceneFile>(folders));
  return scene;
}

struct Tally {
  int items = 0;
  int errors = 0;
  std::ostream& out;
  void report(const std::string& error) {
    ++errors;
    out << error << "\n";
  }
};

void validateFolder(const std::string& folder, Tally& scenes, Tally& templates, Tally& animators) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    scenes.report(folder + ": no such folder");
    return;
  }
  ProjectSettings settings;
  std::string error;
  if (!projectSettings({folder}, settings, error)) scenes.report(error);
  SceneFile files({folder});

  for (const auto& name : files.animatorNames()) {
    ++animators.items;
    engine::AnimatorController controller;
    if (!engine::loadAnimatorController(files.animatorFile(name), name, controller, error))
      animators.report(error);
  }
  for (const auto& name : files.templateNames()) {
    // A template is checked the way scenes use it: as the one object of a scene.
    ++templates.items;
    auto loader = std::make_unique<SceneFile>(std::vector<std::string>{folder});
    loader->setSceneText("TemplateCheck", "{\"objects\": [{\"template\": \"" + name + "\"}]}");
    Scene scene(settings);
    scene.setLoader(std::move(loader));
    if (!scene.loadSceneNow("TemplateCheck")) templates.report(scene.lastLoadError());
  }
  for (const auto& name : files.sceneNames()) {
    ++scenes.items;
    auto scene = makeScene({folder}, settings);
    if (!scene->loadSceneNow(name)) scenes.report(scene->lastLoadError());
  }
}

std::string plural(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string defaultScenesFolder() {
  std::error_code ec;
  if (fs::is_directory("scenes", ec)) return "scenes";
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
      if (fs::is_regular_file(dir / "scenes" / "project.json", ec))
        return (dir / "scenes").string();
      if (dir == dir.root_path()) break;
    }
  }
  return "scenes";
}

int runValidate(const std::vector<std::string>& folders, std::ostream& out) {
  Tally scenes{0, 0, out}, templates{0, 0, out}, animators{0, 0, out};
  for (const auto& folder : folders) validateFolder(folder, scenes, templates, animators);
  int errors = scenes.errors + templates.errors + animators.errors;
  out << plural(scenes.items, "scene", "scenes") << ", "
      << plural(templates.items, "template", "templates") << ", "
      << plural(animators.items, "animation controller", "animation controllers") << ": "
      << (errors == 0 ? std::string("OK") : plural(errors, "error", "errors")) << "\n";
  return errors == 0 ? 0 : 1;
}

int runDump(const std::vector<std::string>& folders, const std::string& name, std::ostream& out,
            std::ostream& err) {
  ProjectSettings settings;
  std::string error;
  if (!projectSettings(folders, settings, error)) {
    err << error << "\n";
    return 1;
  }
  SceneFile files(folders);
  engine::Json doc;
  if (!engine::dumpSceneData(files, name, settings, doc, error)) {
    err << error << "\n";
    return 1;
  }
  out << engine::dumpText(doc);
  return 0;
}

int runHeadless(const std::vector<std::string>& folders, int frames, std::ostream& out,
                std::ostream& err) {
  ProjectSettings settings;
  std::string error;
  if (!projectSettings(folders, settings, error)) {
    err << error << "\n";
    return 1;
  }
  auto scene = makeScene(folders, settings);
  scene->log().addSink(engine::makeTerminalLogSink(isatty(STDERR_FILENO) != 0));
  if (!scene->loadSceneNow(kStartScene)) {
    err << "liana: cannot start: " << scene->lastLoadError() << "\n";
    return 1;
  }
  scene->advance(frames);
  out << "liana: the windowed front end is not built yet; ran " << frames << " headless frames of "
      << kStartScene << " ("
      << plural(static_cast<int>(scene->roots().size()), "root object", "root objects") << ")\n";
  return 0;
}

}  // namespace app
