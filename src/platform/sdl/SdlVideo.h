#pragma once

// The picture's target on SDL2: a window with a renderer, or an off-screen surface drawn by SDL's
// software renderer for headless runs. The scene drawing itself is SdlRenderer's.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

struct VideoOptions {
  /// Size in pixels of the window's drawing area (or of the off-screen picture).
  int width = 1280;
  int height = 720;
  /// Fills the desktop (the window keeps its size for when fullscreen is left).
  bool fullscreen = false;
  /// Present waits for the display's refresh, which paces the windowed loop.
  bool vsync = true;
  /// No window: SDL's software renderer draws into a surface (headless runs, tests, CI).
  bool offscreen = false;
  bool resizable = true;
  std::string title = "Liana";
};

/// A picture read back from the target: rows top to bottom, RGBA.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<Color> pixels;

  /// The pixel at column x, row y counted from the TOP.
  Color at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
  /// The mean colour of a box of pixels given with the origin at the bottom-left, as screen
  /// positions are (clipped to the picture).
  Color average(int x, int yFromBottom, int w, int h) const;
};

class SdlVideo {
 public:
  /// Opens the window (or the off-screen surface). Null, with the reason in `error`, when SDL
  /// cannot (no display for a window, for example).
  static std::unique_ptr<SdlVideo> open(const VideoOptions& options, std::string& error);
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

  /// Whether a window could be opened here: an X11 or Wayland display is named, or SDL is told
  /// explicitly which video driver to use.
  static bool displayAvailable();

  SDL_Renderer* renderer() const { return renderer_; }
  /// The window, or null off-screen.
  SDL_Window* window() const { return window_; }
  bool offscreen() const { return surface_ != nullptr; }
  /// The off-screen picture drawn into (null with a window). Flush the renderer before touching
  /// its pixels.
  SDL_Surface* surface() const { return surface_; }

  /// The drawing size in pixels (the window's drawable size follows resizes).
  int width() const;
  int height() const;
  /// Changes the size: the window's, or the off-screen picture's (which is then cleared).
  bool resize(int width, int height);
  void setFullscreen(bool on);

  /// Shows what was drawn; with vsync this waits for the display.
  void present();

  /// The picture drawn so far (read it before present(): afterwards a window's back buffer is
  /// undefined).
  Image capture() const;
  /// Writes the picture drawn so far to a PNG file; false with the reason in `error`.
  bool saveScreenshot(const std::string& path, std::string& error) const;

 private:
  SdlVideo() = default;
  bool openWindow(const VideoOptions& options, std::string& error);
  bool openOffscreen(const VideoOptions& options, std::string& error);
  /// The picture as a new RGBA surface (caller frees), or null with the reason in `error`.
  SDL_Surface* readPixels(std::string& error) const;

  std::uint32_t initFlags_ = 0;  // the SDL subsystems this object initialised
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // off-screen target
};

}  // namespace engine
