/*
 * Keeps finished pictures keyed by every property that affects how they look, so that each is made
 * once and then reused. A lookup that misses calls the caller's maker, turns its surface into a
 * texture or a prepared picture, adds its size to a running byte total and evicts older entries
 * when that total passes the budget. A use counter stamps each lookup, and eviction ranks entries
 * by that stamp. Nothing can be fetched until a renderer has been set by a reset, which also
 * empties the cache.
 */
#include "platform/sdl/SdlBakedTextures.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/sdl/SdlPixels.h"

namespace engine {

std::size_t SdlBakedTextures::Hash::operator()(const BakedLook& k) const {
  std::size_t h = std::hash<std::string>()(k.sprite);
  auto mix = [&h](std::uint64_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
  mix(static_cast<std::uint64_t>(k.kind) << 32 | static_cast<std::uint32_t>(k.angle));
  mix(static_cast<std::uint64_t>(k.width) << 32 | static_cast<std::uint32_t>(k.height));
  mix(static_cast<std::uint64_t>(k.tint) << 32 | k.outlineColor);
  // The shift by two leaves the low bits free for the flips: outline 3 with flipY alone gives 12 +
  // 2 = 14.
  mix(static_cast<std::uint64_t>(k.outline) << 2 | (k.flipX ? 1u : 0u) | (k.flipY ? 2u : 0u));
  // Going through 32 bits first keeps a negative value's sign bits from spilling into the other
  // half.
  mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.offsetX)) << 32 |
      static_cast<std::uint32_t>(k.offsetY));
  mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.scaleX)) << 32 |
      static_cast<std::uint32_t>(k.scaleY));
  return h;
}

SdlBakedTextures::~SdlBakedTextures() {
  clear();
}

void SdlBakedTextures::clear() {
  for (auto& [look, e] : entries_)
    if (e.baked.texture) SDL_DestroyTexture(e.baked.texture);
  entries_.clear();
  bytes_ = 0;
}

void SdlBakedTextures::reset(SDL_Renderer* renderer, bool direct) {
  // A texture belongs to the renderer that made it, so the old ones go before the renderer is
  // replaced.
  clear();
  made_ = 0;
  renderer_ = renderer;
  direct_ = direct;
}

// Sizes up to 64 stay exact and anything below 1 becomes 1. Larger ones round to the nearest step:
// 201 lies in 128..255, so the step is 4 and (201 + 2) / 4 * 4 gives 200, while 203 gives 204.
int SdlBakedTextures::quantize(int pixels) {
  pixels = std::max(1, pixels);
  if (pixels <= 64) return pixels;
  int octave = 0;
  for (int p = pixels; p >= 64; p >>= 1) ++octave;
  const int step = 1 << octave;  // 64..127 -> 2, 128..255 -> 4, ...: 32 steps an octave
  return (pixels + step / 2) / step * step;
}

// The returned pointer stays good while other looks are added, as the map does not move its
// elements, but a later call that evicts, or a reset, can end it. A failed look is not remembered,
// so the next call runs the maker again.
const SdlBakedTextures::Baked* SdlBakedTextures::get(const BakedLook& look,
                                                     const std::function<SDL_Surface*()>& make) {
  if (!renderer_) return nullptr;
  auto it = entries_.find(look);
  if (it == entries_.end()) {
    SDL_Surface* surface = make();
    if (!surface) return nullptr;
    Entry e;
    e.baked.width = surface->w;
    e.baked.height = surface->h;
    e.baked.opaque = isOpaqueSurface(surface);
    if (direct_) {
      e.baked.picture = std::make_unique<PreparedPicture>(preparePicture(surface));
      e.bytes = e.baked.picture->bytes();
    } else {
      e.baked.texture = SDL_CreateTextureFromSurface(renderer_, surface);
      e.bytes = static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h) * 4;
    }
    SDL_FreeSurface(surface);
    if (!e.baked.texture && !e.baked.picture) return nullptr;
    if (e.baked.texture)
      SDL_SetTextureBlendMode(e.baked.texture,
                              e.baked.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    bytes_ += e.bytes;
    ++made_;
    // Evicting before the new look is inserted keeps it from being dropped at once: its use stamp
    // is still 0, the oldest possible. A single look larger than the budget is therefore still
    // kept.
    if (bytes_ > kBudgetBytes) evict();
    it = entries_.emplace(look, std::move(e)).first;
  }
  it->second.lastUse = ++uses_;
  return &it->second.baked;
}

// Drops the older half of the looks (by last use); the ones drawn lately stay.
void SdlBakedTextures::evict() {
  if (entries_.empty()) return;
  std::vector<std::uint64_t> uses;
  uses.reserve(entries_.size());
  for (const auto& [look, e] : entries_) uses.push_back(e.lastUse);
  std::nth_element(uses.begin(), uses.begin() + uses.size() / 2, uses.end());
  const std::uint64_t median = uses[uses.size() / 2];
  for (auto it = entries_.begin(); it != entries_.end();) {
    // Stamps are unique, so the comparison splits cleanly. The median itself goes too: stamps 1,
    // 2, 3, 4 have 3 at index 2, which leaves only 4, and a lone entry is dropped.
    if (it->second.lastUse <= median) {
      if (it->second.baked.texture) SDL_DestroyTexture(it->second.baked.texture);
      bytes_ -= it->second.bytes;
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
