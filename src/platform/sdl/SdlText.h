#pragma once

// Text through SDL2_ttf: one font file opened at each pixel size asked for, each line rendered
// once in its colour (a tinted copy would cost the software renderer several times more to
// draw) and kept while it is in use.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "platform/core/Math.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class Log;

enum class TextAlign { Left, Center, Right };

class SdlText {
 public:
  static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  /// A font that cannot be opened is reported once in the log; text then draws nothing.
  SdlText(Log& log, std::string fontPath = kDefaultFont);
  ~SdlText();
  SdlText(const SdlText&) = delete;
  SdlText& operator=(const SdlText&) = delete;

  /// Drops every texture and uses `renderer` from now on.
  void reset(SDL_Renderer* renderer);

  /// Draws one line of UTF-8 text in SDL's pixel coordinates (origin top-left): `x` is the left
  /// edge, the centre or the right edge by `align`, `top` the top of the line.
  void draw(std::string_view text, float x, float top, int pixelSize, Color color,
            TextAlign align = TextAlign::Left);
  /// Width and height in pixels of the line as drawn; (0, 0) without a font.
  Vec2 measure(std::string_view text, int pixelSize);
  bool available();

  /// Lines kept before the least recently used are dropped.
  static constexpr std::size_t kMaxLines = 256;

 private:
  struct Line {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    std::uint64_t lastUse = 0;
  };
  TTF_Font* font(int pixelSize);
  const Line* line(std::string_view text, int pixelSize, Color color);
  void clear();

  Log& log_;
  std::string fontPath_;
  bool ttfStarted_ = false;
  bool fontMissing_ = false;
  SDL_Renderer* renderer_ = nullptr;
  std::map<int, TTF_Font*> fonts_;
  std::map<std::tuple<int, std::uint32_t, std::string>, Line> lines_;  // size, colour, text
  std::uint64_t uses_ = 0;
};

}  // namespace engine
