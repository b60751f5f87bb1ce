/*
 * Checks the ranges of Random's draws and that a seed repeats them. Real draws are tested at their
 * two extreme inputs through fromDraw24, which needs no generator, and then along a seeded stream.
 * The integer overload leaves its upper end out, while the real one reaches both ends. Each test
 * seeds its own generators, so no state passes between tests.
 */
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

using engine::Random;

namespace {

TEST(Random, RealRangeReachesBothEndsExactly) {
  struct Case {
    float a, b;
  };
  for (Case c : {Case{0.0f, 1.0f}, Case{0.9f, 1.0f}, Case{-3.5f, 12.25f}, Case{1.0f, 6.0f},
                 Case{0.1f, 0.7f}, Case{5.0f, -5.0f}}) {
    SCOPED_TRACE(testing::Message() << c.a << ".." << c.b);
    EXPECT_EQ(Random::fromDraw24(0, c.a, c.b), c.a);
    EXPECT_EQ(Random::fromDraw24(Random::kMaxDraw24, c.a, c.b), c.b);
    float mid = Random::fromDraw24(Random::kMaxDraw24 / 2, c.a, c.b);
    // The tolerance grows with the size of the ends, as float rounding does: -3.5..12.25 allows
    // 1e-5 * 16.75.
    EXPECT_NEAR(mid, (c.a + c.b) / 2, 1e-5f * (1.0f + std::abs(c.a) + std::abs(c.b)));
  }
}

TEST(Random, RealDrawsStayInsideAndTheStreamHitsBothEnds) {
  // With seed 1 the stream gives exactly 0 at draw 1744052 and exactly 1 at draw 13985623: both
  // ends occur, and the positions pin the generator's output on every machine.
  Random r(1);
  long first0 = -1, first1 = -1;
  for (long i = 0; i < 14'000'000 && (first0 < 0 || first1 < 0); ++i) {
    float f = r.range(0.0f, 1.0f);
    ASSERT_TRUE(f >= 0.0f && f <= 1.0f) << f;
    if (f == 0.0f && first0 < 0) first0 = i;
    if (f == 1.0f && first1 < 0) first1 = i;
  }
  EXPECT_EQ(first0, 1744052);
  EXPECT_EQ(first1, 13985623);
}

TEST(Random, IntegerRangeNeverGivesTheUpperEnd) {
  Random r(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = r.range(3, 7);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 7);
    seen.insert(v);
  }
  EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6}));
  for (int i = 0; i < 100; ++i) EXPECT_EQ(r.range(-2, -1), -2);
  // An empty or reversed integer range gives its first argument.
  EXPECT_EQ(r.range(5, 5), 5);
  EXPECT_EQ(r.range(5, 2), 5);
  for (int i = 0; i < 1000; ++i) {
    // The width of this range does not fit in an int, so a signed max - min would overflow.
    int v = r.range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
  }
}

TEST(Random, SameSeedSameDraws) {
  auto draws = [](Random& r) {
    std::vector<float> out;
    for (int i = 0; i < 50; ++i) {
      out.push_back(r.range(1.0f, 6.0f));
      out.push_back(static_cast<float>(r.range(0, 1000)));
    }
    return out;
  };
  Random a(1234), b(1234), c(1235);
  auto first = draws(a);
  EXPECT_EQ(first, draws(b));
  EXPECT_NE(first, draws(c));
  // The generator has already given 100 values here, so reseeding must restart the stream from its
  // beginning.
  a.setSeed(1234);
  EXPECT_EQ(draws(a), first);
  EXPECT_EQ(a.seed(), 1234u);
}

}  // namespace
