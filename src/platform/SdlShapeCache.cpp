/*
 * Builds shape masks by measuring each pixel centre's distance to the shape's edge and turning
 * that into alpha. masks() rounds the request, looks it up and calls make() on a miss; make()
 * picks a distance function, which maskTexture() samples. Textures belong to the renderer given to
 * reset(), and until one is set the getters return null. SDL_DestroyRenderer frees its textures
 * too, so reset or destroy the cache first.
 */
#include "platform/SdlShapeCache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace engine {

namespace {

float coverage(float signedDistance) {
  // The ramp is one pixel wide and centred on the edge: distance -0.5 gives 1, 0 gives 0.5 and 0.5
  // gives 0.
  return clamp01(0.5f - signedDistance);
}

// Signed distance in pixels from a point (relative to the box centre) to the shape's edge:
// negative inside.
float ellipseDistance(float x, float y, float a, float b) {
  if (std::fabs(a - b) < 1e-3f) return std::sqrt(x * x + y * y) - a;
  float k0 = std::sqrt((x * x) / (a * a) + (y * y) / (b * b));
  float k1 = std::sqrt((x * x) / (a * a * a * a) + (y * y) / (b * b * b * b));
  // At the centre k0 and k1 are both 0, which would make the quotient below 0 / 0; the nearest
  // edge is the shorter radius away.
  if (k1 < 1e-6f) return -std::min(a, b);
  // A first-order estimate, exact on the axes: a = 10, b = 5 at (12, 0) gives 1.2 * 0.2 / 0.12 =
  // 2.
  return k0 * (k0 - 1.0f) / k1;
}

float capsuleDistance(float x, float y, float w, float h) {
  float r = std::min(w, h) * 0.5f;
  float halfSegment = (std::max(w, h) - std::min(w, h)) * 0.5f;
  float along = w >= h ? x : y;
  float across = w >= h ? y : x;
  // In a 20 x 10 box r and halfSegment are both 5, so (8, 0) lies 3 past the segment's end and the
  // result is 3 - 5 = -2.
  float d = std::max(0.0f, std::fabs(along) - halfSegment);
  return std::sqrt(d * d + across * across) - r;
}

// A white surface whose alpha is `alpha(x, y)` for pixel centres relative to the box centre.
SDL_Texture* maskTexture(SDL_Renderer* renderer, int w, int h,
                         const std::function<float(float, float)>& alpha) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  for (int y = 0; y < h; ++y) {
    // Rows are stepped by pitch, in bytes, since SDL may pad them.
    auto* row =
        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x) {
      float a = alpha(x + 0.5f - w * 0.5f, y + 0.5f - h * 0.5f);
      auto a8 = static_cast<std::uint32_t>(std::lround(clamp01(a) * 255.0f));
      row[x] = (a8 << 24) | 0x00FFFFFFu;
    }
  }
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
  SDL_FreeSurface(s);
  if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

}  // namespace

SdlShapeCache::~SdlShapeCache() {
  clear();
}

void SdlShapeCache::clear() {
  for (auto& [key, e] : masks_) {
    if (e.masks.fill) SDL_DestroyTexture(e.masks.fill);
    if (e.masks.outline) SDL_DestroyTexture(e.masks.outline);
  }
  masks_.clear();
  if (white_) SDL_DestroyTexture(white_);
  if (softDisc_) SDL_DestroyTexture(softDisc_);
  white_ = softDisc_ = nullptr;
}

void SdlShapeCache::reset(SDL_Renderer* renderer) {
  clear();
  renderer_ = renderer;
}

SDL_Texture* SdlShapeCache::white() {
  if (!white_ && renderer_)
    white_ = maskTexture(renderer_, 4, 4, [](float, float) { return 1.0f; });
  return white_;
}

SDL_Texture* SdlShapeCache::softDisc() {
  if (!softDisc_ && renderer_) {
    const float r = 16.0f;
    softDisc_ = maskTexture(renderer_, 32, 32, [r](float x, float y) {
      float t = clamp01(std::sqrt(x * x + y * y) / r);
      float edge = 1.0f - t;
      return edge * edge * (3.0f - 2.0f * edge);  // smooth fall-off to the rim
    });
  }
  return softDisc_;
}

int SdlShapeCache::quantize(int pixels) {
  pixels = std::clamp(pixels, 1, kMaxMaskSide);
  if (pixels <= 64) return pixels;
  // 32 steps per octave above 64 pixels.
  int octave = 0;
  // 300 is counted at 300, 150 and 75, so octave is 3, step is 8 and the result is 304.
  for (int p = pixels; p >= 64; p >>= 1) ++octave;
  int step = 1 << octave;  // 64..127 -> 2, 128..255 -> 4, ...
  return std::min(kMaxMaskSide, (pixels + step / 2) / step * step);
}

SdlShapeCache::Masks SdlShapeCache::masks(DrawShape shape, int width, int height, int outline) {
  if (!renderer_) return {};
  int w = quantize(width), h = quantize(height);
  // Half the shorter side already reaches the middle, so thicker requests share one key.
  outline = std::clamp(outline, 0, std::min(w, h) / 2);
  Key key{static_cast<int>(shape), w, h, outline};
  auto it = masks_.find(key);
  if (it == masks_.end()) {
    // Evicting before the insertion protects the new entry, whose stamp is still 0.
    if (masks_.size() >= kMaxMasks) evictOldest();
    it = masks_.emplace(key, Entry{make(shape, w, h, outline), 0}).first;
  }
  it->second.lastUse = ++uses_;
  return it->second.masks;
}

SdlShapeCache::Masks SdlShapeCache::make(DrawShape shape, int w, int h, int outline) {
  std::function<float(float, float)> distance;
  if (shape == DrawShape::Capsule) {
    distance = [w, h](float x, float y) { return capsuleDistance(x, y, float(w), float(h)); };
  } else if (shape == DrawShape::Circle) {
    distance = [w, h](float x, float y) { return ellipseDistance(x, y, w * 0.5f, h * 0.5f); };
  } else {
    distance = [w, h](float x, float y) {
      return std::max(std::fabs(x) - w * 0.5f, std::fabs(y) - h * 0.5f);
    };
  }
  Masks m;
  m.fill = maskTexture(renderer_, w, h, [&](float x, float y) { return coverage(distance(x, y)); });
  if (outline > 0) {
    const float t = static_cast<float>(outline);
    m.outline = maskTexture(renderer_, w, h, [&](float x, float y) {
      // Subtracting the shape shrunk by t leaves a ring inside the edge: with t = 2, d = -1 gives
      // 1 - 0 and d = -3 gives 1 - 1.
      float d = distance(x, y);
      return coverage(d) - coverage(d + t);
    });
  }
  return m;
}

void SdlShapeCache::evictOldest() {
  std::vector<std::uint64_t> uses;
  uses.reserve(masks_.size());
  for (const auto& [key, e] : masks_) uses.push_back(e.lastUse);
  std::nth_element(uses.begin(), uses.begin() + uses.size() / 2, uses.end());
  const std::uint64_t median = uses[uses.size() / 2];
  for (auto it = masks_.begin(); it != masks_.end();) {
    // Stamps are unique, so 192 entries lose 97 and keep 95, which spares a scan on every later
    // miss. Textures handed out earlier may be destroyed here, so callers must not keep them
    // across masks() calls.
    if (it->second.lastUse <= median) {
      if (it->second.masks.fill) SDL_DestroyTexture(it->second.masks.fill);
      if (it->second.masks.outline) SDL_DestroyTexture(it->second.masks.outline);
      it = masks_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
