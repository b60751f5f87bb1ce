#pragma once

// The sprite textures of one SDL renderer, loaded from PNG files under the asset folder on first
// use and kept. A mirrored copy is made once per sprite and direction, so mirrored sprites draw
// as plain copies (the software renderer would otherwise rotate a temporary surface per draw).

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
    int width = 0;
    int height = 0;
    explicit operator bool() const { return texture != nullptr; }
  };
  /// The sprite's texture, mirrored as asked. A sprite that cannot be loaded is reported once
  /// in the log and reads as missing from then on.
  Sprite get(std::string_view name, bool flipX = false, bool flipY = false);
  /// Whether the sprite exists (loads it).
  bool has(std::string_view name) { return static_cast<bool>(get(name)); }

 private:
  struct Entry {
    SDL_Surface* surface = nullptr;  // the picture, kept to make mirrored copies
    SDL_Texture* textures[4] = {};   // by flipX + 2 * flipY
  };
  Entry load(std::string_view name);
  void clear();

  Log& log_;
  std::string assetDir_;
  SDL_Renderer* renderer_ = nullptr;
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace engine
