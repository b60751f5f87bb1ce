#pragma once

// What happened in one run of the game, kept as it happens and written as the JSON summary of
// --report: scene loads, deaths of the character, checkpoint restores, completed scenes, the
// stored settings and the log lines.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/data/ValueJson.h"
#include "platform/device/Store.h"

namespace game {
class PlayerState;
}

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace app {

/// One thing that happened, with the frame and the game time (scaled seconds) it happened at.
struct RunEvent {
  std::string scene;
  std::int64_t frame = 0;
  double time = 0.0;
  std::string detail;                    ///< the completion key of a completion
  std::optional<engine::Vec3> position;  ///< where the character was
};

class RunReport {
 public:
  /// Watches `scene`: its scene loads (chains onSceneLoaded), its log (a sink) and, once a
  /// frame through observeFrame(), the character's PlayerState.
  void attach(engine::Scene& scene);
  /// Looks for a death of the character in the frame just run.
  void observeFrame();
  /// A stored setting was written (the observing store calls this).
  void storeWritten(const std::string& key, int value);

  const std::vector<RunEvent>& loads() const { return loads_; }
  const std::vector<RunEvent>& deaths() const { return deaths_; }
  const std::vector<RunEvent>& restores() const { return restores_; }
  const std::vector<RunEvent>& completions() const { return completions_; }
  int failedLoads() const { return failedLoads_; }
  /// The live character's object, or null.
  const engine::SceneObject* character() const;

  /// The summary of the run; `outcome` and `reasons` say whether it ended as asked.
  engine::Json toJson(const std::string& outcome, const std::vector<std::string>& reasons) const;

 private:
  RunEvent now() const;
  void refreshCharacters();
  void logLine(const std::string& text);

  engine::Scene* scene_ = nullptr;
  struct Watched {
    engine::Ref<game::PlayerState> state;
    bool dead = false;
  };
  std::vector<Watched> characters_;
  std::vector<RunEvent> loads_, deaths_, restores_, completions_;
  int failedLoads_ = 0;
  friend class ReportSink;
};

/// A store that passes every call on to `inner` and tells `report` about every write.
std::unique_ptr<engine::Store> makeObservedStore(std::unique_ptr<engine::Store> inner,
                                                 RunReport& report);

}  // namespace app
