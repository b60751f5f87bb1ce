#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

/// A 2D vector in world units or screen pixels.
struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr Vec2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  constexpr bool operator==(const Vec2&) const = default;

  float length() const { return std::sqrt(x * x + y * y); }
  constexpr float lengthSquared() const { return x * x + y * y; }
  Vec2 normalized() const {
    float l = length();
    return l > 1e-12f ? Vec2{x / l, y / l} : Vec2{};
  }
  static constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
  static constexpr float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
  static float distance(Vec2 a, Vec2 b) { return (a - b).length(); }
};

constexpr Vec2 operator*(float s, Vec2 v) {
  return v * s;
}

/// A 3D vector: x right, y up, z drawing depth.
struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
  constexpr Vec3(Vec2 v, float z_ = 0.0f) : x(v.x), y(v.y), z(z_) {}

  constexpr Vec2 xy() const { return {x, y}; }
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(Vec3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr Vec3& operator-=(Vec3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  constexpr bool operator==(const Vec3&) const = default;

  float length() const { return std::sqrt(x * x + y * y + z * z); }
  static float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
  /// Componentwise product (scales).
  static constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
};

constexpr Vec3 operator*(float s, Vec3 v) {
  return v * s;
}

/// An 8-bit-per-channel colour, straight (not premultiplied) alpha.
struct Color {
  std::uint8_t r = 255;
  std::uint8_t g = 255;
  std::uint8_t b = 255;
  std::uint8_t a = 255;

  constexpr bool operator==(const Color&) const = default;

  /// Builds a colour from channels in [0, 1], rounded to the nearest step and clamped.
  static Color fromFloat(float r, float g, float b, float a = 1.0f);
  float rf() const { return r / 255.0f; }
  float gf() const { return g / 255.0f; }
  float bf() const { return b / 255.0f; }
  float af() const { return a / 255.0f; }
};

inline Color Color::fromFloat(float r, float g, float b, float a) {
  auto channel = [](float v) {
    v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
  };
  return {channel(r), channel(g), channel(b), channel(a)};
}

/// Rotates v by `degrees` counter-clockwise.
inline Vec2 rotate(Vec2 v, float degrees) {
  float c = std::cos(degrees * kDegToRad);
  float s = std::sin(degrees * kDegToRad);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

/// The rotation about z, in degrees in (-180, 180], that turns direction `from` into `to`.
inline float fromToRotation(Vec2 from, Vec2 to) {
  return std::atan2(Vec2::cross(from, to), Vec2::dot(from, to)) * kRadToDeg;
}

inline float clamp(float v, float lo, float hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
inline float clamp01(float v) {
  return clamp(v, 0.0f, 1.0f);
}
inline float lerp(float a, float b, float t) {
  return a + (b - a) * t;
}
inline Vec3 lerp(Vec3 a, Vec3 b, float t) {
  return a + (b - a) * t;
}

/// The look rotation of `forward` with `up` as up hint (the rotation that turns the local z axis
/// onto `forward` and the local y axis as near `up` as it can), reduced to its part about the
/// depth axis: of its quaternion (x, y, z, w) only z and w are kept, and the angle returned is
/// that of (0, 0, z, w), in degrees in (-180, 180].
///
/// For a forward in the x-y plane that is not vertical this is atan(forward.y / forward.x): the
/// turn that lays the object's x axis along the line of `forward`, pointing to the right half.
/// When `forward` is parallel to `up` the look rotation has no unique answer; this one then turns
/// by +90 degrees (forward along up) or -90 (against it), the limit as the direction comes in
/// from the right, so the x axis still lies along the (vertical) line. A zero forward gives 0.
float lookRotationAboutZ(Vec3 forward, Vec3 up = {0.0f, 1.0f, 0.0f});

/// An axis-aligned rectangle in world units.
struct Rect {
  Vec2 min;
  Vec2 max;
  constexpr Vec2 center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
  constexpr Vec2 size() const { return {max.x - min.x, max.y - min.y}; }
  constexpr bool contains(Vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
};

}  // namespace engine
