/*
 * Carries out the program's modes and returns the exit status of each. Validation loads the
 * contents of each folder and counts problems in three Tally objects, and the dump prints one
 * scene as JSON. Play, demo and benchmark each fill a RunOptions, pass it to runGame and print
 * from the RunResult. RunOptions holds a pointer to the caller's ReplayData, which therefore has
 * to live until runGame returns. Scene folders are searched in list order, while assets and
 * replays are found by path beside a scenes folder.
 */
#include "app/Commands.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <iomanip>

#include <filesystem>
#include <memory>
#include <ostream>
#include <set>

#include "app/BuildInfo.h"
#include "app/GameRun.h"
#include "app/Replay.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/data/AnimatorControllerFile.h"
#include "platform/data/ProjectSettingsFile.h"
#include "platform/data/SceneDump.h"
#include "platform/data/SceneFile.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/sdl/SdlTextureCache.h"
#include "platform/ui/UiImage.h"
#include "ropes/RopeLayout.h"

namespace app {

namespace fs = std::filesystem;
using engine::ProjectSettings;
using engine::Scene;
using engine::SceneFile;

namespace {

/// The settings of the first folder that has a project.json; defaults when none has.
bool projectSettings(const std::vector<std::string>& folders, ProjectSettings& out,
                     std::string& error) {
  // The first project.json decides even when it is broken: its error is returned and later folders
  // are not tried. When no folder has one, out stays as the caller made it.
  for (const auto& folder : folders) {
    std::string path = folder + "/project.json";
    // With an error code, a path that cannot be examined counts as having no file and does not
    // throw.
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) return engine::loadProjectSettings(path, out, error);
  }
  return true;
}

std::unique_ptr<Scene> makeScene(const std::vector<std::string>& folders,
                                 const ProjectSettings& settings) {
  // Each call gives a fresh scene with its own loader, so nothing loaded for one check carries
  // over into the next.
  auto scene = std::make_unique<Scene>(settings);
  scene->setLoader(std::make_unique<SceneFile>(folders));
  return scene;
}

// Counts what was checked and what was wrong, and prints errors as they come. The stream is a
// reference and must outlive the tally; the {0, 0, out} initialisers depend on the order of these
// members.
struct Tally {
  int items = 0;
  int errors = 0;
  std::ostream& out;
  /// One error a line: a file may have several.
  void report(const std::string& error) {
    std::size_t start = 0;
    // Empty lines are skipped: "a\n\nb" counts as two errors and an empty text as none. At the end
    // of the text start becomes size + 1, which ends the loop.
    while (start <= error.size()) {
      std::size_t end = error.find('\n', start);
      if (end == std::string::npos) end = error.size();
      if (end > start) {
        ++errors;
        out << error.substr(start, end - start) << "\n";
      }
      start = end + 1;
    }
  }
};

// The art a loaded scene draws, checked: every clip's curves find their object, and every sprite
// file the scene names can be read as an SVG or PNG picture (a sprite without a file is drawn
// flat on purpose, so only files that exist are read).
void validateArt(engine::Scene& scene, const std::string& where, const std::string& assetDir,
                 std::set<std::string>& checkedFiles, Tally& tally) {
  for (const std::string& e : engine::animatorBindingErrors(scene, where)) tally.report(e);
  std::vector<std::string> names;
  scene.forEachComponent([&](engine::Component& c) {
    if (auto* s = dynamic_cast<engine::SpriteRenderer*>(&c)) names.push_back(s->sprite.name);
    if (auto* i = dynamic_cast<engine::UiImage*>(&c)) names.push_back(i->sprite.name);
  });
  for (const std::string& name : names) {
    if (name.empty()) continue;
    const std::string file = engine::SdlTextureCache::spriteFile(assetDir, name);
    // insert fails for a file already seen, so a picture shared by many scenes is read once per
    // folder and a bad one is reported once, under the first user found.
    if (file.empty() || !checkedFiles.insert(file).second) continue;
    if (std::string why = engine::SdlTextureCache::checkFile(file); !why.empty())
      tally.report(file + ": the sprite \"" + name + "\" cannot be drawn: " + why + " (used in " +
                   where + ")");
  }
}

// Works on the path text alone: "game/scenes" gives "game/assets", and a bare "scenes", which has
// no parent, gives "assets".
std::string assetsFolderOf(const std::string& scenesFolder) {
  fs::path dir = fs::path(scenesFolder).parent_path();
  return (dir.empty() ? fs::path("assets") : dir / "assets").string();
}

// Checks one folder on its own, animation controllers first, then templates, then scenes. A
// failure is reported and the next item is still tried, so one pass lists the problems of the
// whole folder.
void validateFolder(const std::string& folder, Tally& scenes, Tally& templates, Tally& animators) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    // A missing folder counts as a scene error, so the run fails although no item was checked.
    scenes.report(folder + ": no such folder");
    return;
  }
  ProjectSettings settings;
  std::string error;
  // Broken settings are reported, and the checks go on with what settings then holds.
  if (!projectSettings({folder}, settings, error)) scenes.report(error);
  SceneFile files({folder});
  const std::string assetDir = assetsFolderOf(folder);
  // Shared by the templates and scenes below, so a picture used by both is checked once.
  std::set<std::string> checkedFiles;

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
    // The made-up scene exists only in this loader, and its name must match the one given to
    // loadSceneNow.
    loader->setSceneText("TemplateCheck", "{\"objects\": [{\"template\": \"" + name + "\"}]}");
    Scene scene(settings);
    scene.setLoader(std::move(loader));
    if (!scene.loadSceneNow("TemplateCheck"))
      templates.report(scene.lastLoadError());
    else
      validateArt(scene, "the template " + name, assetDir, checkedFiles, templates);
  }
  for (const auto& name : files.sceneNames()) {
    ++scenes.items;
    auto scene = makeScene({folder}, settings);
    if (!scene->loadSceneNow(name))
      scenes.report(scene->lastLoadError());
    else {
      // Art and rope layout are examined only after a successful load. The rope check is for
      // scenes alone; templates do not get it.
      validateArt(*scene, name, assetDir, checkedFiles, scenes);
      for (const std::string& e : game::ropeLayoutErrors(*scene, name)) scenes.report(e);
    }
  }
}

