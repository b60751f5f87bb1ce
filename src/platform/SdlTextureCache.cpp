/*
 * Turns sprite names into SDL textures in two stages: load() decodes the file into a surface, and
 * get() makes a texture from it for each mirroring when first asked. The surface is kept because
 * later mirrorings start from it. get() yields nothing until reset() has supplied a renderer, and
 * a change of renderer needs another reset() before SDL_DestroyRenderer frees the old textures.
 */
#include "platform/SdlTextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/Log.h"
#include "platform/SdlAssets.h"

namespace engine {

namespace {

// A copy of an ARGB8888 surface mirrored along x and/or y.
SDL_Surface* mirrored(SDL_Surface* src, bool flipX, bool flipY) {
  SDL_Surface* out =
      SDL_CreateRGBSurfaceWithFormat(0, src->w, src->h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  for (int y = 0; y < src->h; ++y) {
    int sy = flipY ? src->h - 1 - y : y;
    const auto* srow = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(src->pixels) + sy * src->pitch);
    auto* drow =
        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(out->pixels) + y * out->pitch);
    if (!flipX) {
      // Copies width * 4 bytes rather than the pitch, because the two surfaces may pad their rows
      // differently.
      std::memcpy(drow, srow, static_cast<std::size_t>(src->w) * 4);
    } else {
      for (int x = 0; x < src->w; ++x) drow[x] = srow[src->w - 1 - x];
    }
  }
  return out;
}

}  // namespace

SdlTextureCache::SdlTextureCache(Log& log, std::string assetDir)
    : log_(log), assetDir_(std::move(assetDir)) {
  IMG_Init(IMG_INIT_PNG);
}

SdlTextureCache::~SdlTextureCache() {
  clear();
}

void SdlTextureCache::clear() {
  for (auto& [name, e] : entries_) {
    for (SDL_Texture* t : e.textures)
      if (t) SDL_DestroyTexture(t);
    if (e.surface) SDL_FreeSurface(e.surface);
  }
  entries_.clear();
}

void SdlTextureCache::reset(SDL_Renderer* renderer) {
  clear();
  renderer_ = renderer;
}

SdlTextureCache::Entry SdlTextureCache::load(std::string_view name) {
  Entry e;
  std::string path = findAssetFile(assetDir_, name, {"", "sprites"}, {"", ".png"});
  if (path.empty()) {
    const char* why = isSafeAssetName(name) ? "no such file under " : "not a plain name inside ";
    log_.warning("Sprite \"" + std::string(name) + "\" is missing (" + why + assetDir_ +
                 "): drawn as a flat shape");
    return e;
  }
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    log_.warning("Sprite \"" + std::string(name) + "\" cannot be read from " + path + " (" +
                 IMG_GetError() + "): drawn as a flat shape");
    return e;
  }
  // One fixed 4-byte format lets mirrored() move pixels as 32-bit words whatever the file held.
  e.surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!e.surface)
    log_.warning("Sprite \"" + std::string(name) + "\" cannot be converted: " + SDL_GetError());
  return e;
}

SdlTextureCache::Sprite SdlTextureCache::get(std::string_view name, bool flipX, bool flipY) {
  if (!renderer_ || name.empty()) return {};
  auto it = entries_.find(name);
  // A failed load is stored too, with a null surface, so the file is not tried again until reset()
  // empties the map.
  if (it == entries_.end()) it = entries_.emplace(std::string(name), load(name)).first;
  Entry& e = it->second;
  if (!e.surface) return {};
  // A reference, so the assignment below fills the entry's slot: flipY alone uses 2, both flips
  // use 3.
  SDL_Texture*& texture = e.textures[(flipX ? 1 : 0) + (flipY ? 2 : 0)];
  if (!texture) {
    SDL_Surface* source = (flipX || flipY) ? mirrored(e.surface, flipX, flipY) : e.surface;
    if (source) {
      texture = SDL_CreateTextureFromSurface(renderer_, source);
      // The texture holds its own copy of the pixels, so a mirrored surface can go; the entry's
      // own must stay.
      if (source != e.surface) SDL_FreeSurface(source);
    }
    // The slot stays null here, so the next call tries again.
    if (!texture) return {};
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  }
  return {texture, e.surface->w, e.surface->h};
}

}  // namespace engine
