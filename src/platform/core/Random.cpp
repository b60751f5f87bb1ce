#include "platform/core/Random.h"

#include <algorithm>

namespace engine {

void Random::setSeed(std::uint64_t seed) {
  seed_ = seed;
  state_ = seed;
}

std::uint64_t Random::mix(std::uint64_t x) {
  std::uint64_t z = x + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// splitmix64: a 64-bit state, fixed arithmetic, the same stream on every compiler and machine.
std::uint64_t Random::next() {
  const std::uint64_t z = mix(state_);
  state_ += 0x9E3779B97F4A7C15ull;
  return z;
}

// FNV-1a over the name's bytes and the count's eight bytes (least significant first), then
// two rounds of splitmix64 with the run's seed: fixed arithmetic only, so every machine agrees.
std::uint64_t Random::sceneSeed(std::uint64_t runSeed, std::string_view scene,
                                std::uint64_t loadCount) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  auto add = [&h](std::uint8_t byte) {
    h ^= byte;
    h *= 0x100000001B3ull;
  };
  for (char c : scene) add(static_cast<std::uint8_t>(c));
  for (int i = 0; i < 8; ++i) add(static_cast<std::uint8_t>(loadCount >> (8 * i)));
  return mix(mix(runSeed) ^ h);
}

float Random::range(float a, float b) {
  return fromDraw24(static_cast<std::uint32_t>(next() >> 40), a, b);
}

// Dividing by 2^24 - 1 rather than 2^24 makes both ends reachable; blending as a(1-t) + bt gives
// exactly a at t = 0 and exactly b at t = 1.
float Random::fromDraw24(std::uint32_t draw, float a, float b) {
  double t = static_cast<double>(std::min(draw, kMaxDraw24)) / kMaxDraw24;
  double v = static_cast<double>(a) * (1.0 - t) + static_cast<double>(b) * t;
  return std::clamp(static_cast<float>(v), std::min(a, b), std::max(a, b));
}

int Random::range(int a, int b) {
  if (b <= a) return a;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
  // Rejecting the short top of the 64-bit range keeps every integer equally likely.
  const std::uint64_t threshold = (0 - span) % span;
  std::uint64_t r = next();
  while (r < threshold) r = next();
  return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(r % span));
}

}  // namespace engine
