// `liana --validate` reports ropes laid out in scene data that the character could not catch.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/app_run.h"

namespace app_test {
namespace {

// Runs the validator once on a folder holding one scene and checks the exit status and the text it
// prints. link() writes the JSON of one rope link, leaving out the RigidBody when body is false,
// and the test sets such links under holders that are sound or break one rule. Sound and broken
// ropes share the run, so a wrong report on a sound one shows up as well.
std::string link(const std::string& name, bool body = true) {
  return R"({"name": ")" + name + R"(", "tag": "rope2D", "components": {)" +
         (body ? R"("RigidBody": {}, )" : "") + R"("BoxCollider": {}, "HingeJoint": {}}})";
}

TEST(ValidateRopes, EachBrokenRopeLayoutIsOneLineNamingItsLink) {
  TempDir dir;
  std::filesystem::create_directories(dir / "game/scenes");
  // Each broken rope breaks one rule and keeps the others, so it gives one line: "plain 1" has its
  // body and a name, and lacks only a UseLineRenderer above it.
  writeFile(dir / "game/scenes/Scene_Ropes.json",
            R"({"objects": [
    {"name": "Good", "components": {"UseLineRenderer": {}}, "children": [)" +
                link("good 1") + ", " + link("good 2") + R"(]},
    {"name": "Lined", "components": {"UseLineRenderer": {}}, "children": [
      {"name": "Inner", "children": [)" +
                link("deep 1") + R"(]}]},
    {"name": "No Line", "children": [)" +
                link("plain 1") + R"(]},
    {"name": "Bodiless", "components": {"UseLineRenderer": {}}, "children": [)" +
                link("light 1", false) + R"(]},
    {"name": "Unnamed", "components": {"UseLineRenderer": {}}, "children": [)" +
                link("") +
                R"(]},
    )" + link("loose 1") +
                R"(,
    {"name": "Template", "tag": "rope2D", "active": false, "components": {"HingeJoint": {}}}
  ]})");
  LianaRun r = runLiana({"--validate", dir / "game/scenes"}, dir);
  EXPECT_EQ(r.status, 1);
  for (const char* line : {
           R"(Scene_Ropes: the rope link "plain 1" under "No Line" has no UseLineRenderer)",
           R"(Scene_Ropes: the rope link "light 1" under "Bodiless" has no RigidBody)",
           R"(Scene_Ropes: the rope link "" under "Unnamed" has no name)",
           R"(Scene_Ropes: the rope link "loose 1" has no holder object)",
       })
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  // "deep 1" passes although its UseLineRenderer sits two levels up, on "Lined" and not on
  // "Inner".
  for (const char* fine : {"good", "deep", "Template"})
    EXPECT_EQ(r.out.find(fine), std::string::npos) << fine << "\n" << r.out;
  EXPECT_NE(r.out.find("4 errors"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace app_test
