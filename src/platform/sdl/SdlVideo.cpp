/*
 * Sets up one SDL renderer over either a window or a plain ARGB surface in memory, and reads its
 * pixels back as an image or a PNG file. open() picks the target once, and later calls tell the
 * two apart by whether window_ is set. Both capture() and saveScreenshot() go through
 * readPixels(), which asks the renderer and so works for either target. The object owns the
 * window, surface and renderer, and the destructor also releases what a failed open() left half
 * built.
 */
#include "platform/sdl/SdlVideo.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>

namespace engine {

Color Image::average(int x, int yFromBottom, int w, int h) const {
  // Clips the box to the picture, with x1 and y1 exclusive, so a box partly outside averages only
  // the pixels that exist.
  int x0 = std::max(0, x), x1 = std::min(width, x + w);
  // Turns the bottom-left origin into a row counted from the top: in a picture 100 high, a box at
  // yFromBottom 10 with h 20 starts at row 70 and covers rows 70 to 89.
  int top = height - (yFromBottom + h);
  int y0 = std::max(0, top), y1 = std::min(height, top + h);
  double sum[4] = {0, 0, 0, 0};
  long count = 0;
  for (int yy = y0; yy < y1; ++yy) {
    for (int xx = x0; xx < x1; ++xx) {
      Color c = at(xx, yy);
      sum[0] += c.r;
      sum[1] += c.g;
      sum[2] += c.b;
      sum[3] += c.a;
      ++count;
    }
  }
  // A box wholly outside the picture, or one without area, gives transparent black instead of
  // dividing by zero.
  if (count == 0) return {0, 0, 0, 0};
  // Adding 0.5 before the cast rounds to nearest: values 1 and 2 average 1.5 and give 2.
  auto mean = [&](int i) { return static_cast<std::uint8_t>(sum[i] / count + 0.5); };
  return {mean(0), mean(1), mean(2), mean(3)};
}

bool SdlVideo::displayAvailable() {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  // Only the environment is looked at, without starting SDL; a variable set to an empty string
  // counts as unset.
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

std::unique_ptr<SdlVideo> SdlVideo::open(const VideoOptions& options, std::string& error) {
  if (options.width < 1 || options.height < 1) {
    error = "the picture size must be at least 1x1 pixels";
    return nullptr;
  }
  // The constructor is private, so std::make_unique cannot reach it.
  std::unique_ptr<SdlVideo> video(new SdlVideo());
  bool ok =
      options.offscreen ? video->openOffscreen(options, error) : video->openWindow(options, error);
  if (!ok) return nullptr;
  return video;
}

bool SdlVideo::openWindow(const VideoOptions& options, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot start SDL video: ") + SDL_GetError();
    return false;
  }
  // Noted as soon as the subsystem runs, so the destructor shuts it down even if a later step here
  // fails.
  initFlags_ |= SDL_INIT_VIDEO;
  std::uint32_t flags = SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options.width, options.height, flags);
  if (!window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  std::uint32_t vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | vsync);
  // Without an accelerated renderer the window falls back to software drawing, still asking for
  // vsync if it was wanted.
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | vsync);
  if (!renderer_) {
    error = std::string("cannot create a renderer: ") + SDL_GetError();
    return false;
  }
  // SDL renderers start with blending off for fills and lines; without this their alpha would be
  // ignored. It is renderer state, so every newly made renderer needs it again.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  return true;
}

// Without a display SDL still wants a video driver for its event queue: the off-screen or dummy
// driver needs none. Software drawing into a plain surface skips the window framebuffer path,
// which costs milliseconds a frame with SDL's default framebuffer acceleration.
bool SdlVideo::openOffscreen(const VideoOptions& options, std::string& error) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen,dummy");  // an SDL_VIDEODRIVER variable wins
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
    initFlags_ |= SDL_INIT_VIDEO;
  } else if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) {
    initFlags_ |= SDL_INIT_EVENTS;
  }
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);  // a window opened later picks the display's driver
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32,
                                            SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) {
    error = std::string("cannot create the off-screen picture: ") + SDL_GetError();
    return false;
  }
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    error = std::string("cannot create the software renderer: ") + SDL_GetError();
    return false;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  return true;
}

