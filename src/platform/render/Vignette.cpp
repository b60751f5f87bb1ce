/*
 * Keeps the vignette's intensity within 0..1, with NaN counting as 0.
 */
#include "platform/render/Vignette.h"

#include <cmath>

namespace engine {

float Vignette::intensity() const {
  // Checked again on reading because describe binds the field itself, bypassing setIntensity.
  return std::isnan(intensity_) ? 0.0f : clamp01(intensity_);
}

void Vignette::setIntensity(float value) {
  intensity_ = std::isnan(value) ? 0.0f : clamp01(value);
}

void Vignette::describe(TypeBuilder<Vignette>& t) {
  t.field("intensity", &Vignette::intensity_, nonNegative(), atMost(1.0)).field("color", &Vignette::color);
}

LIANA_COMPONENT(Vignette)

}  // namespace engine
