#pragma once

// Draws a Scene with SDL2's renderer, through its main camera: a sky gradient, then every
// visible sprite renderer, line renderer, trail renderer and particle effect ordered by sorting
// order and then depth (a larger z is farther from the camera and drawn first), then the camera's
// vignette, then what the interface layer draws in screen space, then the debug overlay (F1).
//
// With SDL's software renderer (headless runs) every sprite and flat shape is drawn from a
// texture made for its exact look (size, mirroring, turn, tint: SdlBakedTextures), because that
// renderer scales, tints and turns pictures far more slowly than it copies them; opaque pictures
// are copied without blending, and the vignette darkens the off-screen picture's pixels
// directly. A GPU renderer (the window) draws the loaded textures scaled, turned and tinted.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/sdl/SdlBakedTextures.h"
#include "platform/sdl/SdlText.h"
#include "platform/sdl/SdlTextureCache.h"
#include "platform/sdl/SdlVignette.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine {

class Scene;
class Log;
class SdlVideo;
class SpriteRenderer;
class LineRenderer;
class TrailRenderer;
class ParticleEffect;
class Vignette;
class Component;

/// The mapping from world units to SDL's pixels (origin top-left, y down) of one drawn frame.
struct SdlView {
  Vec2 camera;  ///< world position at the centre of the picture
  float pixelsPerUnit = 1.0f;
  int width = 1;
  int height = 1;

  Vec2 toPixels(Vec2 world) const {
    return {width * 0.5f + (world.x - camera.x) * pixelsPerUnit,
            height * 0.5f - (world.y - camera.y) * pixelsPerUnit};
  }
  /// The world rectangle the picture shows.
  Rect visibleWorld() const;
};

/// One run of a tiled axis: `srcLength` pixels of a tile from `src` drawn over `dstLength`
/// pixels of the picture from `dst`.
struct TileSpan {
  int src = 0, srcLength = 0, dst = 0, dstLength = 0;
};

class SdlRenderer {
 public:
  /// How sprites and flat shapes reach the picture.
  enum class DrawPath {
    /// Looks drawn by this code straight into the off-screen surface (the fastest off-screen).
    Direct,
    /// Looks as textures copied 1:1 by SDL (SDL's software renderer on a window).
    BakedTextures,
    /// Loaded textures scaled, turned and tinted by SDL as they are drawn (a GPU renderer).
    ScaledTextures,
  };

  /// Draws into `video`'s renderer (followed when the video makes a new one). Sprites are SVG or
  /// PNG files under `assetDir`; text uses the font file `fontPath`.
  SdlRenderer(SdlVideo& video, Log& log, std::string assetDir = "assets",
              std::string fontPath = SdlText::kDefaultFont);
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  /// Draws one frame of the scene (present it with SdlVideo::present). Without a main camera the
  /// picture is black apart from the interface and the overlay.
  void draw(Scene& scene);

  // ---- debug overlay: colliders, triggers by tag, joints, object names, frame time ----
  bool debugOverlay() const { return debugOverlay_; }
  void setDebugOverlay(bool on) { debugOverlay_ = on; }
  void toggleDebugOverlay() { debugOverlay_ = !debugOverlay_; }

  // ---- screen-space drawing for the interface layer ----
  // Positions are pixels with the origin at the bottom-left, y up, as touches are. Valid while
  // drawInterface runs (or after draw()).

  /// Called by draw() after the world and the vignette, before the debug overlay.
  std::function<void(SdlRenderer&)> drawInterface;
  void fillRect(Rect pixels, Color color);
  /// Draws a sprite stretched over the rectangle, tinted; a missing sprite draws nothing.
  void drawImage(Rect pixels, std::string_view sprite, Color tint = {});
  /// One line of text; `anchor` is the left end, centre or right end (by `align`) of the line's
  /// vertical middle.
  void drawText(std::string_view text, Vec2 anchor, int pixelSize, Color color,
                TextAlign align = TextAlign::Left);
  Vec2 measureText(std::string_view text, int pixelSize);

