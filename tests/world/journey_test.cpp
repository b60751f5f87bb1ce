#include "world/Journey.h"

#include <gtest/gtest.h>

namespace {

using engine::Vec3;
using game::Journey;

TEST(Journey, BlendsFromWhereItStandsAndLandsOnTheEndWhenTheTimeIsUp) {
  const Journey j = Journey::begin({0, 0, 0}, {4, 0, 0}, 2.0f, 10.0);  // 2 s to cover 4 units
  EXPECT_FLOAT_EQ(j.length, 4.0f);
  EXPECT_FLOAT_EQ(j.fraction(9.0), 0.0f);  // before the start: no motion
  EXPECT_FLOAT_EQ(j.fraction(11.0), 0.5f);
  // Half-way in time from where it stands now (1 unit along), it moves half the rest.
  EXPECT_FLOAT_EQ(j.step({1, 0, 0}, 11.0).x, 2.5f);
  EXPECT_FLOAT_EQ(j.step({3.9f, 0, 0}, 13.0).x, 4.0f);  // f limited to 1: exactly the end
}

TEST(Journey, AJourneyOfNoLengthIsOverAtOnce) {
  const Journey j = Journey::begin({1, 2, 0}, {1, 2, 0}, 3.0f, 0.0);
  EXPECT_FLOAT_EQ(j.fraction(0.0), 1.0f);
  const Vec3 p = j.step({1, 2, 0}, 0.0);
  EXPECT_FLOAT_EQ(p.x, 1.0f);
  EXPECT_FLOAT_EQ(p.y, 2.0f);
}

}  // namespace
