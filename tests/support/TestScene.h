#pragma once

// A tiny test scene: a component that writes every hook it receives into a shared journal, so
// that tests can assert on the order in which the engine calls them.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "support/Harness.h"

namespace test {

/// What happened, in order: "<label>.<hook>".
struct Journal {
  std::vector<std::string> lines;
  void add(const std::string& label, const char* hook) { lines.push_back(label + "." + hook); }
  int count(const std::string& line) const {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
  /// Index of the first occurrence, or -1.
  int indexOf(const std::string& line) const {
    auto it = std::find(lines.begin(), lines.end(), line);
    return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
  }
  void clear() { lines.clear(); }
};

/// Records every lifecycle hook under its label (the object's name unless set).
class Probe : public engine::Component {
 public:
  Journal* journal = nullptr;
  std::string label;

  void onCreate() override { note("create"); }
  void onEnable() override { note("enable"); }
  void onDisable() override { note("disable"); }
  void onStart() override { note("start"); }
  void onFrame() override { note("frame"); }
  void onPhysicsStep() override { note("physics"); }
  void onAfterFrame() override { note("after"); }
  void onDestroy() override { note("destroy"); }

 private:
  void note(const char* hook) {
    if (journal) journal->add(label.empty() ? object().name() : label, hook);
  }
};

/// An object named `name` carrying a Probe writing into `journal`, built so that the probe's
/// fields are set before its onCreate.
inline Probe& addProbe(engine::Scene& scene, Journal& journal, const std::string& name,
                       engine::SceneObject* parent = nullptr) {
  Probe* probe = nullptr;
  scene.build([&] {
    engine::SceneObject& o = scene.createObject(name, parent);
    probe = &o.addComponent<Probe>();
    probe->journal = &journal;
  });
  return *probe;
}

/// Whether the log holds an error line equal to `text`.
inline bool loggedError(engine::Scene& scene, const std::string& text) {
  for (const auto& line : scene.log().lines())
    if (line.level == engine::Log::Level::Error && line.text == text) return true;
  return false;
}

}  // namespace test
