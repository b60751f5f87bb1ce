#pragma once

#include <cmath>

#include "platform/core/Math.h"

namespace game {

/// Rotations about the view axis only, compared and blended exactly as unit quaternions would be,
/// but on the angle alone.
///
/// A turn by a degrees about z is the quaternion (0, 0, sin(a/2), cos(a/2)). For two such turns
/// a and b, with d = b - a:
///  - the dot product of the quaternions is cos(d/2). "The same rotation" is a dot above
///    0.999999, which holds while |d| stays under 2 * acos(0.999999), about 0.162 degrees;
///  - the normalised blend (1 - t) * q(a) + t * q(b), scaled back to unit length, is again a turn
///    about z, by a + 2 * atan2(t * sin(d/2), (1 - t) + t * cos(d/2)).
/// The difference d is taken on the short way round (within 180 degrees), which is what a
/// quaternion blend does when it flips the sign of a target on the far hemisphere; so a swing
/// between the pick-up angle and that angle plus a few degrees behaves exactly as it would with
/// quaternions, without building them.
namespace rocking {

/// `degrees` brought into (-180, 180].
inline float shortestTurn(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

/// Whether two turns about z are the same rotation by the quaternion dot test (> 0.999999).
inline bool sameRotation(float a, float b) {
  const float halfDiff = shortestTurn(b - a) * 0.5f * engine::kDegToRad;
  return std::cos(static_cast<double>(halfDiff)) > 0.999999;
}

/// The normalised blend from turn `from` toward turn `to` by `t` (limited to [0, 1]).
inline float blend(float from, float to, float t) {
  t = engine::clamp01(t);
  const double half = shortestTurn(to - from) * 0.5 * engine::kDegToRad;
  const double turn = 2.0 * std::atan2(t * std::sin(half), (1.0 - t) + t * std::cos(half));
  return from + static_cast<float>(turn * engine::kRadToDeg);
}

}  // namespace rocking
}  // namespace game
