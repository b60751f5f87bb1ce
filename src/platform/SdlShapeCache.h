#pragma once

// Flat shapes as cached textures. SDL's software renderer fills a small rectangle in about 9
// microseconds but copies a cached texture in under one, so shapes are drawn as white masks
// (alpha = anti-aliased coverage) tinted by colour modulation: one fill mask and one outline
// mask per shape and size. Sizes are rounded to a few percent above 64 pixels so that a zooming
// camera reuses masks instead of making new ones every frame.

#include <cstdint>
#include <map>
#include <tuple>

#include "platform/SpriteRenderer.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class SdlShapeCache {
 public:
  SdlShapeCache() = default;
  ~SdlShapeCache();
  SdlShapeCache(const SdlShapeCache&) = delete;
  SdlShapeCache& operator=(const SdlShapeCache&) = delete;

  /// Drops every texture and uses `renderer` from now on.
  void reset(SDL_Renderer* renderer);

  /// A small opaque white texture (stretched for rectangles and solid fills).
  SDL_Texture* white();
  /// A soft round white spot (particles).
  SDL_Texture* softDisc();

  struct Masks {
    SDL_Texture* fill = nullptr;
    SDL_Texture* outline = nullptr;  ///< null when the outline is 0 pixels
  };
  /// The masks of a circle (an ellipse filling the box) or a capsule (round ends on the shorter
  /// side) of about `width` x `height` pixels with an outline `outline` pixels thick.
  Masks masks(DrawShape shape, int width, int height, int outline);

  /// The size a mask of `pixels` is made at (exact up to 64, then within about 3 percent).
  static int quantize(int pixels);
  /// Largest side of a mask; bigger shapes stretch a mask of this size.
  static constexpr int kMaxMaskSide = 512;
  /// Masks kept before the least recently used are dropped.
  static constexpr std::size_t kMaxMasks = 192;

  std::size_t maskCount() const { return masks_.size(); }

 private:
  using Key = std::tuple<int, int, int, int>;  // shape, width, height, outline
  struct Entry {
    Masks masks;
    std::uint64_t lastUse = 0;
  };
  Masks make(DrawShape shape, int width, int height, int outline);
  void evictOldest();
  void clear();

  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* white_ = nullptr;
  SDL_Texture* softDisc_ = nullptr;
  std::map<Key, Entry> masks_;
  std::uint64_t uses_ = 0;
};

}  // namespace engine
