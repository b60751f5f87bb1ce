#include "platform/sdl/SdlTextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/core/FileAccess.h"
#include "platform/core/Log.h"
#include "platform/data/AssetFiles.h"
#include "platform/sdl/SdlPixels.h"

namespace engine {

namespace {

// Sprite sources are small hand-made files; anything this big is not one of them.
constexpr std::size_t kMaxSvgBytes = std::size_t{4} << 20;
constexpr double kMaxOwnSide = 256.0;

bool isSvgPath(const std::string& path) {
  return path.size() > 4 && SDL_strcasecmp(path.c_str() + path.size() - 4, ".svg") == 0;
}

// The text of an SVG file; false when it cannot be read or is too big.
bool readSvg(const std::string& path, std::string& text, std::string& why) {
  noteFileAccess(FileAccess::Open, path);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "it cannot be opened";
    return false;
  }
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    why = "it cannot be read";
    return false;
  }
  if (text.size() > kMaxSvgBytes) {
    why = "it is larger than " + std::to_string(kMaxSvgBytes >> 20) + " MB";
    return false;
  }
  return true;
}

// The value of attribute `name` in `tag`, or empty.
std::string attribute(std::string_view tag, std::string_view name) {
  for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    const bool startsWord = at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1]));
    std::size_t eq = at + name.size();
    while (eq < tag.size() && std::isspace(static_cast<unsigned char>(tag[eq]))) ++eq;
    if (!startsWord || eq >= tag.size() || tag[eq] != '=') continue;
    std::size_t q = eq + 1;
    while (q < tag.size() && std::isspace(static_cast<unsigned char>(tag[q]))) ++q;
    if (q >= tag.size() || (tag[q] != '"' && tag[q] != '\'')) continue;
    std::size_t end = tag.find(tag[q], q + 1);
    if (end == std::string_view::npos) return {};
    return std::string(tag.substr(q + 1, end - q - 1));
  }
  return {};
}

// The width and height of the source's root <svg> element, when both are there and positive
// (SDL_image takes the drawing's size from them, not from the viewBox). SDL_image is only given
// sources that do: it does not free everything when it gives up on a drawing without a size.
bool svgSize(const std::string& text, double& width, double& height) {
  const std::size_t open = text.find("<svg");
  if (open == std::string::npos) return false;
  const std::size_t close = text.find('>', open);
  if (close == std::string::npos) return false;
  const std::string_view tag(text.data() + open, close - open);
  auto positive = [](const std::string& v, double& out) {
    char* end = nullptr;
    out = std::strtod(v.c_str(), &end);
    return end != v.c_str() && std::isfinite(out) && out > 0.0;
  };
  return positive(attribute(tag, "width"), width) && positive(attribute(tag, "height"), height);
}

SDL_Surface* rasterizeSvg(const std::string& text, int width, int height) {
  double nw = 0.0, nh = 0.0;
  if (!svgSize(text, nw, nh)) return nullptr;
  if (width <= 0 || height <= 0) {
    // The sprite's own picture, only drawn where no look is made at the drawn size: at most
    // kMaxOwnSide pixels on its longer side, so large drawings keep little memory.
    const double fit = std::min(1.0, kMaxOwnSide / std::max(nw, nh));
    width = std::max(1, static_cast<int>(std::lround(nw * fit)));
    height = std::max(1, static_cast<int>(std::lround(nh * fit)));
  }
  // The larger of the two scales, so no direction is drawn below its size.
  const double sx = static_cast<double>(width) / nw, sy = static_cast<double>(height) / nh;
  const int rasterW = sx >= sy ? width : static_cast<int>(std::lround(nw * sy));
  const int rasterH = sx >= sy ? static_cast<int>(std::lround(nh * sx)) : height;
  SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
  if (!rw) return nullptr;
  SDL_Surface* sized = IMG_LoadSizedSVG_RW(rw, std::max(1, rasterW), std::max(1, rasterH));
  SDL_RWclose(rw);
  if (!sized) return nullptr;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(sized, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(sized);
  if (!argb || (argb->w == width && argb->h == height)) return argb;
  SDL_Surface* out = stretchedSurface(argb, width, height);
  SDL_FreeSurface(argb);
  return out;
}

// Whether the file starts as a PNG does. SDL_image is only given files that do: its PNG reader
// does not free everything when it gives up on a file that is no PNG at all.
bool hasPngSignature(const std::string& path) {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  noteFileAccess(FileAccess::Open, path);
  std::ifstream in(path, std::ios::binary);
  char head[8] = {};
  if (!in.read(head, 8)) return false;
  return std::equal(std::begin(head), std::end(head), std::begin(kSignature),
                    [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; });
}

// A PNG file as an ARGB8888 surface, or null with the reason.
SDL_Surface* loadPng(const std::string& path, std::string& why) {
  if (!hasPngSignature(path)) {
    why = "it is no SVG or PNG picture";
    return nullptr;
  }
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    why = std::string("it cannot be read: ") + IMG_GetError();
    return nullptr;
  }
  SDL_Surface* out = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (out && (out->w <= 0 || out->h <= 0)) {
    SDL_FreeSurface(out);
    why = "it is a picture without pixels";
    return nullptr;
  }
  if (!out) why = std::string("it cannot be converted: ") + SDL_GetError();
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
  for (auto& [name, s] : sprites_) {
    if (s.texture) SDL_DestroyTexture(s.texture);
    if (s.surface) SDL_FreeSurface(s.surface);
  }
  sprites_.clear();
  sources_.clear();
}

