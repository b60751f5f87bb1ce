#include "app/GameRun.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <memory>
#include <ostream>
#include <sstream>
#include <thread>
#include <variant>

#include "app/AppDialog.h"
#include "app/BuildInfo.h"
#include "app/InterfacePainter.h"
#include "app/RunReport.h"
#include "app/TraceExpect.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/data/ProjectSettingsFile.h"
#include "platform/data/SceneFile.h"
#include "platform/device/Device.h"
#include "platform/device/Store.h"
#include "platform/inspect/Inspector.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlDevice.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlInspector.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlVideo.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiFocus.h"

namespace app {

namespace fs = std::filesystem;
using engine::InputEvent;
using engine::Key;
using Clock = std::chrono::steady_clock;

namespace {

constexpr float kFixedFrame = 1.0f / 60.0f;
constexpr std::int64_t kDefaultHeadlessFrames = 120;
/// The longest frame the windowed loop lets the game see (a stall, a debugger stop).
constexpr float kMaxWindowFrame = 0.25f;
constexpr double kMinFrameSeconds = 1.0 / 240.0;
constexpr const char* kPauseCall = "CanvasPauseManager.ButtonPause";
constexpr const char* kMainMenu = "Scene_Main";
constexpr const char* kSceneSelection = "Scene_Menu";
/// The call a scene-selection button makes to start its scene.
constexpr const char* kSceneButtonCall = "MenuController.GoToSceneFromScenesButtons";

std::string joinNames(const std::vector<std::string>& names) {
  if (names.empty()) return "none";
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

/// The SDL source of a window. Under a replay it still drains SDL's queue (closing, resizing)
/// but hands on only the replay's input.
class WindowInput : public engine::InputSource {
 public:
  explicit WindowInput(std::unique_ptr<engine::InputSource> replay) : replay_(std::move(replay)) {}
  engine::SdlInput& sdl() { return sdl_; }

  void poll(std::int64_t frame, std::vector<InputEvent>& out) override {
    std::vector<InputEvent> own;
    sdl_.poll(frame, own);
    if (replay_) {
      replay_->poll(frame, out);
      return;
    }
    out.insert(out.end(), own.begin(), own.end());
  }

 private:
  engine::SdlInput sdl_;
  std::unique_ptr<engine::InputSource> replay_;
};

std::uint64_t fnv(std::uint64_t h, const void* data, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

std::uint64_t hashObject(std::uint64_t h, const engine::SceneObject& o) {
  h = fnv(h, o.name().data(), o.name().size());
  bool active = o.activeSelf();
  h = fnv(h, &active, sizeof active);
  engine::Vec3 p = o.position();
  float r = o.rotation();
  h = fnv(h, &p, sizeof p);
  h = fnv(h, &r, sizeof r);
  for (const engine::SceneObject* c : o.children()) h = hashObject(h, *c);
  return h;
}

bool ensureParent(const std::string& path) {
  fs::path parent = fs::path(path).parent_path();
  if (parent.empty()) return true;
  std::error_code ec;
  fs::create_directories(parent, ec);
  return !ec;
}

class GameRun {
 public:
  GameRun(const RunOptions& options, std::ostream& err) : opt_(options), err_(err) {}

  RunResult run() {
    if (!setUp()) {
      result_.reasons.push_back("the game could not start");
      result_.status = 1;
      return result_;
    }
    auto start = Clock::now();
    if (window_)
      runWindow();
    else
      runHeadless();
    result_.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    finish();
    return result_;
  }

 private:
  // ---- setting up ----
  bool setUp() {
    engine::ProjectSettings settings;
    std::string error;
    for (const auto& folder : opt_.folders) {
      std::error_code ec;
      if (!fs::is_regular_file(folder + "/project.json", ec)) continue;
      if (!engine::loadProjectSettings(folder + "/project.json", settings, error)) {
        err_ << "liana: " << error << "\n";
        return false;
      }
      break;
    }
    scene_ = std::make_unique<engine::Scene>(settings);
    auto files = std::make_unique<engine::SceneFile>(opt_.folders);
    // The level designer's inspector lives in the window only (never headless); it must be there
    // before the first load to know where the objects are written.
    if (!opt_.headless)
      inspector_ = std::make_unique<engine::Inspector>(*scene_, *files, opt_.assetDir);
    scene_->setLoader(std::move(files));
    scene_->setRunSeed(opt_.seed);
    setUpLog();
    report_.attach(*scene_);
    report_.setPositionsEvery(opt_.traceEvery);
    setUpStore();
    if (!opt_.headless && !openWindow()) return false;
    if (opt_.headless) setUpHeadless();
    installInput();
    if (window_) syncScreenSize();
    if (window_ && inspector_) setUpInspector();
    fullscreen_ = opt_.fullscreen;
    if (!scene_->loadSceneNow(opt_.startScene)) {
      err_ << "liana: cannot start in scene '" << opt_.startScene
           << "': " << scene_->lastLoadError() << "\n";
      return false;
    }
    return true;
  }

  void setUpLog() {
    if (!opt_.logPath.empty() && ensureParent(opt_.logPath)) {
      std::ofstream(opt_.logPath, std::ios::trunc);  // the file holds the latest run
      scene_->log().addSink(engine::makeFileLogSink(opt_.logPath));
    }
    if (opt_.terminalLog)
      scene_->log().addSink(engine::makeTerminalLogSink(isatty(STDERR_FILENO) != 0));
  }

  void setUpStore() {
    std::unique_ptr<engine::Store> store;
    if (opt_.prefsPath.empty()) {
      store = engine::makeMemoryStore();
      for (const auto& [k, v] : opt_.initialPrefs) store->setInt(k, v);
    } else {
      ensureParent(opt_.prefsPath);
      store = engine::makeFileStore(opt_.prefsPath, scene_->log());
    }
    scene_->setStore(makeObservedStore(std::move(store), report_));
  }

  engine::Input& input() { return scene_->input(); }

  /// F2 shows the inspector over the game; it takes its events before the game sees them.
  void setUpInspector() {
    overlay_ = std::make_unique<engine::SdlInspector>(*video_, *inspector_);
    window_->sdl().setEventFilter(
        [this](const SDL_Event& event) { return overlay_->handleEvent(event); });
    inspector_->onAssetsChanged = [this](const std::vector<std::string>&) { makeRenderer(); };
  }

  /// While the inspector shows, the files of the scene are watched (stat only, a few times a
  /// second) and a changed one reloads the scene. A reload that fails keeps the running scene;
  /// its message shows in the overlay rather than in the failed-load dialog.
  void watchFiles() {
    if (!overlay_ || !overlay_->shown()) {
      watching_ = false;
      return;
    }
    if (!watching_ || watchedLoads_ != report_.loads().size()) {
      inspector_->watchFiles();
      watching_ = true;
      watchedLoads_ = report_.loads().size();
    }
    double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    if (inspector_->pollFiles(now)) {
      failedLoadsShown_ = report_.failedLoads();
      watchedLoads_ = report_.loads().size();
    }
  }

  std::unique_ptr<engine::InputSource> replaySource() {
    if (!opt_.replay) return nullptr;
    return std::make_unique<ReplayInput>(*opt_.replay, input());
  }

  bool openWindow() {
    if (!engine::SdlVideo::displayAvailable()) {
      err_ << "liana: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set);"
              " run with --headless, or ./play for the headless demo\n";
      return false;
    }
    engine::VideoOptions v;
    v.width = opt_.width;
    v.height = opt_.height;
    v.fullscreen = opt_.fullscreen;
    std::string error;
    video_ = engine::SdlVideo::open(v, error);
    if (!video_) {
      err_ << "liana: cannot open a window: " << error
           << " (run with --headless where there is no display)\n";
      return false;
    }
    scene_->setAudio(
        makeObservedAudio(engine::makeSdlAudio(scene_->log(), opt_.assetDir), report_));
    scene_->setDevice(std::make_unique<engine::SdlDevice>(scene_->log()));
    makeRenderer();
    input().setScreenSize(video_->width(), video_->height());
    return true;
  }

  void setUpHeadless() {
    input().setScreenSize(opt_.width, opt_.height);
    scene_->setAudio(
        makeObservedAudio(engine::makeHeadlessAudio(scene_->log(), opt_.assetDir), report_));
    scene_->setDevice(engine::makeHeadlessDevice(scene_->log()));
  }

  /// The off-screen picture, opened at the first frame that needs one.
  bool offscreen() {
    if (video_) return true;
    if (videoFailed_) return false;
    engine::VideoOptions v;
    v.width = opt_.width;
    v.height = opt_.height;
    v.offscreen = true;
    v.vsync = false;
    std::string error;
    video_ = engine::SdlVideo::open(v, error);
    if (!video_) {
      videoFailed_ = true;
      fail("no picture can be drawn: " + error);
      return false;
    }
    makeRenderer();
    return true;
  }

  void makeRenderer() {
    renderer_ = std::make_unique<engine::SdlRenderer>(*video_, scene_->log(), opt_.assetDir);
    // The pictures of every scene loaded from now on are read with it.
    scene_->preloadSprite = [this](const engine::SpriteAsset& s) {
      renderer_->textures().get(s.name);
    };
    renderer_->drawInterface = [this](engine::SdlRenderer& r) {
      paintInterface(*scene_, r);
      if (engine::UiButton* b = focus_.focused(*scene_); b && !dialog_.isOpen())
        paintFocusRing(r, b->screenRect());
      dialog_.paint(r, scene_->input().screenSize());
    };
  }

  /// The run's input: the window's SDL source or the replay (or nothing, headless), inside a
  /// recorder when --record asks.
  void installInput() {
    std::unique_ptr<engine::InputSource> source;
    if (video_ && !video_->offscreen()) {
      auto w = std::make_unique<WindowInput>(replaySource());
      window_ = w.get();
      source = std::move(w);
    } else {
      source = replaySource();
    }
    if (!opt_.recordPath.empty()) {
      recording_.build = buildName();
      recording_.scene = opt_.startScene;
      recording_.seed = opt_.seed;
      recording_.width = input().screenWidth();
      recording_.height = input().screenHeight();
      for (const auto& [k, v] : scene_->store().snapshot()) recording_.prefs[k] = v;
      source = std::make_unique<RecordingInput>(std::move(source), recording_);
    }
    // The dialog takes its input above the recorder, so a recording keeps the raw input and plays
    // back through the dialog as it was played.
    input().setSource(std::make_unique<DialogGate>(std::move(source), dialog_, input()));
  }

  // ---- running ----
  void runHeadless() {
    std::int64_t frames = opt_.frames   ? *opt_.frames
                          : opt_.replay ? opt_.replay->frames
                                        : kDefaultHeadlessFrames;
    for (std::int64_t i = 0; i < frames && !quit_; ++i) {
      if (opt_.beforeFrame) opt_.beforeFrame(*scene_, scene_->time().frameCount + 1);
      scene_->frame(kFixedFrame);
      afterFrame(i + 1 == frames);
      if (opt_.progress && scene_->time().frameCount % 60 == 0) progressLine();
    }
  }

  void runWindow() {
    bool fixed = opt_.fixedFrames || opt_.replay || !opt_.recordPath.empty();
    auto last = Clock::now();
    std::int64_t count = 0;
    while (!quit_ && !window_->sdl().quitRequested() && (!opt_.frames || count < *opt_.frames)) {
      auto now = Clock::now();
      float dt = std::chrono::duration<float>(now - last).count();
      last = now;
      if (fixed) dt = kFixedFrame;
      if (dt > kMaxWindowFrame) dt = kMaxWindowFrame;
      realDt_ = dt;
      if (inspector_) dt = inspector_->frameDelta(dt, kFixedFrame);
      syncScreenSize();
      if (opt_.beforeFrame) opt_.beforeFrame(*scene_, scene_->time().frameCount + 1);
      scene_->frame(dt);
      watchFiles();
      ++count;
      if (input().keyDown(Key::F1)) renderer_->toggleDebugOverlay();
      if (input().keyDown(Key::F11) || (input().keyDown(Key::Enter) && altHeld())) {
        fullscreen_ = !fullscreen_;
        video_->setFullscreen(fullscreen_);
      }
      // Without --frames a replay ends the run at its last frame.
      bool replayOver =
          opt_.replay && !opt_.frames && scene_->time().frameCount >= opt_.replay->frames;
      bool lastFrame = (opt_.frames && count == *opt_.frames) || replayOver;
      afterFrame(lastFrame || quit_ || window_->sdl().quitRequested());
      video_->present();
      if (replayOver) break;
      capFrameRate(now);
    }
  }

  /// Where the display does not pace presents (no vsync), frames are held to kMinFrameSeconds so
  /// the loop does not spin a core at thousands of frames a second.
  static void capFrameRate(Clock::time_point frameStart) {
    auto spent = Clock::now() - frameStart;
    auto least = std::chrono::duration<double>(kMinFrameSeconds);
    if (spent < least)
      std::this_thread::sleep_for(std::chrono::duration_cast<Clock::duration>(least - spent));
  }

  void syncScreenSize() {
    int w = video_->width(), h = video_->height();
    input().setScreenSize(w, h);
    window_->sdl().setScreenSize(w, h);
  }

  /// The work of the app after each frame: the background, the interface's keys, a failed
  /// load, quitting, the report, the pictures.
  void afterFrame(bool lastFrame) {
    if (input().wentToBackground()) toBackground();
    if (!dialog_.isOpen()) interfaceKeys();
    noteFailedLoad();
    // In the menus the keys work the buttons: they put down no fingers that could press one.
    if (window_) window_->sdl().setKeyFingers(!dialog_.isOpen() && !inMenus());
    if (scene_->device().quitAsked()) quit_ = true;
    report_.observeFrame();
    noteLoads();
    std::int64_t frame = scene_->time().frameCount;
    bool everyShot = opt_.every > 0 && frame % opt_.every == 0;
    bool sceneShot = !pendingShot_.empty() && frame >= pendingShotFrame_;
    bool lastShot = lastFrame && !opt_.screenshot.empty();
    bool draw = window_ || opt_.draw || everyShot || sceneShot || lastShot ||
                (lastFrame && !pendingShot_.empty());
    if (!draw || !offscreen()) return;
    renderer_->draw(*scene_);
    if (overlay_) overlay_->draw(realDt_);
    if (everyShot) {
      std::ostringstream name;
      name << opt_.screenshotsDir << "/frame-" << std::setw(6) << std::setfill('0') << frame
           << ".png";
      screenshot(name.str());
    }
    if (sceneShot || (lastFrame && !pendingShot_.empty())) {
      screenshot(opt_.sceneShotsDir + "/" + opt_.sceneShotPrefix + pendingShot_ + ".png");
      pendingShot_.clear();
    }
    if (lastShot) screenshot(opt_.screenshot);
  }

  void noteLoads() {
    if (opt_.sceneShotsDir.empty() || report_.loads().size() == loadsSeen_) return;
    loadsSeen_ = report_.loads().size();
    pendingShot_ = report_.loads().back().scene;
    pendingShotFrame_ =
        scene_->time().frameCount + (report_.character() ? kSceneShotDelay : kMenuShotDelay);
  }

  void screenshot(const std::string& path) {
    std::string error;
    if (!ensureParent(path) || !video_->saveScreenshot(path, error))
      fail("the picture " + path + " could not be written" + (error.empty() ? "" : ": " + error));
  }

  bool altHeld() { return input().key(Key::LeftAlt) || input().key(Key::RightAlt); }

  /// In the menus, and over the pause overlay while paused, the keys move the buttons' focus
  /// and press them; during play they steer, and the focus hides.
  bool inMenus() const { return report_.character() == nullptr || scene_->timeScale() == 0.0f; }

  void interfaceKeys() {
    if (inMenus())
      focus_.update(*scene_);
    else
      focus_.hide();
    if (input().keyDown(Key::Escape)) escape();
  }

  /// Escape goes back: it clicks the shown button marked as the way back (the credits' close,
  /// the scene selection's back), else the pause button; on the main menu it asks to quit.
  void escape() {
    for (auto* button : scene_->findObjectsOfType<engine::UiButton>())
      if (button->cancel && button->interactable && button->isVisible()) {
        button->click();
        return;
      }
    if (pressPause()) return;
    if (scene_->activeSceneName() == kMainMenu && scene_->device().canQuit()) askToQuit();
  }

  void askToQuit() {
    dialog_.open(AppDialog::Look::Question, "Quit Liana?",
                 {{"Stay", nullptr}, {"Quit", [this] { quit_ = true; }}}, 0);
  }

  /// A scene that cannot be loaded leaves the game in the scene it was in (often faded to
  /// black): the message shows in a dialog whose one button, and Escape, lead back to the main
  /// menu.
  void noteFailedLoad() {
    if (report_.failedLoads() == failedLoadsShown_) return;
    failedLoadsShown_ = report_.failedLoads();
    dialog_.open(AppDialog::Look::Error, "Cannot load the scene: " + scene_->lastLoadError(),
                 {{"Main menu",
                   [this] {
                     scene_->setTimeScale(1.0f);
                     scene_->loadScene(kMainMenu);
                   }}},
                 0);
  }

  /// The game was sent to the background: it pauses if it runs (never resumes: that is the
  /// player's act) and the stored settings reach the disk, as a phone game does.
  void toBackground() {
    if (scene_->timeScale() != 0.0f) pressPause();
    scene_->store().flush();
  }

  /// Presses the pause overlay's pause button, as a finger on it would; false when none shows.
  bool pressPause() {
    for (auto* button : scene_->findObjectsOfType<engine::UiButton>()) {
      if (!button->isVisible()) continue;
      for (const auto& call : button->onClick)
        if (call.type + "." + call.op == kPauseCall) {
          button->click();
          return true;
        }
    }
    return false;
  }

  void progressLine() {
    const auto& t = scene_->time();
    err_ << "liana: " << t.frameCount / 60 << " s (frame " << t.frameCount << "), "
         << scene_->activeSceneName() << ", game time " << std::fixed << std::setprecision(1)
         << t.time << " s, " << report_.deaths().size() << " deaths";
    if (const engine::SceneObject* o = report_.character())
      err_ << ", " << o->name() << " at (" << o->position().x << ", " << o->position().y << ")";
    err_ << "\n" << std::defaultfloat;
  }

  void fail(const std::string& reason) {
    result_.reasons.push_back(reason);
    err_ << "liana: " << reason << "\n";
  }

  // ---- ending ----
  void finish() {
    result_.endScene = scene_->activeSceneName();
    result_.frames = scene_->time().frameCount;
    result_.gameTime = scene_->time().time;
    result_.deaths = static_cast<int>(report_.deaths().size());
    result_.restores = static_cast<int>(report_.restores().size());
    result_.failedLoads = report_.failedLoads();
    std::int64_t since = -1;
    for (const auto& c : report_.completions()) {
      result_.completions.push_back(c.detail);
      int deaths = 0;
      for (const auto& d : report_.deaths())
        if (d.frame > since && d.frame <= c.frame) ++deaths;
      result_.scenesDone.push_back({c.scene, c.time, deaths});
      since = c.frame;
    }
    report_.finish();
    // A replay cut short by --frames does not reach its end, so its expectations do not apply.
    if (opt_.replay && result_.frames >= opt_.replay->frames) checkExpectation(opt_.replay->expect);
    result_.stateHash = stateHash();
    // A run asked to keep its settings in a file that lost some of them did not end as asked.
    if (std::string problem = scene_->store().saveProblem(); !problem.empty()) fail(problem);
    if (!opt_.recordPath.empty()) saveRecording();
    if (!opt_.reportPath.empty()) writeReport();
    result_.status = result_.reasons.empty() ? 0 : 1;
  }

  void checkExpectation(const ReplayExpectation& e) {
    if (!e.scene.empty() && e.scene != result_.endScene)
      result_.reasons.push_back("the replay ends in " + e.scene + " but the run ended in " +
                                result_.endScene);
    for (const auto& [key, value] : e.store) {
      int got = scene_->store().getInt(key, 0);
      if (got != value)
        result_.reasons.push_back("stored " + key + " is " + std::to_string(got) +
                                  ", the replay expects " + std::to_string(value));
    }
    if (e.deaths && *e.deaths != result_.deaths)
      result_.reasons.push_back("the character died " + std::to_string(result_.deaths) +
                                " time(s), the replay expects " + std::to_string(*e.deaths));
    checkTrace(e.trace, report_.trace(), result_.reasons);
    if (e.unlocked) checkUnlocked(*e.unlocked);
  }

  /// Opens the scene selection on its own, on a copy of the stored settings the run ended with,
  /// and compares the scenes its pressable buttons start with the ones the replay names. The
  /// run's own scene and settings are left as they are.
  void checkUnlocked(const std::vector<std::string>& expected) {
    engine::Scene menu(scene_->settings());
    menu.setLoader(std::make_unique<engine::SceneFile>(opt_.folders));
    auto store = engine::makeMemoryStore();
    for (const auto& [k, v] : scene_->store().snapshot()) store->setInt(k, v);
    menu.setStore(std::move(store));
    if (!menu.loadSceneNow(kSceneSelection)) {
      result_.reasons.push_back(std::string("the scene selection cannot be opened to check its "
                                            "unlocked buttons: ") +
                                menu.lastLoadError());
      return;
    }
    menu.advance(1);
    std::vector<std::string> unlocked;
    for (auto* button : menu.findObjectsOfType<engine::UiButton>()) {
      if (!button->interactable || !button->isVisible()) continue;
      for (const auto& call : button->onClick) {
        const auto* target = std::get_if<std::string>(&call.arg);
        if (call.type + "." + call.op != kSceneButtonCall || !target) continue;
        if (std::find(unlocked.begin(), unlocked.end(), *target) == unlocked.end())
          unlocked.push_back(*target);
      }
    }
    auto got = unlocked;
    auto want = expected;
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    if (got != want)
      result_.reasons.push_back("the scene selection unlocks " + joinNames(unlocked) +
                                ", the replay expects " + joinNames(expected));
  }

  std::uint64_t stateHash() const {
    std::uint64_t h = 1469598103934665603ull;
    for (const engine::SceneObject* r : scene_->roots()) h = hashObject(h, *r);
    for (const auto& [k, v] : scene_->store().snapshot()) {
      h = fnv(h, k.data(), k.size());
      h = fnv(h, &v, sizeof v);
    }
    return h;
  }

  void saveRecording() {
    recording_.frames = std::max(recording_.frames, scene_->time().frameCount);
    std::string error;
    if (!ensureParent(opt_.recordPath) || !writeReplay(opt_.recordPath, recording_, error))
      fail(error.empty() ? opt_.recordPath + ": cannot be written" : error);
  }

  void writeReport() {
    engine::Json j =
        report_.toJson(result_.reasons.empty() ? "as asked" : "not as asked", result_.reasons);
    // The end state in one value (objects, their places and the stored settings), so two runs
    // that should be the same run can be compared; hexadecimal, since JSON readers may keep
    // numbers only to 53 bits.
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(result_.stateHash));
    j["stateHash"] = hash;
    ensureParent(opt_.reportPath);
    std::ofstream out(opt_.reportPath, std::ios::trunc);
    out << j.dump(2) << "\n";
    out.flush();
    if (!out) fail(opt_.reportPath + ": the report cannot be written");
  }

  RunOptions opt_;
  std::ostream& err_;
  RunReport report_;
  RunResult result_;
  ReplayData recording_;
  std::unique_ptr<engine::Scene> scene_;
  std::unique_ptr<engine::SdlVideo> video_;
  std::unique_ptr<engine::SdlRenderer> renderer_;
  std::unique_ptr<engine::Inspector> inspector_;
  std::unique_ptr<engine::SdlInspector> overlay_;
  bool watching_ = false;
  std::size_t watchedLoads_ = 0;
  float realDt_ = kFixedFrame;
  WindowInput* window_ = nullptr;
  bool videoFailed_ = false;
  std::size_t loadsSeen_ = 0;
  int failedLoadsShown_ = 0;
  AppDialog dialog_;
  engine::UiFocus focus_;
  bool quit_ = false;
  bool fullscreen_ = false;
  std::string pendingShot_;
  std::int64_t pendingShotFrame_ = 0;
};

}  // namespace

std::string RunResult::outcome() const {
  return status == 0 ? "as asked" : "not as asked";
}

RunResult runGame(const RunOptions& options, std::ostream& err) {
  GameRun run(options, err);
  return run.run();
}

std::string userDataFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
    return std::string(xdg) + "/liana";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/liana";
  return ".liana";
}

}  // namespace app
