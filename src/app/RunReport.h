#pragma once

// What happened in one run of the game, kept as it happens and written as the JSON summary of
// --report: scene loads, deaths of the character, checkpoint restores, completed scenes, the
// stored settings and the log lines; and the trace, every event with its frame and game time:
// log lines, the character's zone contacts begun and ended, sounds played, animation states
// entered, stored-setting writes, scene loads and fades, and the positions of the character
// and the camera (at the end, or every N frames). Replays test against the trace
// (app/TraceExpect.h).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/data/ValueJson.h"
#include "platform/device/Store.h"

namespace game {
class PlayerState;
}

namespace engine {
class Animator;
class Audio;
class Collider;
class Scene;
class SceneObject;
class Vignette;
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
  /// A sound was started (the observing audio calls this); `oneShot` for a one-shot.
  void soundPlayed(const std::string& clip, bool oneShot);
  /// The character's collider met a trigger zone, or left it (its probe calls this).
  void zoneContact(const engine::SceneObject& character, const engine::Collider& zone, bool begun);
  /// Positions go into the trace every `frames` frames (0: only at the end).
  void setPositionsEvery(int frames) { positionsEvery_ = frames; }
  /// The run is over: the positions at the end go into the trace.
  void finish();
  /// Every traced event, in order: {"frame", "time", "kind", ...}.
  const engine::Json& trace() const { return trace_; }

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
  void logLine(engine::Log::Level level, const std::string& text);
  void traceEvent(const char* kind, engine::Json fields);
  void watchAnimators();
  void watchFades();
  void tracePositions();

  engine::Scene* scene_ = nullptr;
  struct Watched {
    engine::Ref<game::PlayerState> state;
    bool dead = false;
  };
  std::vector<Watched> characters_;
  std::vector<RunEvent> loads_, deaths_, restores_, completions_;
  int failedLoads_ = 0;
  engine::Json trace_ = engine::Json::array();
  int positionsEvery_ = 0;
  std::vector<engine::Ref<engine::Animator>> animators_;
  struct Fade {
    engine::Ref<engine::Vignette> vignette;
    bool on = false;
  };
  std::vector<Fade> fades_;
  friend class ReportSink;
};

/// A store that passes every call on to `inner` and tells `report` about every write.
std::unique_ptr<engine::Store> makeObservedStore(std::unique_ptr<engine::Store> inner,
                                                 RunReport& report);
/// A sound back end that passes every call on to `inner` and tells `report` what it plays.
std::unique_ptr<engine::Audio> makeObservedAudio(std::unique_ptr<engine::Audio> inner,
                                                 RunReport& report);

}  // namespace app