std::string plural(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string defaultScenesFolder() {
  // The game's own scenes beside the program come first, so that the game can be started from
  // any folder; ./scenes is the fallback for a program copied away from its checkout.
  std::error_code ec;
  // This link is Linux's path to the running program. If it cannot be read, the function falls
  // through to the relative "scenes".
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // Climbs from the program's folder: for /a/build/bin/liana it tries /a/build/bin/scenes,
    // /a/build/scenes, /a/scenes and /scenes, and takes the first that holds a project.json.
    for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
      if (fs::is_regular_file(dir / "scenes" / "project.json", ec))
        return (dir / "scenes").string();
      // The parent of the root is the root itself, so without this the loop would never end.
      if (dir == dir.root_path()) break;
    }
  }
  return "scenes";
}

int runValidate(const std::vector<std::string>& folders, std::ostream& out) {
  Tally scenes{0, 0, out}, templates{0, 0, out}, animators{0, 0, out};
  // Folders are validated one at a time and not layered: a scene cannot borrow a template from
  // another folder in the list. An empty list gives zero counts and OK.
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
  // Errors go to err and out is written only after success, so redirected output holds JSON or
  // nothing.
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

std::string defaultReplaysFolder(const std::string& scenesFolder) {
  fs::path dir = fs::path(scenesFolder).parent_path();
  return (dir.empty() ? fs::path("replays") : dir / "replays").string();
}

namespace {

std::string assetsFolder(const std::vector<std::string>& folders) {
  // Needs at least one folder. It uses the last one, so a folder put in front to supply scenes
  // does not move the search for pictures.
  fs::path dir = fs::path(folders.back()).parent_path();
  return (dir.empty() ? fs::path("assets") : dir / "assets").string();
}

/// A replay recorded by another build is still played: the game may have changed since, so it
/// may not end as it did.
void warnOfAnotherBuild(const std::string& path, const ReplayData& replay, std::ostream& err) {
  // A replay that names no build gives nothing to compare and gets no warning.
  if (replay.build.empty() || replay.build == buildName()) return;
  err << "liana: warning: " << path << " was recorded by build " << replay.build
      << ", this is build " << buildName() << "; playing it anyway\n";
}

void printResult(const RunResult& r, std::ostream& out) {
  out << "liana: " << r.frames << " frames, " << std::fixed << std::setprecision(1) << r.gameTime
      << " s of game time, ended in " << (r.endScene.empty() ? "no scene" : r.endScene) << ", "
      << plural(r.deaths, "death", "deaths") << ", "
      << plural(r.restores, "checkpoint restore", "checkpoint restores");
  for (const auto& c : r.completions) out << ", " << c;
  if (r.failedLoads > 0)
    out << ", " << plural(r.failedLoads, "failed scene load", "failed scene loads");
  out << ": " << r.outcome() << "\n" << std::defaultfloat;
  for (const auto& reason : r.reasons) out << "  " << reason << "\n";
}

}  // namespace

// Fills the options in layers: the replay's values first, then the command line's over them, so
// --scene or --seed can change one thing about a replay. That order must be kept.
int runPlay(const CommandLine& cl, const std::vector<std::string>& folders, std::ostream& out,
            std::ostream& err) {
  RunOptions o;
  o.folders = folders;
  o.assetDir = assetsFolder(folders);
  ReplayData replay;
  if (!cl.replay.empty()) {
    std::string error;
    if (!readReplay(cl.replay, replay, error)) {
      err << "liana: the replay cannot be read: " << error << "\n";
      return 2;
    }
    warnOfAnotherBuild(cl.replay, replay, err);
    // Only the address is stored, which is why replay is declared outside this block.
    o.replay = &replay;
    o.startScene = replay.scene;
    o.seed = replay.seed;
    o.width = replay.width;
    o.height = replay.height;
    o.initialPrefs = replay.prefs;
  }
  if (!cl.scene.empty()) o.startScene = cl.scene;
  if (cl.seed) o.seed = *cl.seed;
  // A replay keeps its recorded size unless --screen was given: one made at 2400x1080 is not
  // played at the 1280x720 default. Without a replay, the command line's size applies, default or
  // not.
  if (cl.screenGiven || cl.replay.empty()) {
    o.width = cl.screenWidth;
    o.height = cl.screenHeight;
  }
  if (cl.frames) o.frames = *cl.frames;
  o.headless = cl.headless;
  o.fullscreen = cl.fullscreen;
  o.screenshot = cl.screenshot;
  o.screenshotsDir = cl.screenshotsDir;
  o.every = cl.every;
  o.recordPath = cl.record;
  o.reportPath = cl.report;
  o.traceEvery = cl.traceEvery;
  // A replay runs on its own settings, in memory, so that it plays the same everywhere; every
  // other run keeps the player's settings file.
  if (!cl.prefs.empty())
    o.prefsPath = cl.prefs;
  else if (cl.replay.empty())
    o.prefsPath = userDataFolder() + "/prefs.json";
  o.logPath = userDataFolder() + "/liana.log";
  RunResult r = runGame(o, err);
  printResult(r, out);
  return r.status;
}

int runDemo(const std::string& replaysDir, const std::vector<std::string>& folders,
            const std::string& outDir, std::ostream& out, std::ostream& err) {
  std::vector<fs::path> files;
  std::error_code ec;
  // For a folder that cannot be opened, ec is set and the loop has no rounds; the test below then
  // reports it like an empty folder.
  for (const auto& entry : fs::directory_iterator(replaysDir, ec))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  if (ec || files.empty()) {
    err << "liana: no replays in " << replaysDir << "\n";
    return 1;
  }
  // Directory order is unspecified, so sorting keeps the order of play and of the table the same
  // from run to run.
  std::sort(files.begin(), files.end());
  // Holds copies of what the closing table needs, since each replay and result is gone at the end
  // of its round.
  struct Row {
    std::string replay, start, scene, outcome;
    int deaths;
    double time;
    std::vector<RunResult::SceneDone> scenes;
  };
  std::vector<Row> rows;
  int status = 0;
  for (const auto& file : files) {
    ReplayData replay;
    std::string error;
    if (!readReplay(file.string(), replay, error)) {
      err << "liana: the replay cannot be read: " << error << "\n";
      // An unreadable replay still gets a row and the others are played, but the demo's status is
      // 1 from here on.
      rows.push_back({file.stem().string(), "-", "-", "unreadable", 0, 0.0, {}});
      status = 1;
      continue;
    }
    out << "liana: playing " << file.filename().string()
        << (replay.description.empty() ? "" : " (" + replay.description + ")") << "\n"
        << std::flush;
    RunOptions o;
    o.folders = folders;
    o.assetDir = assetsFolder(folders);
    o.replay = &replay;
    o.startScene = replay.scene;
    o.seed = replay.seed;
    o.width = replay.width;
    o.height = replay.height;
    o.initialPrefs = replay.prefs;
    o.sceneShotsDir = outDir;
    // The replay's name starts each picture's name, because all replays write into the same
    // folder.
    o.sceneShotPrefix = file.stem().string() + "-";
    o.screenshot = outDir + "/" + file.stem().string() + "-end.png";  // how the replay ends
    o.terminalLog = false;
    o.progress = false;
    o.reportPath = outDir + "/" + file.stem().string() + "-report.json";
    RunResult r = runGame(o, err);
    std::string outcome = r.status == 0 ? "completed as expected" : "NOT as expected";
    for (const auto& reason : r.reasons)
      err << "  " << file.filename().string() << ": " << reason << "\n";
    rows.push_back({file.stem().string(), replay.scene, r.endScene, outcome, r.deaths, r.gameTime,
                    r.scenesDone});
    if (r.status != 0) status = 1;
  }
  // setw holds for one item only, so it is repeated for each column. A longer name is not cut; it
  // pushes the rest of its row to the right.
  out << "\n"
      << std::left << std::setw(14) << "replay" << std::setw(12) << "start" << std::setw(12)
      << "end scene" << std::setw(24) << "outcome" << std::setw(8) << "deaths"
      << "game time\n";
  for (const auto& row : rows)
    out << std::left << std::setw(14) << row.replay << std::setw(12) << row.start << std::setw(12)
        << row.scene << std::setw(24) << row.outcome << std::setw(8) << row.deaths << std::fixed
        << std::setprecision(1) << row.time << " s\n"
        << std::defaultfloat;
  // A replay through several scenes (a whole run) gets a line for each scene it completed.
  for (const auto& row : rows) {
    // With fewer than two completed scenes, the table row already tells the whole story.
    if (row.scenes.size() < 2) continue;
    out << row.replay << ":";
    const char* sep = " ";
    for (const auto& done : row.scenes) {
      out << sep << done.scene << " completed at " << std::fixed << std::setprecision(1)
          << done.time << " s (" << done.deaths << (done.deaths == 1 ? " death)" : " deaths)")
          << std::defaultfloat;
      sep = ", ";
    }
    out << "\n";
  }
  out << "pictures and reports in " << outDir << "/\n";
  return status;
}

int runBenchmark(const CommandLine& cl, const std::vector<std::string>& folders,
                 const std::string& replaysDir, std::ostream& out, std::ostream& err) {
  // The benchmark is tied to this one replay; the "Scene_1" in the printed text is fixed wording
  // and not read from the file.
  std::string path = replaysDir + "/scene_1.json";
  ReplayData replay;
  std::string error;
  if (!readReplay(path, replay, error)) {
    err << "liana: the replay cannot be read: " << error << "\n";
    return 2;
  }
  RunOptions o;
  o.folders = folders;
  o.assetDir = assetsFolder(folders);
  o.replay = &replay;
  o.startScene = replay.scene;
  o.seed = replay.seed;
  o.initialPrefs = replay.prefs;
  o.terminalLog = false;
  o.progress = false;
  if (cl.frames) o.frames = *cl.frames;

  // Both runs share replay, seed, settings and frame count and differ in drawing and picture size,
  // so comparing their times shows what drawing costs. The size from the command line is set after
  // this run and affects the second alone.
  RunResult plain = runGame(o, err);
  o.draw = true;
  o.width = cl.screenWidth;
  o.height = cl.screenHeight;
  RunResult drawn = runGame(o, err);
  rusage usage{};
  // Read after both runs, so the peak covers the whole process, drawing included. Linux gives
  // ru_maxrss in kilobytes, hence the division by 1024 for MB.
  getrusage(RUSAGE_SELF, &usage);

  // A run that took no measurable time gives 0, and the max with 1e-9 below then avoids dividing
  // by zero. At 500 frames a second the time printed is 2.000 ms.
  auto fps = [](const RunResult& r) { return r.seconds > 0 ? r.frames / r.seconds : 0.0; };
  out << std::fixed << std::setprecision(1);
  out << "Scene_1 under " << path << ": " << plain.frames << " frames, ended in " << plain.endScene
      << " (" << plain.outcome() << ")\n";
  out << "  without drawing: " << fps(plain) << " frames a second (" << std::setprecision(3)
      << 1000.0 / std::max(fps(plain), 1e-9) << " ms a frame)\n";
  out << "  with drawing at " << o.width << "x" << o.height << ": " << std::setprecision(3)
      << 1000.0 / std::max(fps(drawn), 1e-9) << " ms a frame (" << std::setprecision(1)
      << fps(drawn) << " frames a second)\n";
  out << "  peak resident memory: " << usage.ru_maxrss / 1024.0 << " MB\n" << std::defaultfloat;
  // Speed does not affect the status; both runs must have ended with status 0.
  return plain.status == 0 && drawn.status == 0 ? 0 : 1;
}

}  // namespace app
