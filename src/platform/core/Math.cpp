#include "platform/core/Math.h"

namespace engine {

namespace {

Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float dot(Vec3 a, Vec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 normalized(Vec3 v) {
  const float l = v.length();
  return l > 1e-12f ? v / l : Vec3{};
}

}  // namespace

float lookRotationAboutZ(Vec3 forward, Vec3 up) {
  const Vec3 fz = normalized(forward);
  if (fz.length() == 0.0f) return 0.0f;
  Vec3 fx = cross(up, fz);
  if (fx.length() < 1e-6f) return dot(fz, up) >= 0.0f ? 90.0f : -90.0f;
  fx = normalized(fx);
  const Vec3 fy = cross(fz, fx);
  // The rotation matrix has columns fx, fy, fz; m[row][col]. Its quaternion, taking the largest
  // of w, x, y, z first for precision (either sign of the quaternion gives the same angle).
  const float m00 = fx.x, m01 = fy.x, m02 = fz.x;
  const float m10 = fx.y, m11 = fy.y, m12 = fz.y;
  const float m20 = fx.z, m21 = fy.z, m22 = fz.z;
  float qz = 0.0f, qw = 0.0f;
  const float trace = m00 + m11 + m22;
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    qw = 0.25f * s;
    qz = (m10 - m01) / s;
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    qw = (m21 - m12) / s;
    qz = (m02 + m20) / s;
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    qw = (m02 - m20) / s;
    qz = (m12 + m21) / s;
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    qw = (m10 - m01) / s;
    qz = 0.25f * s;
  }
  if (std::fabs(qz) < 1e-9f && std::fabs(qw) < 1e-9f) return 0.0f;
  float degrees = 2.0f * std::atan2(qz, qw) * kRadToDeg;
  if (degrees > 180.0f) degrees -= 360.0f;
  if (degrees <= -180.0f) degrees += 360.0f;
  return degrees;
}

}  // namespace engine
