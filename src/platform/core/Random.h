#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

/// A random generator; one seed gives the same draws on every machine. The scene holds two:
/// the gameplay draws and the visual ones (see Scene::random and Scene::visualRandom).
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

  /// The seed of a scene's draws from its load: a mix of the run's seed, the scene's name and
  /// how many times the scene has been loaded in the run (1 for the first load), so a scene
  /// draws the same from its load whatever the run did before.
  static std::uint64_t sceneSeed(std::uint64_t runSeed, std::string_view scene,
                                 std::uint64_t loadCount);
  /// splitmix64's finaliser over `x` plus its increment: spreads every bit of x over the result.
  static std::uint64_t mix(std::uint64_t x);

 private:
  std::uint64_t next();
  std::uint64_t seed_ = 1;
  std::uint64_t state_ = 0;
};

}  // namespace engine
