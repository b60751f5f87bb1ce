// The harness's own check: a test fails on an error line it did not declare, and on a declared
// error that never came. The DISABLED_ tests fail on purpose; tests/CMakeLists.txt runs each alone
// and passes when its failure report appears.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "support/ErrorCheck.h"

namespace {

void logFromAScene(const std::string& text) {
  engine::Scene scene;
  scene.log().error(text);
}

}  // namespace

TEST(ErrorCheck, DeclaredErrorsPassAndAreSeenFromEveryScene) {
  test::expectError("no scene named 'Nowhere'");
  logFromAScene("Cannot load scene 'Nowhere': no scene named 'Nowhere'");
  logFromAScene("Cannot load scene 'Nowhere': no scene named 'Nowhere' (again)");
  engine::Scene other;
  other.log().warning("a warning never fails a test");
  EXPECT_EQ(test::loggedErrors().size(), 2u);
}

TEST(ErrorCheck, DISABLED_AnUndeclaredErrorFails) {
  logFromAScene("Cannot load scene 'Nowhere': no scene named 'Nowhere'");
}

TEST(ErrorCheck, DISABLED_ADeclaredErrorThatNeverCameFails) {
  test::expectError("a fault that does not happen");
}
