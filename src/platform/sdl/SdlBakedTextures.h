#pragma once

// Pictures made for one look: a sprite at one drawn size, mirroring, turn and tint, or a flat
// shape in its colours, drawn 1:1 from then on. SDL's software renderer copies a texture at its
// own size several times faster than it scales, tints or turns one as it draws; drawing into an
// off-screen surface directly ("direct" looks, PreparedPicture) is faster still. Sizes above 64
// pixels are rounded to steps of under 2 percent, so a zooming camera reuses looks; the least
// recently used looks are dropped once they hold more than a budget of memory.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/sdl/SdlPixels.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

struct BakedLook {
  std::string sprite;  ///< the sprite's name; empty for shapes
  int kind = 0;        ///< what draws it (the caller's own numbering)
  int width = 0;
  int height = 0;
  int angle = 0;           ///< whole degrees counter-clockwise, 0..359
  int outline = 0;         ///< outline thickness in pixels
  std::uint32_t tint = 0;  ///< packed RGBA: a sprite's tint, a shape's fill
  std::uint32_t outlineColor = 0;
  bool flipX = false;
  bool flipY = false;
  /// The material's texture offset in whole pixels of the look (0..width-1, 0..height-1) and
  /// its scale in 1/256 steps (256 = 1): a scrolling or tiled texture is a look of its own.
  int offsetX = 0;
  int offsetY = 0;
  int scaleX = 256;
  int scaleY = 256;

  bool operator==(const BakedLook&) const = default;
};

class SdlBakedTextures {
 public:
  struct Baked {
    SDL_Texture* texture = nullptr;            ///< the look as a texture, or
    std::unique_ptr<PreparedPicture> picture;  ///< the look for direct drawing
    int width = 0;
    int height = 0;
    bool opaque = false;  ///< every pixel opaque: drawn without blending
  };

  SdlBakedTextures() = default;
  ~SdlBakedTextures();
  SdlBakedTextures(const SdlBakedTextures&) = delete;
  SdlBakedTextures& operator=(const SdlBakedTextures&) = delete;

  /// Drops every look and makes them for `renderer` from now on: as textures, or with `direct`
  /// as pictures drawn straight into an off-screen surface.
  void reset(SDL_Renderer* renderer, bool direct = false);

  /// The texture of `look`; the first time it is made from the surface `make` returns (taken
  /// and freed). Null when it cannot be made.
  const Baked* get(const BakedLook& look, const std::function<SDL_Surface*()>& make);

  /// The size a look of `pixels` is made at.
  static int quantize(int pixels);

  static constexpr std::size_t kBudgetBytes = std::size_t{64} << 20;
  std::size_t count() const { return entries_.size(); }
  /// Looks made since the last reset (a look dropped and needed again counts again).
  std::size_t made() const { return made_; }
  std::size_t bytes() const { return bytes_; }

 private:
  struct Hash {
    std::size_t operator()(const BakedLook& k) const;
  };
  struct Entry {
    Baked baked;
    std::size_t bytes = 0;
    std::uint64_t lastUse = 0;
  };
  void evict();
  void clear();

  SDL_Renderer* renderer_ = nullptr;
  bool direct_ = false;
  std::unordered_map<BakedLook, Entry, Hash> entries_;
  std::size_t bytes_ = 0;
  std::uint64_t uses_ = 0;
  std::size_t made_ = 0;
};

/// RGBA packed into one number (for BakedLook).
inline std::uint32_t packColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  return (std::uint32_t{r} << 24) | (std::uint32_t{g} << 16) | (std::uint32_t{b} << 8) | a;
}

}  // namespace engine
