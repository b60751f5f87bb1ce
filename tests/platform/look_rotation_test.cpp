#include <gtest/gtest.h>

#include "platform/core/Math.h"

using engine::lookRotationAboutZ;
using engine::Vec3;

namespace {

TEST(LookRotation, LaysTheXAxisAlongTheLineOfTheDirection) {
  struct Case {
    Vec3 forward;
    float degrees;
  };
  const Case cases[] = {
      {{1, 0, 0}, 0.0f},      {{-1, 0, 0}, 0.0f},       {{1, 1, 0}, 45.0f},
      {{-1, -1, 0}, 45.0f},   {{1, -1, 0}, -45.0f},     {{-1, 1, 0}, -45.0f},
      {{1, 3, 0}, 71.56505f}, {{-2, 1, 0}, -26.56505f}, {{0.001f, 1, 0}, 89.94270f},
      {{0, 1, 0}, 90.0f},     {{0, -1, 0}, -90.0f},     {{0, 0, 0}, 0.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(lookRotationAboutZ(c.forward), c.degrees, 1e-3f)
        << c.forward.x << ", " << c.forward.y << ", " << c.forward.z;
}

// Along the depth axis the look rotation turns about y only (or is a half turn): nothing is
// left about z.
TEST(LookRotation, ADirectionAlongTheDepthAxisTurnsNothingAboutIt) {
  EXPECT_NEAR(lookRotationAboutZ({0, 0, 1}), 0.0f, 1e-4f);
  EXPECT_NEAR(lookRotationAboutZ({0, 0, -1}), 0.0f, 1e-4f);
}

}  // namespace
