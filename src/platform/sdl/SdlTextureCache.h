#pragma once

// The sprite pictures of one SDL renderer, loaded from SVG or PNG files under the asset folder on
// first use and kept: the picture itself (for looks made from it) and its texture. An SVG sprite
// also keeps its source, so that looks are rasterised from it at the exact size they are drawn
// at (sharp on any screen) rather than stretched from its picture at the source's own size.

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
  /// Sprites are looked up as `assetDir`/<name>, <name>.svg, <name>.png, and the same under
  /// sprites/.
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
    /// The SVG source of a vector sprite (owned by the cache); null for a PNG.
    const std::string* svg = nullptr;
    explicit operator bool() const { return texture != nullptr; }
  };
  /// The sprite. One that cannot be loaded is reported once in the log and reads as missing
  /// from then on (a sprite renderer then draws its flat shape).
  Sprite get(std::string_view name);

  /// The sprite's picture at `width` x `height` pixels, ARGB8888, owned by the caller: an SVG
  /// sprite rasterised at that size, a PNG stretched to it. Null when it cannot be made.
  static SDL_Surface* picture(const Sprite& sprite, int width, int height);

  /// Why the sprite file at `path` cannot be drawn (it cannot be read, or it is no SVG or PNG
  /// picture with a size), or empty when it can. Used by --validate.
  static std::string checkFile(const std::string& path);
  /// The file a sprite name is read from under `assetDir`, or empty when there is none.
  static std::string spriteFile(const std::string& assetDir, std::string_view name);

 private:
  Sprite load(std::string_view name);
  void clear();

  Log& log_;
  std::string assetDir_;
  SDL_Renderer* renderer_ = nullptr;
  std::map<std::string, Sprite, std::less<>> sprites_;
  std::map<std::string, std::string, std::less<>> sources_;  // SVG text by sprite name
};

}  // namespace engine
