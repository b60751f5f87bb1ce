// --version, and the build a recording keeps: a replay from another build still plays, with a
// warning.

#include <string>

#include "app/app_run.h"

namespace app_test {
namespace {

// Runs the program as a separate process and reads its exit status, output and recordings to check
// how a build is named. The version text gives the build that a recording must carry, and a
// recording changed by hand stands for one from elsewhere. Mixing --version with a run option must
// end with status 2.
TEST(Version, PrintsTheVersionAndTheBuild) {
  TempDir dir;
  LianaRun r = runLiana({"--version"}, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("liana 0.1, build ", 0), 0u) << r.out;
  EXPECT_EQ(runLiana({"--version", "--frames", "3"}, dir).status, 2);
}

TEST(Version, ARecordingKeepsItsBuildAndAnotherBuildsReplayPlaysWithAWarning) {
  TempDir dir;
  LianaRun rec = runLiana(
      {"--headless", "--scene", "Scene_2", "--frames", "5", "--record", dir / "rec.json"}, dir);
  ASSERT_EQ(rec.status, 0) << rec.err;
  nlohmann::json replay = readReport(dir / "rec.json");
  const std::string version = runLiana({"--version"}, dir).out;
  ASSERT_TRUE(replay["build"].is_string());
  const std::string build = replay["build"];
  // Only the part after '+' is looked up: "0.0+0123456789" would give "0123456789". Without a '+',
  // npos + 1 wraps to 0 and the whole string is used.
  EXPECT_NE(version.find(build.substr(build.find('+') + 1)), std::string::npos)
      << build << " / " << version;

  LianaRun same = runLiana({"--headless", "--replay", dir / "rec.json"}, dir);
  EXPECT_EQ(same.status, 0);
  EXPECT_EQ(same.err.find("warning"), std::string::npos) << same.err;

  // Only the build changes; the recorded run stays the same, so it must still end with status 0.
  replay["build"] = "0.0+0123456789";
  writeFile(dir / "old.json", replay.dump());
  LianaRun old = runLiana({"--headless", "--replay", dir / "old.json"}, dir);
  EXPECT_EQ(old.status, 0) << old.err;
  EXPECT_NE(old.err.find("was recorded by build 0.0+0123456789, this is build " + build +
                         "; playing it anyway"),
            std::string::npos)
      << old.err;
}

}  // namespace
}  // namespace app_test
