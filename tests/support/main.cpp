// The main of every test program: GoogleTest, with the check for undeclared error lines.

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "support/ErrorCheck.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  test::installErrorCheck();
  const int status = RUN_ALL_TESTS();
  engine::Log::watchAll(nullptr);
  return status;
}
