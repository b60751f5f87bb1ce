#pragma once

// The command line of the liana binary.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct CommandLine {
  enum class Mode { Play, Validate, Dump, Help, Version, Benchmark, Demo };
  Mode mode = Mode::Play;
  /// --headless: no window, fixed 1/60 s frames, no audio device.
  bool headless = false;
  /// --validate DIR...: the scene folders to check (empty: the game's scenes folder).
  std::vector<std::string> validateDirs;
  /// --demo [DIR]: the folder of replays to play (empty: the game's replays/).
  std::string demoDir;
  /// --dump SCENE
  std::string dumpScene;
  /// --scenes DIR: a scene folder looked at before the game's own.
  std::string scenesDir;
  /// --frames N: how many frames to run (headless: default 120, or the replay's length; in a
  /// window: until the window is closed).
  std::optional<int> frames;
  /// --seed S: the seed of the run's random draws (default 1, or the replay's seed).
  std::optional<std::uint64_t> seed;
  /// --scene NAME: the scene to start with (default the start-up scene, or the replay's).
  std::string scene;
  /// --screen WxH and --fullscreen.
  int screenWidth = 1280;
  int screenHeight = 720;
  bool screenGiven = false;
  bool fullscreen = false;
  /// --screenshot FILE: a PNG of the last frame. --screenshots DIR --every K: a PNG every K
  /// frames into DIR.
  std::string screenshot;
  std::string screenshotsDir;
  int every = 0;
  /// --record FILE, --replay FILE, --report FILE, --prefs PATH.
  std::string record;
  std::string replay;
  std::string report;
  std::string prefs;
  /// --trace-every N: the report's trace holds the character's and the camera's positions every
  /// N frames (default: at the end only).
  int traceEvery = 0;
};

/// Parses the arguments after the program name. False, with the reason in `error`, for an
/// unknown option, a missing or bad value, or options that do not go together.
bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);

/// The usage text printed by --help and after a bad argument.
std::string usageText();

}  // namespace app
