#pragma once

// Drawing types shared by the renderers and the effects.

#include <utility>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

/// A colour ramp over 0..1 with separate colour keys (their alpha is ignored) and alpha keys,
/// blended linearly; before the first key and after the last the end key holds. No colour keys
/// read white, no alpha keys read opaque. The keys are parallel lists so that scene data can
/// fill them as plain arrays; keys need not be sorted.
struct Gradient {
  std::vector<float> colorTimes;
  std::vector<Color> colors;
  std::vector<float> alphaTimes;
  std::vector<float> alphas;

  void setKeys(const std::vector<std::pair<float, Color>>& colorKeys,
               const std::vector<std::pair<float, float>>& alphaKeys);
  Color evaluate(float t) const;
};

/// Channel-wise product, as a tint is applied.
Color multiply(Color a, Color b);

}  // namespace engine