SdlVideo::~SdlVideo() {
  // The renderer goes first because it draws into the surface or window, and the subsystems go
  // last. The null checks matter after an open() that stopped partway.
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (window_) SDL_DestroyWindow(window_);
  if (initFlags_) SDL_QuitSubSystem(initFlags_);
}

int SdlVideo::width() const {
  int w = 0, h = 0;
  // Asks for the renderer's output rather than the window size: on a high-density display a 1280
  // pixel wide window may have 2560 pixels to draw. If the query fails the result stays 0.
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int SdlVideo::height() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

bool SdlVideo::resize(int width, int height) {
  if (width < 1 || height < 1) return false;
  if (window_) {
    SDL_SetWindowSize(window_, width, height);
    return true;
  }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return false;
  // The software renderer draws into one fixed surface: a new size needs a new renderer, and
  // textures made for the old one go with it.
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    SDL_FreeSurface(surface);
    return false;
  }
  // The old pair is released only once both new objects exist, so a failed resize leaves the
  // current picture usable. Pointers taken earlier from renderer() or surface() are invalid from
  // here on.
  SDL_DestroyRenderer(renderer_);
  SDL_FreeSurface(surface_);
  renderer_ = renderer;
  surface_ = surface;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  return true;
}

void SdlVideo::setFullscreen(bool on) {
  // A flag of 0 returns to a normal window; off-screen the call does nothing.
  if (window_) SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlVideo::present() {
  SDL_RenderPresent(renderer_);
}

SDL_Surface* SdlVideo::readPixels(std::string& error) const {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w < 1 || h < 1) {
    error = std::string("cannot read the picture size: ") + SDL_GetError();
    return nullptr;
  }
  // RGBA32 means the bytes lie in memory as R, G, B, A on any byte order, which the byte indexing
  // below and in capture() relies on.
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!shot) {
    error = std::string("cannot allocate the picture: ") + SDL_GetError();
    return nullptr;
  }
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) !=
      0) {
    error = std::string("cannot read the picture: ") + SDL_GetError();
    SDL_FreeSurface(shot);
    return nullptr;
  }
  // The picture is opaque; a window's back buffer may hold any alpha.
  for (int y = 0; y < h; ++y) {
    auto* row = static_cast<std::uint8_t*>(shot->pixels) + y * shot->pitch;
    for (int x = 0; x < w; ++x) row[x * 4 + 3] = 255;
  }
  return shot;
}

Image SdlVideo::capture() const {
  Image image;
  // The reason for a failure is dropped here; the caller sees an image of size 0 x 0 without
  // pixels.
  std::string error;
  SDL_Surface* shot = readPixels(error);
  if (!shot) return image;
  image.width = shot->w;
  image.height = shot->h;
  image.pixels.resize(static_cast<std::size_t>(shot->w) * static_cast<std::size_t>(shot->h));
  for (int y = 0; y < shot->h; ++y) {
    // Rows are stepped by pitch, which may exceed four bytes times the width, while image.pixels
    // is packed without gaps.
    const auto* row = static_cast<const std::uint8_t*>(shot->pixels) + y * shot->pitch;
    for (int x = 0; x < shot->w; ++x) {
      const std::uint8_t* p = row + x * 4;
      image.pixels[static_cast<std::size_t>(y * shot->w + x)] = {p[0], p[1], p[2], p[3]};
    }
  }
  SDL_FreeSurface(shot);
  return image;
}

bool SdlVideo::saveScreenshot(const std::string& path, std::string& error) const {
  SDL_Surface* shot = readPixels(error);
  if (!shot) return false;
  bool ok = IMG_SavePNG(shot, path.c_str()) == 0;
  if (!ok) error = "cannot write " + path + ": " + IMG_GetError();
  SDL_FreeSurface(shot);
  return ok;
}

}  // namespace engine
