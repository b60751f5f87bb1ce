#pragma once

// Replays: the input of a run frame by frame (touches, keys, mouse), with the seed, the start
// scene and the screen size it was played at, kept in a hand-writable JSON file
// (docs/replay-format.md).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/ValueJson.h"
#include "platform/input/Input.h"

namespace app {

/// What a replay says its run ends with; checked when the run ends.
struct ReplayExpectation {
  std::string scene;                 ///< the active scene at the end ("": any)
  std::map<std::string, int> store;  ///< stored settings and their values at the end
  std::optional<int> deaths;         ///< deaths of the character during the run
  /// Entries the run's trace must hold (app/TraceExpect.h).
  std::vector<engine::Json> trace;
  /// The scenes whose scene-selection buttons can be pressed when the scene selection is opened
  /// on the stored settings the run ended with (the whole set, in any order).
  std::optional<std::vector<std::string>> unlocked;
  bool empty() const {
    return scene.empty() && store.empty() && !deaths && trace.empty() && !unlocked;
  }
};

struct ReplayData {
  std::string scene = "Scene_Start";
  std::uint64_t seed = 1;
  int width = 1280;
  int height = 720;
  /// The run's length in frames (at least the last frame with events).
  std::int64_t frames = 0;
  /// Free text: what the replay plays.
  std::string description;
  /// The game build that recorded it (app::buildName()); empty for a replay written by hand.
  std::string build;
  /// The stored settings the run starts from (a replay runs on its own settings in memory).
  std::map<std::string, int> prefs;
  ReplayExpectation expect;
  /// Raw input events by frame (the first frame is 1); frames without events are absent.
  std::map<std::int64_t, std::vector<engine::InputEvent>> events;
};

/// Reads a replay file. False with "file: where: what is wrong" in `error`.
bool readReplay(const std::string& path, ReplayData& out, std::string& error);
/// Writes a replay file (a temporary file renamed into place). False with the reason.
bool writeReplay(const std::string& path, const ReplayData& data, std::string& error);
/// The replay as the text of its file.
std::string replayText(const ReplayData& data);

/// Plays a replay's events back, positions scaled from the replay's screen to `input`'s.
class ReplayInput : public engine::InputSource {
 public:
  ReplayInput(const ReplayData& data, const engine::Input& input);
  void poll(std::int64_t frame, std::vector<engine::InputEvent>& out) override;

 private:
  const ReplayData& data_;
  const engine::Input& input_;
};

/// Passes another source's events on and keeps every one, by frame, in `data`.
class RecordingInput : public engine::InputSource {
 public:
  RecordingInput(std::unique_ptr<engine::InputSource> inner, ReplayData& data);
  void poll(std::int64_t frame, std::vector<engine::InputEvent>& out) override;
  engine::InputSource& inner() { return *inner_; }

 private:
  std::unique_ptr<engine::InputSource> inner_;
  ReplayData& data_;
};

}  // namespace app
