// ./play from the caller's folder: the game runs there (relative paths are the caller's), finds
// its scenes and assets beside the program, and only the game's own output reaches standard
// output, so `./play --dump Scene_1 > scene.json` is JSON. The script is run in a copy of the
// checkout with a stand-in cmake and game, which record how they were called.

#include <filesystem>
#include <string>

#include "app/app_run.h"

namespace app_test {
namespace {

namespace fs = std::filesystem;

void writeScript(const std::string& path, const std::string& text) {
  writeFile(path, "#!/usr/bin/env bash\n" + text);
  fs::permissions(path, fs::perms::owner_all);
}

TEST(PlayScript, BuildsOnlyTheGameQuietlyAndRunsItInTheCallersFolder) {
  TempDir dir;
  const std::string checkout = dir / "checkout", caller = dir / "caller", bin = dir / "bin";
  for (const auto& d : {checkout + "/cmake", checkout + "/build/release", caller, bin})
    fs::create_directories(d);
  fs::copy_file(kSource + "/play", checkout + "/play");
  fs::copy_file(kSource + "/cmake/packages.sh", checkout + "/cmake/packages.sh");
  writeScript(bin + "/cmake", "echo \"$PWD: $*\" >>" + quoted(dir / "cmake.log") +
                                  "\necho '[1/2] Building CXX object src/app/GameRun.cpp.o'\n");
  writeScript(checkout + "/build/release/liana",
              "echo \"cwd=$PWD\"\nfor a in \"$@\"; do echo \"arg=$a\"; done\n");

  std::string cmd = "cd " + quoted(caller) + " && PATH=" + quoted(bin) + ":\"$PATH\" " +
                    quoted(checkout + "/play") + " --record my-run.json --dump Scene_1 >" +
                    quoted(dir / "out") + " 2>" + quoted(dir / "err");
  ASSERT_EQ(std::system(cmd.c_str()), 0) << readFile(dir / "err");

  EXPECT_EQ(readFile(dir / "out"),
            "cwd=" + caller + "\narg=--record\narg=my-run.json\narg=--dump\narg=Scene_1\n");
  EXPECT_NE(readFile(dir / "err").find("[1/2] Building"), std::string::npos)
      << "the build's lines go to standard error";
  std::string log = readFile(dir / "cmake.log");
  EXPECT_NE(log.find(checkout + ": --preset release\n"), std::string::npos) << log;
  EXPECT_NE(log.find(checkout + ": --build --preset release --target liana\n"), std::string::npos)
      << log;
}

TEST(PlayScript, TheGameStartedFromAnotherFolderFindsItsScenesAndWritesWhereItIsTold) {
  TempDir dir;
  LianaRun run = runLiana({"--headless", "--scene", "Scene_2", "--frames", "3", "--report",
                           "run.json", "--screenshot", "shots/last.png"},
                          dir, dir.str());
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  EXPECT_EQ(readReport(dir / "run.json")["endScene"], "Scene_2");
  EXPECT_GT(readFile(dir / "shots/last.png").size(), 1000u);

  LianaRun dump = runLiana({"--dump", "Scene_1"}, dir, dir.str());
  ASSERT_EQ(dump.status, 0) << dump.err;
  EXPECT_FALSE(nlohmann::json::parse(dump.out, nullptr, false).is_discarded());
}

}  // namespace
}  // namespace app_test
