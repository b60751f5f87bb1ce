#pragma once

// What the liana binary does for each mode of its command line.

#include <iosfwd>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace app {

/// The name of the scene the game starts with.
inline constexpr const char* kStartScene = "Scene_Start";

/// The game's scenes folder: ./scenes when it exists, else the nearest "scenes" folder (holding
/// project.json) above the executable, else "scenes".
std::string defaultScenesFolder();

/// Loads every scene, template and animation controller of each folder; prints each error on
/// its own line to `out` and a summary line last. Returns the exit status: 0 when all are good.
int runValidate(const std::vector<std::string>& folders, std::ostream& out);

/// Prints scene `name`, loaded from `folders`, as JSON to `out`; errors go to `err`.
int runDump(const std::vector<std::string>& folders, const std::string& name, std::ostream& out,
            std::ostream& err);

/// Runs the start-up scene headless for `frames` frames and says so.
int runHeadless(const std::vector<std::string>& folders, int frames, std::ostream& out,
                std::ostream& err);

}  // namespace app
