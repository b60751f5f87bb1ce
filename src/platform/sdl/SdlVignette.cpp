#include "platform/sdl/SdlVignette.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

SDL_Color sdlColor(Color c) {
  return {c.r, c.g, c.b, c.a};
}

float smoothstep01(float t) {
  t = clamp01(t);
  return t * t * (3.0f - 2.0f * t);
}

// The vignette's darkness at radius r (0 the middle, 1 a corner of the picture): its intensity
// moves the clear middle inward and deepens the dark, so that at 1 the whole picture is dark,
// as the scene fades use it.
struct VignetteShape {
  float inner, softness = 0.6f, strongest;
  explicit VignetteShape(float intensity)
      : inner(1.0f - 1.35f * intensity), strongest(std::min(1.0f, 0.25f + 0.85f * intensity)) {}
  float alpha(float r) const { return strongest * smoothstep01((r - inner) / softness); }
};

}  // namespace

void SdlVignette::draw(SDL_Renderer* renderer, SDL_Surface* direct, int width, int height,
                       float intensity, Color color) {
  if (intensity <= 0.0f || color.a == 0) return;
  if (direct) {
    darkenPixels(renderer, direct, intensity, color);
  } else {
    drawMesh(renderer, width, height, intensity, color);
  }
}

// Off-screen, the picture's own pixels are darkened: a multiply per pixel outside the clear
// middle, where blending a full-screen picture would cost many times more. The darkness of every
// pixel is kept until the intensity, the colour's alpha or the size changes.
void SdlVignette::darkenPixels(SDL_Renderer* renderer, SDL_Surface* surface, float intensity,
                               Color color) {
  SDL_RenderFlush(renderer);
  const int w = surface->w, h = surface->h;
  if (map_.width != w || map_.height != h) {
    // Each pixel's distance from the middle (1024: a corner), worked out once per size.
    map_.width = w;
    map_.height = h;
    map_.intensity = -1.0f;
    map_.radius.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    const float halfW = w * 0.5f, halfH = h * 0.5f;
    for (int y = 0; y < h; ++y) {
      const float ny = (y + 0.5f - halfH) / halfH;
      for (int x = 0; x < w; ++x) {
        const float nx = (x + 0.5f - halfW) / halfW;
        const float r = std::min(1.0f, std::sqrt((nx * nx + ny * ny) * 0.5f));
        map_.radius[static_cast<std::size_t>(y * w + x)] = static_cast<std::uint16_t>(r * 1024.0f);
      }
    }
  }
  if (map_.intensity != intensity || map_.alpha != color.a) {
    map_.intensity = intensity;
    map_.alpha = color.a;
    const VignetteShape shape(intensity);
    std::uint16_t byRadius[1025];  // darkness (0..256) by radius
    for (int i = 0; i <= 1024; ++i)
      byRadius[i] =
          static_cast<std::uint16_t>(std::lround(256.0f * shape.alpha(i / 1024.0f) * color.af()));
    map_.amount.resize(map_.radius.size());
    map_.clearFrom.assign(static_cast<std::size_t>(h), w);
    map_.clearTo.assign(static_cast<std::size_t>(h), w);
    for (int y = 0; y < h; ++y) {
      int first = -1, last = -1;  // the row's clear run
      for (int x = 0; x < w; ++x) {
        const auto i = static_cast<std::size_t>(y * w + x);
        const std::uint16_t a = byRadius[map_.radius[i]];
        map_.amount[i] = a;
        if (a == 0) {
          if (first < 0) first = x;
          last = x;
        }
      }
      if (first >= 0) {
        map_.clearFrom[static_cast<std::size_t>(y)] = first;
        map_.clearTo[static_cast<std::size_t>(y)] = last + 1;
      }
    }
  }
  // Two channels at a time: red and blue 16 bits apart never carry into each other.
  const std::uint32_t rb = (std::uint32_t{color.r} << 16) | color.b,
                      g = std::uint32_t{color.g} << 8;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  auto darken = [&](std::uint32_t* px, const std::uint16_t* amount, int count) {
    for (int x = 0; x < count; ++x) {
      const std::uint32_t a = amount[x], keep = 256 - a, p = px[x];
      const std::uint32_t outRb = (((p & 0x00FF00FFu) * keep + rb * a) >> 8) & 0x00FF00FFu;
      const std::uint32_t outG = (((p & 0x0000FF00u) * keep + g * a) >> 8) & 0x0000FF00u;
      px[x] = (p & 0xFF000000u) | outRb | outG;
    }
  };
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                 y * surface->pitch);
    const std::uint16_t* amount = &map_.amount[static_cast<std::size_t>(y * w)];
    const int from = map_.clearFrom[static_cast<std::size_t>(y)];
    const int to = map_.clearTo[static_cast<std::size_t>(y)];
    darken(row, amount, from);
    darken(row + to, amount + to, w - to);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

// On a window, a ring mesh whose vertex alpha follows the fall-off, so that the clear middle
// costs nothing.
void SdlVignette::drawMesh(SDL_Renderer* renderer, int width, int height, float intensity,
                           Color base) {
  const VignetteShape shape(intensity);
  constexpr int kAngles = 48;
  constexpr int kRings = 10;
  // The rings start a little off the middle: rings collapsed onto one point make zero-area
  // triangle pairs, which SDL's geometry path mishandles. A fan covers the middle instead.
  const float first = std::max(0.06f, shape.inner);
  const float halfW = width * 0.5f, halfH = height * 0.5f;
  // Radius 1 is a screen corner; the last ring lies beyond the corners.
  auto radiusOf = [&](int ring) {
    return ring == kRings ? 1.1f : first + (1.0f - first) * ring / (kRings - 1);
  };
  auto colorAt = [&](float r) {
    Color c = base;
    c.a =
        static_cast<std::uint8_t>(std::lround(255.0f * shape.alpha(std::min(r, 1.0f)) * base.af()));
    return sdlColor(c);
  };
  vertices_.clear();
  indices_.clear();
  for (int ring = 0; ring <= kRings; ++ring) {
    const float r = radiusOf(ring);
    const SDL_Color c = colorAt(r);
    for (int a = 0; a < kAngles; ++a) {
      float angle = 2.0f * kPi * a / kAngles;
      float x = halfW + std::cos(angle) * r * std::sqrt(2.0f) * halfW;
      float y = halfH + std::sin(angle) * r * std::sqrt(2.0f) * halfH;
      vertices_.push_back({{x, y}, c, {0, 0}});
    }
  }
  for (int ring = 0; ring < kRings; ++ring) {
    for (int a = 0; a < kAngles; ++a) {
      int i0 = ring * kAngles + a, i1 = ring * kAngles + (a + 1) % kAngles;
      int o0 = i0 + kAngles, o1 = i1 + kAngles;
      if (vertices_[i0].color.a == 0 && vertices_[o0].color.a == 0) continue;
      for (int k : {i0, o0, o1, i0, o1, i1}) indices_.push_back(k);
    }
  }
  if (shape.inner < first) {
    int centre = static_cast<int>(vertices_.size());
    vertices_.push_back({{halfW, halfH}, colorAt(0.0f), {0, 0}});
    for (int a = 0; a < kAngles; ++a)
      for (int k : {centre, a, (a + 1) % kAngles}) indices_.push_back(k);
  }
  SDL_RenderGeometry(renderer, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                     indices_.data(), static_cast<int>(indices_.size()));
}

}  // namespace engine
