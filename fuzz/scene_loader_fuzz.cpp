// Fuzzes the scene loader with arbitrary scene text (the checks are in SceneLoaderCheck.h).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "SceneLoaderCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!fuzz::checkSceneText(std::string_view(reinterpret_cast<const char*>(data), size)).empty())
    __builtin_trap();
  return 0;
}
