#pragma once

// The game's version and the build it is (written at build time by cmake/BuildInfo.cmake).

#include <string>

namespace app {

extern const char* const kVersion;    ///< "0.1"
extern const char* const kBuild;      ///< the commit built, such as "f512d8b1c2-dirty"
extern const char* const kBuildType;  ///< "Release", "Debug"

/// Version and build in one word, as replay files record it: "0.1+f512d8b1c2".
std::string buildName();

}  // namespace app
