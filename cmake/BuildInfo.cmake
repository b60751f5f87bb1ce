# Run at every build of the game (cmake -P): writes the version and the build (the checkout's
# commit, "-dirty" with uncommitted changes) into OUTPUT, touching the file only when they change
# so that nothing rebuilds for nothing. Without git or outside a checkout the build is "unknown".
execute_process(
  COMMAND git -C "${SOURCE_DIR}" describe --always --dirty --abbrev=10
  OUTPUT_VARIABLE build
  OUTPUT_STRIP_TRAILING_WHITESPACE
  ERROR_QUIET
  RESULT_VARIABLE failed)
if(failed OR build STREQUAL "")
  set(build "unknown")
endif()
set(text "// Written by cmake/BuildInfo.cmake at build time.
#include \"app/BuildInfo.h\"

namespace app {

const char* const kVersion = \"${VERSION}\";
const char* const kBuild = \"${build}\";
const char* const kBuildType = \"${BUILD_TYPE}\";

}  // namespace app
")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
else()
  set(old "")
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
