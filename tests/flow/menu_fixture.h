#pragma once

// A game run over the menu test scenes of tests/scenes/ui: the headless back ends, scripted
// touches, and pressing an on-screen button by tapping the middle of it.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/data/ProjectSettingsFile.h"
#include "platform/data/SceneFile.h"
#include "platform/device/Device.h"
#include "platform/device/Store.h"
#include "platform/input/Input.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiRect.h"

namespace test {

inline const std::string kMenuScenes = "tests/scenes/ui";

struct MenuRun {
  std::unique_ptr<engine::Scene> scene;
  engine::ScriptedInput* script = nullptr;

  MenuRun() {
    engine::ProjectSettings settings;
    std::string error;
    EXPECT_TRUE(engine::loadProjectSettings(kMenuScenes + "/project.json", settings, error))
        << error;
    scene = std::make_unique<engine::Scene>(settings);
    scene->setLoader(std::make_unique<engine::SceneFile>(std::vector<std::string>{kMenuScenes}));
    auto input = std::make_unique<engine::ScriptedInput>();
    script = input.get();
    scene->input().setSource(std::move(input));
    scene->input().setScreenSize(1280, 720);
  }

  bool load(const std::string& name) {
    bool ok = scene->loadSceneNow(name);
    EXPECT_TRUE(ok) << scene->lastLoadError();
    return ok;
  }
  const std::string& sceneName() const { return scene->activeSceneName(); }
  engine::Store& store() const { return scene->store(); }

  /// A finger down on the middle of the named object's rectangle, lifted the next frame: the
  /// click happens in the second frame. The button must be on screen.
  void press(const std::string& path) {
    engine::SceneObject& o = object(path);
    engine::UiButton* b = o.getComponent<engine::UiButton>();
    EXPECT_TRUE(b && b->isVisible()) << path << " is not an on-screen button";
    engine::Vec2 at = engine::uiScreenRect(o).center();
    std::int64_t f = scene->time().frameCount + 1;
    script->touchDown(f, 0, at);
    script->touchUp(f + 1, 0);
    scene->advance(2);
  }

  /// An active object by name or "a/b" path.
  engine::SceneObject& object(const std::string& path) const {
    engine::SceneObject* o = scene->find(path);
    if (!o) throw std::runtime_error("no active object " + path);
    return *o;
  }
  /// Any object, active or not, by a path from a root.
  engine::SceneObject& anyObject(const std::string& path) const {
    std::string rootName = path.substr(0, path.find('/'));
    for (engine::SceneObject* r : scene->roots()) {
      if (r->name() != rootName) continue;
      engine::SceneObject* o =
          rootName.size() == path.size() ? r : r->find(path.substr(rootName.size() + 1));
      if (o) return *o;
    }
    throw std::runtime_error("no object " + path);
  }
  /// The live root objects of a name (survivors included).
  int countRoots(const std::string& name) const {
    int n = 0;
    for (engine::SceneObject* r : scene->roots())
      if (r->isAlive() && r->name() == name) ++n;
    return n;
  }

  engine::HeadlessAudio& audio() const {
    return dynamic_cast<engine::HeadlessAudio&>(scene->audio());
  }
  engine::HeadlessDevice& device() const {
    return dynamic_cast<engine::HeadlessDevice&>(scene->device());
  }
  /// The playing voices of a clip, by voice number (a restart plays a new voice).
  std::vector<std::pair<engine::Audio::Voice, engine::HeadlessAudio::VoiceState>> playing(
      const std::string& clip) const {
    auto voices = audio().playingVoices();
    std::erase_if(voices, [&](const auto& v) { return v.second.clip != clip; });
    return voices;
  }
};

}  // namespace test