void SdlTextureCache::reset(SDL_Renderer* renderer) {
  clear();
  renderer_ = renderer;
}

SdlTextureCache::Sprite SdlTextureCache::load(std::string_view name) {
  Sprite s;
  const std::string shown(name);
  std::string path = spriteFile(assetDir_, name);
  if (path.empty()) {
    const char* why = isSafeAssetName(name) ? "no such file under " : "not a plain name inside ";
    log_.warning("Sprite \"" + shown + "\" is missing (" + why + assetDir_ + ")");
    return s;
  }
  if (isSvgPath(path)) {
    std::string text, why;
    if (!readSvg(path, text, why)) {
      log_.warning("Sprite \"" + shown + "\" is missing (" + path + ": " + why + ")");
      return s;
    }
    s.surface = rasterizeSvg(text, 0, 0);
    if (!s.surface) {
      log_.warning("Sprite \"" + shown + "\" is missing (" + path +
                   " is no SVG picture with a width and height)");
      return s;
    }
    auto source = sources_.insert_or_assign(shown, std::move(text)).first;
    s.svg = &source->second;
  } else {
    std::string why;
    s.surface = loadPng(path, why);
    if (!s.surface) {
      log_.warning("Sprite \"" + shown + "\" is missing (" + path + ": " + why + ")");
      return s;
    }
  }
  if (s.surface) s.texture = SDL_CreateTextureFromSurface(renderer_, s.surface);
  if (!s.texture) {
    log_.warning("Sprite \"" + shown + "\" cannot be made into a texture: " + SDL_GetError());
    if (s.surface) SDL_FreeSurface(s.surface);
    sources_.erase(shown);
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

SDL_Surface* SdlTextureCache::picture(const Sprite& sprite, int width, int height) {
  if (sprite.svg) {
    if (SDL_Surface* s = rasterizeSvg(*sprite.svg, width, height)) return s;
  }
  return sprite.surface ? stretchedSurface(sprite.surface, width, height) : nullptr;
}

std::string SdlTextureCache::spriteFile(const std::string& assetDir, std::string_view name) {
  return findAssetFile(assetDir, name, {"", "sprites"}, {"", ".svg", ".png"});
}

std::string SdlTextureCache::checkFile(const std::string& path) {
  if (isSvgPath(path)) {
    std::string text, why;
    if (!readSvg(path, text, why)) return why;
    SDL_Surface* s = rasterizeSvg(text, 0, 0);
    if (!s) return "no SVG picture with a width and height";
    SDL_FreeSurface(s);
    return {};
  }
  IMG_Init(IMG_INIT_PNG);
  std::string why;
  SDL_Surface* s = loadPng(path, why);
  if (s) SDL_FreeSurface(s);
  return why;
}

}  // namespace engine
