#pragma once

// The sprite pictures of one SDL renderer, loaded from PNG files under the asset folder on first
// use and kept: the picture itself (for looks made from it) and its texture.

#include <map>
#include <string>
#include <string_view>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Log;

class SdlTextureCache {
 public:
  /// Sprites are looked up as `assetDir`/<name>, <name>.png, sprites/<name> and
  /// sprites/<name>.png.
  SdlTextureCache(Log& log, std::string assetDir);
  ~SdlTextureCache();
  SdlTextureCache(const SdlTextureCache&) = delete;
  SdlTextureCache& operator=(const SdlTextureCache&) = delete;

  /// Drops every texture (they belong to the renderer they were made for) and uses `renderer`.
  void reset(SDL_Renderer* renderer);

  struct Sprite {
    SDL_Texture* texture = nullptr;  ///< null: the sprite is missing
    SDL_Surface* surface = nullptr;  ///< the picture, ARGB8888
    int width = 0;
    int height = 0;
    bool opaque = false;  ///< no transparent pixel
    explicit operator bool() const { return texture != nullptr; }
  };
  /// The sprite. One that cannot be loaded is reported once in the log and reads as missing
  /// from then on (a sprite renderer then draws its flat shape).
  Sprite get(std::string_view name);

 private:
  Sprite load(std::string_view name);
  void clear();

  Log& log_;
  std::string assetDir_;
  SDL_Renderer* renderer_ = nullptr;
  std::map<std::string, Sprite, std::less<>> sprites_;
};

}  // namespace engine
