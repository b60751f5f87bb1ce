/*
 * Joins kVersion and kBuild with a plus; kBuildType stays out.
 */
#include "app/BuildInfo.h"

namespace app {

std::string buildName() {
  return std::string(kVersion) + "+" + kBuild;
}

}  // namespace app
