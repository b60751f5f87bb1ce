/*
 * Draws flat shapes and soft discs pixel by pixel into ARGB surfaces. For a shape, the signed
 * distance from a pixel's centre to the edge becomes a coverage between 0 and 1, which is split
 * into an outline part and a fill part before the two colours are mixed. The caller owns the
 * returned surface; a failed allocation comes back as null.
 */
#include "platform/sdl/SdlShapes.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/sdl/SdlPixels.h"

namespace engine {

namespace {

// Half covered on the edge itself (0 gives 0.5), full from half a pixel inside, none from half a
// pixel outside.
float coverage(float signedDistance) {
  return clamp01(0.5f - signedDistance);
}

// Signed distances in pixels from a point (relative to the box centre) to the shape's edge:
// negative inside.
float ellipseDistance(float x, float y, float a, float b) {
  if (std::fabs(a - b) < 1e-3f) return std::sqrt(x * x + y * y) - a;
  float k0 = std::sqrt((x * x) / (a * a) + (y * y) / (b * b));
  float k1 = std::sqrt((x * x) / (a * a * a * a) + (y * y) / (b * b * b * b));
  // At the centre k0 and k1 both approach 0 and the quotient below breaks down; the nearest edge
  // is then the shorter half axis away.
  if (k1 < 1e-6f) return -std::min(a, b);
  return k0 * (k0 - 1.0f) / k1;
}

// Distance to the middle segment less the end radius: a 10 x 4 box has r = 2 and halfSegment = 3,
// so x = 5, y = 0 gives 2 - 2 = 0, the tip.
float capsuleDistance(float x, float y, float w, float h) {
  float r = std::min(w, h) * 0.5f;
  float halfSegment = (std::max(w, h) - std::min(w, h)) * 0.5f;
  float along = w >= h ? x : y;
  float across = w >= h ? y : x;
  float d = std::max(0.0f, std::fabs(along) - halfSegment);
  return std::sqrt(d * d + across * across) - r;
}

float shapeDistance(DrawShape shape, float x, float y, float w, float h) {
  switch (shape) {
    case DrawShape::Circle:
      return ellipseDistance(x, y, w * 0.5f, h * 0.5f);
    case DrawShape::Capsule:
      return capsuleDistance(x, y, w, h);
    case DrawShape::Rect:
      break;
  }
  return std::max(std::fabs(x) - w * 0.5f, std::fabs(y) - h * 0.5f);
}

std::uint32_t argb(float r, float g, float b, float a) {
  auto ch = [](float v) { return static_cast<std::uint32_t>(std::lround(clamp01(v) * 255.0f)); };
  return (ch(a) << 24) | (ch(r) << 16) | (ch(g) << 8) | ch(b);
}

}  // namespace

SDL_Surface* shapeSurface(DrawShape shape, int width, int height, int outline, Color fill,
                          Color outlineColor) {
  SDL_Surface* s = newPixelSurface(width, height);
  if (!s) return nullptr;
  const float w = static_cast<float>(s->w), h = static_cast<float>(s->h);
  const float t = static_cast<float>(outline);
  for (int y = 0; y < s->h; ++y) {
    auto* row =
        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      const float d = shapeDistance(shape, x + 0.5f - w * 0.5f, y + 0.5f - h * 0.5f, w, h);
      const float inside = coverage(d);
      if (inside <= 0.0f) continue;
      // With an outline of 2, d = -1 gives 1 - coverage(1) = 1, all ring, and d = -3 gives 1 -
      // coverage(-1) = 0, all fill.
      const float ring = outline > 0 ? inside - coverage(d + t) : 0.0f;
      // The outline ring over the fill, "over" compositing with straight alpha.
      const float ao = outlineColor.af() * ring;
      const float af = fill.af() * (inside - ring);
      const float a = ao + af * (1.0f - ao);
      // Also keeps the divisions by a below from dividing by zero.
      if (a <= 0.0f) continue;
      const float kf = af * (1.0f - ao) / a, ko = ao / a;
      row[x] =
          argb(outlineColor.rf() * ko + fill.rf() * kf, outlineColor.gf() * ko + fill.gf() * kf,
               outlineColor.bf() * ko + fill.bf() * kf, a);
    }
  }
  return s;
}

SDL_Surface* softDiscSurface(int diameter) {
  SDL_Surface* s = newPixelSurface(diameter, diameter);
  if (!s) return nullptr;
  const float r = s->w * 0.5f;
  for (int y = 0; y < s->h; ++y) {
    auto* row =
        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      float dx = x + 0.5f - r, dy = y + 0.5f - r;
      // Clamped, so the corners beyond the rim get alpha 0. Half way out edge is 0.5 and alpha
      // 0.25 * 2 = 0.5.
      float edge = 1.0f - clamp01(std::sqrt(dx * dx + dy * dy) / r);
      row[x] = argb(1, 1, 1, edge * edge * (3.0f - 2.0f * edge));  // smooth fall-off to the rim
    }
  }
  return s;
}

}  // namespace engine
