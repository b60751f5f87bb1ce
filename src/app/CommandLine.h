#pragma once

// The command line of the liana binary.

#include <string>
#include <vector>

namespace app {

struct CommandLine {
  enum class Mode { Headless, Validate, Dump, Help };
  Mode mode = Mode::Headless;
  /// --validate DIR...: the scene folders to check (empty: the game's scenes folder).
  std::vector<std::string> validateDirs;
  /// --dump SCENE
  std::string dumpScene;
  /// --scenes DIR: a scene folder looked at before the game's own.
  std::string scenesDir;
  /// --frames N for the headless run.
  int frames = 120;
};

/// Parses the arguments after the program name. False, with the reason in `error`, for an
/// unknown option, a missing or bad value, or two modes at once.
bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);

/// The usage text printed by --help and after a bad argument.
std::string usageText();

}  // namespace app
