/*
 * Blends two sprites between two colours in step. Each frame folds the game time into a triangle
 * wave, scales it to a 0 to 1 fraction and writes one colour to both sprites; nothing accumulates
 * between frames.
 */
#include "presentation/CaveLight.h"

#include <cmath>
#include <cstdint>

#include "platform/core/Random.h"
#include "platform/core/Scene.h"

namespace game {

namespace {
constexpr float kMinDuration = 2.0f;
constexpr float kMaxDuration = 4.0f;

// Works in float because a channel may fall as well as rise: 200 to 100 at 0.25 gives 175.
std::uint8_t lerpChannel(std::uint8_t from, std::uint8_t to, float f) {
  return static_cast<std::uint8_t>(static_cast<float>(from) +
                                   (static_cast<float>(to) - static_cast<float>(from)) * f);
}
}  // namespace

void CaveLight::describe(engine::TypeBuilder<CaveLight>& t) {
  t.field("currAlpha", &CaveLight::currAlpha)
      .field("newAlpha", &CaveLight::newAlpha)
      .field("lightRay", &CaveLight::lightRay)
      .field("lightFlash", &CaveLight::lightFlash);
}

void CaveLight::onCreate() {
  duration = scene().visualRandom().range(kMinDuration, kMaxDuration);
}

void CaveLight::onFrame() {
  const float f = pingPong(scene().time().time, duration) / duration;
  const engine::Color colour = lerpColor(currAlpha, newAlpha, f);
  if (auto* ray = needed(lightRay, "lightRay")) ray->color = colour;
  if (auto* flash = needed(lightFlash, "lightFlash")) flash->color = colour;
}

engine::Color lerpColor(engine::Color from, engine::Color to, float f) {
  // Keeps each channel between its two ends, so the cast back to 8 bits cannot overflow.
  f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
  return {lerpChannel(from.r, to.r, f), lerpChannel(from.g, to.g, f), lerpChannel(from.b, to.b, f),
          lerpChannel(from.a, to.a, f)};
}

float pingPong(double time, float length) {
  const double period = 2.0 * static_cast<double>(length);
  // With length 3, times 1 and 5 both give 1: phase 1 is rising, phase 5 falling.
  const double phase = std::fmod(time, period);
  return static_cast<float>(static_cast<double>(length) - std::abs(phase - length));
}

LIANA_COMPONENT(CaveLight)

}  // namespace game