  // ---- what the last draw did (tests, benchmarks) ----
  struct Stats {
    int sprites = 0;    ///< sprite renderers drawn from a PNG
    int shapes = 0;     ///< sprite renderers drawn as flat shapes
    int lines = 0;      ///< line and trail renderers
    int particles = 0;  ///< single particles
    int culled = 0;     ///< renderers outside the picture
    bool vignette = false;
  };
  const Stats& stats() const { return stats_; }
  const SdlView& view() const { return view_; }

  SdlTextureCache& textures() { return textures_; }
  SdlBakedTextures& baked() { return baked_; }
  SdlText& text() { return text_; }
  /// The path chosen for the target: Direct off-screen, BakedTextures for SDL's software
  /// renderer on a window, ScaledTextures for a GPU renderer.
  DrawPath drawPath() const { return path_; }
  /// Uses another path (tests draw the window's paths off-screen). Direct needs an off-screen
  /// target and is ignored without one. Every look is made again.
  void setDrawPath(DrawPath path);
  /// Whether an upright sprite with a tiled or scrolling texture is drawn as pieces of one
  /// tile's look (the default) or from a look made for its whole tiled picture, one look per
  /// pixel of scroll (benchmarks and tests compare the two).
  void setTiledInPieces(bool on) { tiledInPieces_ = on; }

 private:
  struct Item {
    int order;
    float z;
    const Component* component;
    enum class Kind : std::uint8_t { Sprite, Line, Trail, Particles } kind;
  };

  void followRenderer();
  void collect(Scene& scene);
  void drawSky(Color base);
  void drawItem(const Item& item);
  void drawSprite(const SpriteRenderer& s);
  SDL_Texture* sizedTexture(const SdlTextureCache::Sprite& sprite, std::string_view name,
                            Vec2 size);
  /// `material` gives the texture offset and scale the look is made with.
  bool drawBakedSprite(const SdlTextureCache::Sprite& sprite, std::string_view name, Vec2 centre,
                       Vec2 size, float rotation, bool flipX, bool flipY, Color tint,
                       const Material& material);
  /// An upright sprite with a tiled or offset texture as pieces of one tile's look; false
  /// when it cannot be drawn so (the tiled look is made instead).
  bool drawTiledSprite(const SdlTextureCache::Sprite& sprite, std::string_view name, Vec2 centre,
                       Vec2 size, bool flipX, bool flipY, Color tint, const Material& material);
  void drawBakedPart(const SdlBakedTextures::Baked& baked, const SDL_Rect& src, const SDL_Rect& dst,
                     Color tint);
  void drawScaled(SDL_Texture* texture, Vec2 centre, Vec2 size, float rotation, bool flipX,
                  bool flipY, Color tint);
  void drawBaked(const SdlBakedTextures::Baked& baked, Vec2 centre,
                 Color tint = {255, 255, 255, 255});
  void drawShape(DrawShape shape, Vec2 centre, Vec2 size, float rotation, Color fill,
                 Color outline);
  void drawLine(const LineRenderer& line);
  void drawTrail(const TrailRenderer& trail);
  void drawStrip(const std::vector<Vec2>& points, const std::vector<float>& widths,
                 const std::vector<Color>& colors, const SdlTextureCache::Sprite& texture,
                 float tiling, float offset);
  void drawParticles(const ParticleEffect& effect);
  void drawVignette(Scene& scene);
  void drawOverlay(Scene& scene, double frameMs);
  void flushGeometry(SDL_Texture* texture);

  SdlVideo& video_;
  Log& log_;
  SDL_Renderer* renderer_ = nullptr;
  DrawPath path_ = DrawPath::ScaledTextures;
  SdlTextureCache textures_;
  SdlBakedTextures baked_;
  SdlBakedTextures scaledLooks_;  // shape looks drawn scaled, always textures
  SdlText text_;
  SdlView view_;
  Stats stats_;
  bool debugOverlay_ = false;
  std::vector<Item> items_;
  std::vector<TileSpan> columns_, rows_;
  bool tiledInPieces_ = true;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  SdlVignette vignette_;
  std::uint64_t lastDrawTicks_ = 0;
  double frameMs_ = 0.0;  // smoothed time between draws
  double drawMs_ = 0.0;   // smoothed cost of a draw
};

}  // namespace engine
