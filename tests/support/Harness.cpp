/*
 * Drives one engine scene for tests, with touches scripted by frame number and time moved on in
 * fixed frames. Construction wires settings, loader, input and the load callback into the scene
 * before any scene file is loaded. Touches are queued for frames still to come, so they take
 * effect only once the scene is stepped. The object lookups all rest on one search that also finds
 * inactive objects.
 */
#include "support/Harness.h"

#include <algorithm>
#include <filesystem>
#include <regex>

#include "platform/data/ProjectSettingsFile.h"
#include "platform/data/SceneFile.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiRect.h"

namespace test {

std::vector<std::string> playScenes() {
  // The first digit 1 to 9 shuts out Scene_0 and leading zeros such as Scene_01.
  static const std::regex playScene("Scene_([1-9][0-9]*)\\.json");
  std::vector<std::pair<int, std::string>> found;
  for (const auto& entry : std::filesystem::directory_iterator("scenes")) {
    const std::string file = entry.path().filename().string();
    std::smatch m;
    if (std::regex_match(file, m, playScene))
      found.emplace_back(std::stoi(m[1]), file.substr(0, file.size() - 5));
  }
  // Directory order is unspecified, and sorting by the parsed number puts Scene_2 before Scene_10,
  // which sorting by name would not.
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  for (auto& [number, name] : found) names.push_back(name);
  return names;
}

Harness::Harness(Setup setup) {
  engine::ProjectSettings settings;
  std::string error;
  // A failed expectation does not stop the constructor: the scene is still built, from whatever
  // settings were read.
  EXPECT_TRUE(engine::loadProjectSettings(setup.settings, settings, error)) << error;
  scene_ = std::make_unique<engine::Scene>(settings);
  scene_->setLoader(std::make_unique<engine::SceneFile>(setup.folders));
  auto input = std::make_unique<engine::ScriptedInput>();
  // The raw pointer is taken before ownership moves to the scene's input, because the unique_ptr
  // is empty afterwards.
  script_ = input.get();
  scene_->input().setSource(std::move(input));
  scene_->input().setScreenSize(setup.screenWidth, setup.screenHeight);
  scene_->onSceneLoaded = [this](const std::string& name) {
    // Recorded before afterLoad runs, so that callback already finds this load at the end of the
    // list.
    loads.push_back({name, frame()});
    if (afterLoad) afterLoad(name);
  };
  if (setup.beforeLoad) setup.beforeLoad(*scene_);
}

Harness::Harness(Setup setup, const std::string& scene) : Harness(std::move(setup)) {
  load(scene);
}

engine::HeadlessAudio& Harness::audio() const {
  return dynamic_cast<engine::HeadlessAudio&>(scene_->audio());
}

engine::HeadlessDevice& Harness::device() const {
  return dynamic_cast<engine::HeadlessDevice&>(scene_->device());
}

bool Harness::load(const std::string& name) {
  const bool ok = scene_->loadSceneNow(name);
  EXPECT_TRUE(ok) << scene_->lastLoadError();
  return ok;
}

// The condition is tested after each frame, never before the first: one that already holds still
// costs a frame and returns 1.
int Harness::stepUntil(const std::function<bool()>& pred, int maxFrames) const {
  for (int i = 1; i <= maxFrames; ++i) {
    step();
    if (pred()) return i;
  }
  return -1;
}

int Harness::stepUntilLoads(std::size_t count, int maxFrames) {
  // The count is of all entries in loads, including a load made during construction, not of loads
  // from this call on.
  return stepUntil([&] { return loads.size() >= count; }, maxFrames);
}

engine::SceneObject* Harness::findAny(const std::string& path) const {
  const std::size_t slash = path.find('/');
  if (slash != std::string::npos) {
    const std::string rootName = path.substr(0, slash);
    // Several roots may share a name, so the search goes on to the next one when the rest of the
    // path is missing. "a/b/c" looks for "b/c" under each live root "a".
    for (engine::SceneObject* r : scene_->roots()) {
      if (!r->isAlive() || r->name() != rootName) continue;
      if (engine::SceneObject* o = r->find(path.substr(slash + 1))) return o;
    }
    return nullptr;
  }
  // A std::function, so that the lambda can call itself. It visits a parent before its children.
  std::function<engine::SceneObject*(engine::SceneObject&)> walk =
      [&](engine::SceneObject& o) -> engine::SceneObject* {
    if (o.isAlive() && o.name() == path) return &o;
    for (engine::SceneObject* c : o.children())
      if (engine::SceneObject* f = walk(*c)) return f;
    return nullptr;
  };
  for (engine::SceneObject* r : scene_->roots())
    if (engine::SceneObject* f = walk(*r)) return f;
  return nullptr;
}

engine::SceneObject& Harness::object(const std::string& path) const {
  if (engine::SceneObject* o = scene_->find(path)) return *o;
  if (engine::SceneObject* o = findAny(path)) return *o;
  throw std::runtime_error("no object " + path + " in " + sceneName());
}

int Harness::countRoots(const std::string& name) const {
  int n = 0;
  for (engine::SceneObject* r : scene_->roots())
    if (r->isAlive() && r->name() == name) ++n;
  return n;
}

engine::Vec3 Harness::marker(const std::string& name) const {
  engine::SceneObject* o = findAny("Markers/" + name);
  if (!o) throw std::runtime_error("no marker " + name + " under \"Markers\" in " + sceneName());
  return o->position();
}

void Harness::wiggle(int finger, engine::Vec2 around, int frames) const {
  // Offsets alternate 1, 2, 1 from the first frame on, so around x = 300 the finger goes to 301,
  // 302, 301.
  for (int i = 0; i < frames; ++i)
    script_->touchMove(frame() + 1 + i, finger, around + engine::Vec2(i % 2 ? 2.0f : 1.0f, 0.0f));
}

void Harness::press(const std::string& path) const {
  engine::SceneObject& o = object(path);
  engine::UiButton* b = o.getComponent<engine::UiButton>();
  EXPECT_TRUE(b && b->isVisible()) << path << " is not an on-screen button";
  const engine::Vec2 at = engine::uiScreenRect(o).center();
  // At frame 10 the touch goes down at 11 and up at 12, and the two frames run below cover both.
  // Finger 0 is used, so it should not be held already.
  const std::int64_t f = frame() + 1;
  script_->touchDown(f, 0, at);
  script_->touchUp(f + 1, 0);
  scene_->advance(2, kFrame);
}

int Harness::oneShots(const std::string& clip) const {
  int n = 0;
  for (const auto& s : scene_->audio().oneShots())
    if (s.clip == clip) ++n;
  return n;
}

std::vector<std::pair<engine::Audio::Voice, engine::HeadlessAudio::VoiceState>> Harness::playing(
    const std::string& clip) const {
  auto voices = audio().playingVoices();
  // Filters the local copy, leaving the audio back end's own voices as they are.
  std::erase_if(voices, [&](const auto& v) { return v.second.clip != clip; });
  return voices;
}

}  // namespace test
