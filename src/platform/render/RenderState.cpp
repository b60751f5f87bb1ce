/*
 * Blends a gradient's colour and alpha at a point, and multiplies two colours channel by channel.
 * Colour and alpha are looked up separately, each from its own pair of parallel lists, so their
 * keys may differ in number and position. Both lookups share one search for the neighbouring keys.
 */
#include "platform/render/RenderState.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Gradient::setKeys(const std::vector<std::pair<float, Color>>& colorKeys,
                       const std::vector<std::pair<float, float>>& alphaKeys) {
  colorTimes.clear();
  colors.clear();
  alphaTimes.clear();
  alphas.clear();
  for (const auto& [t, c] : colorKeys) {
    colorTimes.push_back(t);
    colors.push_back(c);
  }
  for (const auto& [t, a] : alphaKeys) {
    alphaTimes.push_back(t);
    alphas.push_back(a);
  }
}

namespace {

// The two keys around t (indices into `times`) and the blend between them.
struct Span {
  std::size_t lo, hi;
  float f;
};

// Needs a count above zero, which evaluate checks. One pass over all keys finds the nearest on
// either side, so their order doesn't matter.
Span spanAt(const std::vector<float>& times, std::size_t count, float t) {
  std::size_t lo = count, hi = count;
  for (std::size_t i = 0; i < count; ++i) {
    // Among keys at the same time, lo takes the last and hi the first, which makes a hard step:
    // the first ends the blend from the left, and the last applies from that time on.
    if (times[i] <= t && (lo == count || times[i] >= times[lo])) lo = i;
    if (times[i] >= t && (hi == count || times[i] < times[hi])) hi = i;
  }
  if (lo == count) return {hi, hi, 0.0f};  // before the first key
  if (hi == count) return {lo, lo, 0.0f};  // after the last key
  float width = times[hi] - times[lo];
  // With keys at 0.2 and 0.6, t = 0.3 gives 0.1 / 0.4 = 0.25. On a key the width is zero, so the
  // division is skipped.
  return {lo, hi, width > 0.0f ? (t - times[lo]) / width : 0.0f};
}

}  // namespace

Color Gradient::evaluate(float t) const {
  Color out{255, 255, 255, 255};
  // The lists can be filled separately, so entries without a partner are ignored.
  if (std::size_t n = std::min(colorTimes.size(), colors.size()); n > 0) {
    Span s = spanAt(colorTimes, n, t);
    const Color& a = colors[s.lo];
    const Color& b = colors[s.hi];
    out = Color::fromFloat(lerp(a.rf(), b.rf(), s.f), lerp(a.gf(), b.gf(), s.f),
                           lerp(a.bf(), b.bf(), s.f));
  }
  if (std::size_t n = std::min(alphaTimes.size(), alphas.size()); n > 0) {
    Span s = spanAt(alphaTimes, n, t);
    out.a = Color::fromFloat(0, 0, 0, lerp(alphas[s.lo], alphas[s.hi], s.f)).a;
  }
  return out;
}

Color multiply(Color a, Color b) {
  auto ch = [](std::uint8_t x, std::uint8_t y) {
    // Adding 127 rounds to nearest, so multiplying by 255 leaves a channel unchanged: (200 * 255 +
    // 127) / 255 = 200.
    return static_cast<std::uint8_t>((static_cast<int>(x) * y + 127) / 255);
  };
  return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

}  // namespace engine
