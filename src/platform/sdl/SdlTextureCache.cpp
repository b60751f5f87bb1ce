#include "platform/sdl/SdlTextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/core/Log.h"
#include "platform/data/AssetFiles.h"
#include "platform/sdl/SdlPixels.h"

namespace engine {

SdlTextureCache::SdlTextureCache(Log& log, std::string assetDir)
    : log_(log), assetDir_(std::move(assetDir)) {
  IMG_Init(IMG_INIT_PNG);
}

SdlTextureCache::~SdlTextureCache() {
  clear();
}

void SdlTextureCache::clear() {
  for (auto& [name, s] : sprites_) {
    if (s.texture) SDL_DestroyTexture(s.texture);
    if (s.surface) SDL_FreeSurface(s.surface);
  }
  sprites_.clear();
}

void SdlTextureCache::reset(SDL_Renderer* renderer) {
  clear();
  renderer_ = renderer;
}

SdlTextureCache::Sprite SdlTextureCache::load(std::string_view name) {
  Sprite s;
  const std::string shown(name);
  std::string path = findAssetFile(assetDir_, name, {"", "sprites"}, {"", ".png"});
  if (path.empty()) {
    const char* why = isSafeAssetName(name) ? "no such file under " : "not a plain name inside ";
    log_.warning("Sprite \"" + shown + "\" is missing (" + why + assetDir_ + ")");
    return s;
  }
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    log_.warning("Sprite \"" + shown + "\" is missing (" + path +
                 " cannot be read: " + IMG_GetError() + ")");
    return s;
  }
  s.surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (s.surface) s.texture = SDL_CreateTextureFromSurface(renderer_, s.surface);
  if (!s.texture) {
    log_.warning("Sprite \"" + shown + "\" cannot be made into a texture: " + SDL_GetError());
    if (s.surface) SDL_FreeSurface(s.surface);
    return {};
  }
  s.width = s.surface->w;
  s.height = s.surface->h;
  s.opaque = isOpaqueSurface(s.surface);
  SDL_SetTextureBlendMode(s.texture, SDL_BLENDMODE_BLEND);
  return s;
}

SdlTextureCache::Sprite SdlTextureCache::get(std::string_view name) {
  if (!renderer_ || name.empty()) return {};
  auto it = sprites_.find(name);
  if (it == sprites_.end()) it = sprites_.emplace(std::string(name), load(name)).first;
  return it->second;
}

}  // namespace engine
