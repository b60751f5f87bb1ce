#pragma once

// What the liana binary does for each mode of its command line.

#include <iosfwd>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace app {

/// The name of the scene the game starts with.
inline constexpr const char* kStartScene = "Scene_Start";

/// The game's scenes folder: the nearest "scenes" folder (holding project.json) above the
/// executable, else "scenes" in the current folder.
std::string defaultScenesFolder();

/// Loads every scene, template and animation controller of each folder; prints each error on
/// its own line to `out` and a summary line last. Returns the exit status: 0 when all are good.
int runValidate(const std::vector<std::string>& folders, std::ostream& out);

/// Prints scene `name`, loaded from `folders`, as JSON to `out`; errors go to `err`.
int runDump(const std::vector<std::string>& folders, const std::string& name, std::ostream& out,
            std::ostream& err);

/// The bundled replays folder: "replays" beside the game's scenes folder.
std::string defaultReplaysFolder(const std::string& scenesFolder);

/// Plays the game as the command line asks (a window or headless, replays, recordings,
/// screenshots, a report). Returns the exit status: 0 when the run ended as asked, 1 when it
/// did not, 2 when the replay file cannot be read.
int runPlay(const CommandLine& cl, const std::vector<std::string>& folders, std::ostream& out,
            std::ostream& err);

/// Plays every replay of `replaysDir` headless, one after another, with a picture of each
/// scene in `outDir`, and prints a summary table. 0 when every replay ended as it expects.
int runDemo(const std::string& replaysDir, const std::vector<std::string>& folders,
            const std::string& outDir, std::ostream& out, std::ostream& err);

/// Times headless frames of Scene_1 under its bundled replay, without and with drawing, and
/// prints the figures and the peak resident memory.
int runBenchmark(const CommandLine& cl, const std::vector<std::string>& folders,
                 const std::string& replaysDir, std::ostream& out, std::ostream& err);

}  // namespace app
