/*
 * Draws single lines of text from cached textures. A draw looks its line up by size, colour and
 * text, and a miss renders it with a font that is opened once per size and kept. Nothing is drawn
 * until reset has supplied a renderer, though measuring works without one; after a failed start or
 * font open, no new line is rendered.
 */
#include "platform/sdl/SdlText.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/FileAccess.h"
#include "platform/core/Log.h"

namespace engine {

SdlText::SdlText(Log& log, std::string fontPath) : log_(log), fontPath_(std::move(fontPath)) {
  ttfStarted_ = TTF_Init() == 0;
  if (!ttfStarted_) {
    log_.warning(std::string("Text is off: SDL_ttf cannot start (") + TTF_GetError() + ")");
    fontMissing_ = true;
  }
}

// Fonts must be closed before TTF_Quit, which runs only if TTF_Init succeeded.
SdlText::~SdlText() {
  clear();
  for (auto& [size, f] : fonts_) TTF_CloseFont(f);
  fonts_.clear();
  if (ttfStarted_) TTF_Quit();
}

void SdlText::clear() {
  for (auto& [key, l] : lines_)
    if (l.texture) SDL_DestroyTexture(l.texture);
  lines_.clear();
}

// Textures belong to the renderer that made them, so the cached lines go; the open fonts do not
// depend on it and stay.
void SdlText::reset(SDL_Renderer* renderer) {
  clear();
  renderer_ = renderer;
}

bool SdlText::available() {
  return font(14) != nullptr;
}

TTF_Font* SdlText::font(int pixelSize) {
  if (fontMissing_) return nullptr;
  pixelSize = std::clamp(pixelSize, 4, 512);
  auto it = fonts_.find(pixelSize);
  if (it != fonts_.end()) return it->second;
  noteFileAccess(FileAccess::Open, fontPath_);
  TTF_Font* f = TTF_OpenFont(fontPath_.c_str(), pixelSize);
  if (!f) {
    log_.warning("Text is off: the font " + fontPath_ + " cannot be opened (" + TTF_GetError() +
                 ")");
    // One failure at any size stops further opens, so the warning is not repeated.
    fontMissing_ = true;
    return nullptr;
  }
  fonts_.emplace(pixelSize, f);
  return f;
}

// The result points into the cache, so clear, or a later call that evicts, can invalidate it.
const SdlText::Line* SdlText::line(std::string_view text, int pixelSize, Color color) {
  if (text.empty() || !renderer_) return nullptr;
  // Alpha is left out of the key because draw applies it as a texture modulation, so fading text
  // keeps one texture.
  const std::uint32_t rgb =
      (std::uint32_t{color.r} << 16) | (std::uint32_t{color.g} << 8) | color.b;
  auto key = std::make_tuple(pixelSize, rgb, std::string(text));
  auto it = lines_.find(key);
  if (it == lines_.end()) {
    TTF_Font* f = font(pixelSize);
    if (!f) return nullptr;
    if (lines_.size() >= kMaxLines) {
      // Drops the older half: text that changes every frame (a frame time) never piles up.
      std::vector<std::uint64_t> uses;
      for (const auto& [k, l] : lines_) uses.push_back(l.lastUse);
      // Use numbers are unique, so the median splits the lines: with 1, 2, 3, 4 it is 3, and only
      // 4 stays.
      std::nth_element(uses.begin(), uses.begin() + uses.size() / 2, uses.end());
      std::uint64_t median = uses[uses.size() / 2];
      std::erase_if(lines_, [median](auto& entry) {
        if (entry.second.lastUse > median) return false;
        if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
        return true;
      });
    }
    Line l;
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, std::get<2>(key).c_str(),
                                            SDL_Color{color.r, color.g, color.b, 255});
    if (s) {
      l.texture = SDL_CreateTextureFromSurface(renderer_, s);
      l.width = s->w;
      l.height = s->h;
      SDL_FreeSurface(s);
      if (l.texture) SDL_SetTextureBlendMode(l.texture, SDL_BLENDMODE_BLEND);
    }
    // A failed render is stored too, with a null texture, so it is not tried again while the entry
    // lasts.
    it = lines_.emplace(std::move(key), l).first;
  }
  it->second.lastUse = ++uses_;
  return it->second.texture ? &it->second : nullptr;
}

void SdlText::draw(std::string_view text, float x, float top, int pixelSize, Color color,
                   TextAlign align) {
  if (color.a == 0) return;
  const Line* l = line(text, pixelSize, color);
  if (!l) return;
  float left = x;
  if (align == TextAlign::Center) left -= l->width * 0.5f;
  if (align == TextAlign::Right) left -= static_cast<float>(l->width);
  SDL_SetTextureAlphaMod(l->texture, color.a);
  SDL_Rect dst{static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)), l->width,
               l->height};
  SDL_RenderCopy(renderer_, l->texture, nullptr, &dst);
}

// Empty text or a failure gives a zero size.
Vec2 SdlText::measure(std::string_view text, int pixelSize) {
  TTF_Font* f = text.empty() ? nullptr : font(pixelSize);
  int w = 0, h = 0;
  if (!f || TTF_SizeUTF8(f, std::string(text).c_str(), &w, &h) != 0) return {};
  return {static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace engine
