// `liana --validate` lists every error of every file, one a line, and counts them.

#include <gtest/gtest.h>

#include <string>

#include "app/app_run.h"

using namespace app_test;

TEST(ValidateRules, ListsEveryErrorOfAFileAndCountsThem) {
  TempDir dir;
  const LianaRun run = runLiana({"--validate", "tests/scenes/field_rules"}, dir);
  EXPECT_EQ(run.status, 1);
  const std::string scene = "tests/scenes/field_rules/Broken.json: ";
  const std::string post = "tests/scenes/field_rules/templates/BadPost.json: ";
  const std::string lines[] = {
      scene + "/objects/0/transform/scale/0: expected at most 10000, found 1e+30",
      scene + "/objects/0/components/RigidBody/linearDamping: expected at least 0, found -5",
      scene + "/objects/0/components/RigidBody/angularDamping: expected at least 0, found -1",
      scene + "/objects/0/components/BoxCollider/size/0: expected more than 0, found 0",
      scene + "/objects/1/components/CircleCollider/radius: expected more than 0, found -2",
      scene +
          "/objects/1/components/CircleCollider/friction: expected a finite number, found "
          "Infinity",
      post + "/components/PolygonCollider/points: expected points not all on one line",
      post + "/components/EdgeCollider/points: expected at least 2 points, found 1",
  };
  for (const std::string& line : lines)
    EXPECT_NE(run.out.find(line + "\n"), std::string::npos) << line;
  // The template's two errors are found once through the template check and once through the
  // scene that instances it; Fine.json has none.
  EXPECT_NE(run.out.find("2 scenes, 1 template, 0 animation controllers: 10 errors"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("Fine.json"), std::string::npos) << run.out;
}
