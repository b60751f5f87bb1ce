// Every input the fuzzer once broke the scene loader with (fuzz/regressions/, one file each,
// named after what broke) goes through the fuzz target's checks again.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "SceneLoaderCheck.h"

namespace fs = std::filesystem;

TEST(FuzzRegressions, EveryPastFindingLoadsOrFailsCleanly) {
  std::vector<fs::path> files;
  for (const auto& entry :
       fs::directory_iterator(std::string(LIANA_SOURCE_DIR) + "/fuzz/regressions"))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(fuzz::checkSceneText(text.str()), "") << file.filename().string();
  }
}
