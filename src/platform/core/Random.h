#pragma once

#include <cstdint>

namespace engine {

/// The one random generator of a game run; one seed gives the same draws on every machine.
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { setSeed(seed); }
  void setSeed(std::uint64_t seed);
  std::uint64_t seed() const { return seed_; }
  /// A real number in [a, b], both ends included.
  float range(float a, float b);
  /// An integer in [a, b), b excluded; returns a when b <= a.
  int range(int a, int b);

  /// The real number of range(a, b) for a 24-bit draw: 0 gives a, kMaxDraw24 gives b exactly.
  static constexpr std::uint32_t kMaxDraw24 = (1u << 24) - 1;
  static float fromDraw24(std::uint32_t draw, float a, float b);

 private:
  std::uint64_t next();
  std::uint64_t seed_ = 1;
  std::uint64_t state_ = 0;
};

}  // namespace engine
