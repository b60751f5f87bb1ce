#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/Vignette.h"
#include "platform/sdl/SdlDebugOverlay.h"
#include "platform/sdl/SdlPixels.h"
#include "platform/sdl/SdlShapes.h"
#include "platform/sdl/SdlVideo.h"
#include "platform/sdl/SdlVignette.h"
#include "platform/ui/UiParticles.h"

namespace engine {

namespace {

// Looks made at most this big; bigger pictures are drawn scaled.
constexpr int kMaxBakedSide = 2048;
constexpr int kMaxSpriteSide = 4096;
// A sprite stretched over the whole view (an overlay) is baked too, up to a 1440p screen.
constexpr long kMaxSpritePixels = 2560L * 1440L;
constexpr int kDiscLook = 100;    // BakedLook::kind of particle spots (shapes use 1 + DrawShape)
constexpr int kVectorLook = 101;  // an SVG sprite rasterised for drawing scaled

SDL_Color sdlColor(Color c) {
  return {c.r, c.g, c.b, c.a};
}

std::uint32_t packed(Color c) {
  return packColor(c.r, c.g, c.b, c.a);
}

Color scaled(Color c, float f) {
  return Color::fromFloat(c.rf() * f, c.gf() * f, c.bf() * f, c.af());
}

Color mixed(Color a, Color b, float t) {
  return Color::fromFloat(lerp(a.rf(), b.rf(), t), lerp(a.gf(), b.gf(), t), lerp(a.bf(), b.bf(), t),
                          lerp(a.af(), b.af(), t));
}

bool overlaps(const Rect& a, const Rect& b) {
  return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y;
}

// The turn in whole degrees, 0..359 (looks are made per degree).
int wholeDegrees(float degrees) {
  int d = static_cast<int>(std::lround(degrees)) % 360;
  return d < 0 ? d + 360 : d;
}

bool isUpright(float degrees) {
  return wholeDegrees(degrees) == 0;
}

// The outline of a flat shape in pixels: thin and crisp on small shapes, never more than 3.
int outlineThickness(Vec2 sizePx, Color outline) {
  if (outline.a == 0) return 0;
  float t = std::min(sizePx.x, sizePx.y) * 0.06f;
  return std::clamp(static_cast<int>(std::lround(t)), 1, 3);
}

int pixels(float size) {
  return std::max(1, static_cast<int>(std::lround(size)));
}

}  // namespace

Rect SdlView::visibleWorld() const {
  Vec2 half{width * 0.5f / pixelsPerUnit, height * 0.5f / pixelsPerUnit};
  return {camera - half, camera + half};
}

SdlRenderer::SdlRenderer(SdlVideo& video, Log& log, std::string assetDir, std::string fontPath)
    : video_(video),
      log_(log),
      textures_(log, std::move(assetDir)),
      text_(log, std::move(fontPath)) {
  followRenderer();
}

SdlRenderer::~SdlRenderer() = default;

// Textures belong to one SDL renderer; when the video makes a new one (an off-screen resize)
// every cache starts again.
void SdlRenderer::followRenderer() {
  if (video_.renderer() == renderer_) return;
  renderer_ = video_.renderer();
  SDL_RendererInfo info{};
  const bool software =
      SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  path_ = !software          ? DrawPath::ScaledTextures
          : video_.surface() ? DrawPath::Direct
                             : DrawPath::BakedTextures;
  textures_.reset(renderer_);
  baked_.reset(renderer_, path_ == DrawPath::Direct);
  scaledLooks_.reset(renderer_);
  text_.reset(renderer_);
}

void SdlRenderer::setDrawPath(DrawPath path) {
  if (path == DrawPath::Direct && !video_.surface()) return;
  path_ = path;
  baked_.reset(renderer_, path_ == DrawPath::Direct);
}

void SdlRenderer::draw(Scene& scene) {
  const std::uint64_t start = SDL_GetPerformanceCounter();
  const double ticksPerMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
  if (lastDrawTicks_ != 0) {
    double since = static_cast<double>(start - lastDrawTicks_) / ticksPerMs;
    frameMs_ = frameMs_ == 0.0 ? since : frameMs_ * 0.9 + since * 0.1;
  }
  lastDrawTicks_ = start;

  followRenderer();
  stats_ = {};
  int w = 1, h = 1;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  view_.width = std::max(1, w);
  view_.height = std::max(1, h);

  Camera* camera = scene.mainCamera();
  if (camera && camera->orthographicSize > 0.0f) {
    view_.camera = camera->object().position().xy();
    view_.pixelsPerUnit = view_.height / (2.0f * camera->orthographicSize);
    drawSky(camera->backgroundColor);
    collect(scene);
    for (const Item& item : items_) drawItem(item);
    drawVignette(scene);
  } else {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  if (drawInterface) drawInterface(*this);

  double cost = static_cast<double>(SDL_GetPerformanceCounter() - start) / ticksPerMs;
  drawMs_ = drawMs_ == 0.0 ? cost : drawMs_ * 0.9 + cost * 0.1;
  if (debugOverlay_) drawOverlay(scene, frameMs_);
}

// A vertical gradient from the camera's background colour: deeper at the top, hazier toward
// the horizon. Solid bands are plain fills, far cheaper than a blended full-screen quad.
void SdlRenderer::drawSky(Color base) {
  constexpr int kBands = 32;
  const Color top = scaled(base, 0.78f);
  const Color bottom = mixed(base, Color{255, 255, 255, 255}, 0.28f);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  for (int i = 0; i < kBands; ++i) {
    Color c = mixed(top, bottom, (i + 0.5f) / kBands);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    int y0 = view_.height * i / kBands, y1 = view_.height * (i + 1) / kBands;
    SDL_Rect band{0, y0, view_.width, y1 - y0};
    SDL_RenderFillRect(renderer_, &band);
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

namespace {

/// Where a component stands in the scene's walk order: its object's hierarchy place, then its
/// place among the object's components.
std::vector<std::size_t> walkPlace(const Scene& scene, const Component& c) {
  std::vector<std::size_t> place = scene.hierarchyPlace(c.object());
  const auto& own = c.object().components();
  place.push_back(static_cast<std::size_t>(
      std::find_if(own.begin(), own.end(), [&](const auto& p) { return p.get() == &c; }) -
      own.begin()));
  return place;
}

}  // namespace

void SdlRenderer::collect(Scene& scene) {
  // The drawable components come from the scene's per-type lists, and those off the picture are
  // dropped before anything else is done with them: content far off screen costs a bounds test.
  items_.clear();
  const Rect visible = view_.visibleWorld();
  auto shown = [](const Component& c) {
    return c.isAlive() && c.enabled() && c.object().activeInHierarchy();
  };
  auto addRenderer = [&](const Renderer& r, Item::Kind kind) {
    if (!shown(r)) return;
    if (!overlaps(r.bounds(), visible)) {
      ++stats_.culled;
      return;
    }
    items_.push_back({r.sortingOrder, r.object().position().z, &r, kind});
  };
  for (const SpriteRenderer* r : scene.componentsOfType<SpriteRenderer>())
    addRenderer(*r, Item::Kind::Sprite);
  for (const LineRenderer* r : scene.componentsOfType<LineRenderer>())
    addRenderer(*r, Item::Kind::Line);
  for (const TrailRenderer* r : scene.componentsOfType<TrailRenderer>())
    addRenderer(*r, Item::Kind::Trail);
  for (const ParticleEffect* p : scene.componentsOfType<ParticleEffect>()) {
    // Far from the view (its motion deferred): nothing of it can be on screen.
    if (!shown(*p) || p->outOfSight() || p->particles().empty()) continue;
    if (p->object().getComponent<UiParticles>()) continue;  // drawn with the interface
    items_.push_back({p->sortingOrder, p->object().position().z, p, Item::Kind::Particles});
  }
  auto sameLayer = [](const Item& a, const Item& b) { return a.order == b.order && a.z == b.z; };
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.z > b.z;
  });
  // Ties are broken by the scene's walk order, worked out only for items that share their
  // sorting order and depth with another: finding an object's place walks its ancestors.
  for (auto run = items_.begin(); run != items_.end();) {
    const auto end = std::find_if_not(run + 1, items_.end(),
                                      [&](const Item& item) { return sameLayer(item, *run); });
    if (end - run > 1) {
      std::vector<std::pair<std::vector<std::size_t>, const Item*>> places;
      for (auto it = run; it != end; ++it)
        places.emplace_back(walkPlace(scene, *it->component), &*it);
      std::sort(places.begin(), places.end());
      std::vector<Item> ordered;
      ordered.reserve(places.size());
      for (const auto& [place, item] : places) ordered.push_back(*item);
      std::copy(ordered.begin(), ordered.end(), run);
    }
    run = end;
  }
}

void SdlRenderer::drawItem(const Item& item) {
  switch (item.kind) {
    case Item::Kind::Sprite:
      drawSprite(static_cast<const SpriteRenderer&>(*item.component));
      break;
    case Item::Kind::Line:
      drawLine(static_cast<const LineRenderer&>(*item.component));
      break;
    case Item::Kind::Trail:
      drawTrail(static_cast<const TrailRenderer&>(*item.component));
      break;
    case Item::Kind::Particles:
      drawParticles(static_cast<const ParticleEffect&>(*item.component));
      break;
  }
}

// ---- sprites and flat shapes ----

void SdlRenderer::drawSprite(const SpriteRenderer& s) {
  Vec2 size = s.worldSize() * view_.pixelsPerUnit;
  if (size.x < 0.25f && size.y < 0.25f) return;
  const Material& material = s.activeMaterial();
  Color tint = multiply(s.color, material.color);
  if (tint.a == 0 && s.outlineColor.a == 0) return;
  Vec2 centre = view_.toPixels(s.worldCentre());
  float rotation = s.object().rotation();
  if (!s.sprite.empty()) {
    if (auto sprite = textures_.get(s.sprite.name)) {
      if (tint.a == 0) return;
      bool flipY = s.flipY != (s.object().lossyScale().y < 0.0f);
      // A texture offset or scale is drawn from a look made with it, on every path.
      const bool plainTexture =
          material.textureOffset == Vec2(0.0f, 0.0f) && material.textureScale == Vec2(1.0f, 1.0f);
      if (!plainTexture && tiledInPieces_ && isUpright(rotation) &&
          drawTiledSprite(sprite, s.sprite.name, centre, size, s.mirroredX(), flipY, tint,
                          material)) {
        ++stats_.sprites;
        return;
      }
      if ((path_ == DrawPath::ScaledTextures && plainTexture) ||
          !drawBakedSprite(sprite, s.sprite.name, centre, size, rotation, s.mirroredX(), flipY,
                           tint, material))
        drawScaled(sizedTexture(sprite, s.sprite.name, size), centre, size, rotation, s.mirroredX(),
                   flipY, tint);
      ++stats_.sprites;
      return;
    }
  }
  drawShape(s.drawShape, centre, size, rotation, tint, s.outlineColor);
  ++stats_.shapes;
}

bool SdlRenderer::drawBakedSprite(const SdlTextureCache::Sprite& sprite, std::string_view name,
                                  Vec2 centre, Vec2 size, float rotation, bool flipX, bool flipY,
                                  Color tint, const Material& material) {
  BakedLook look;
  look.sprite = std::string(name);
  look.width = SdlBakedTextures::quantize(pixels(size.x));
  look.height = SdlBakedTextures::quantize(pixels(size.y));
  // A sprite look may be wider than a shape's (a long strip of ground on a phone), within an area.
  if (look.width > kMaxSpriteSide || look.height > kMaxSpriteSide ||
      static_cast<long>(look.width) * look.height > kMaxSpritePixels)
    return false;
  look.angle = wholeDegrees(rotation);
  // The look is made opaque-tinted; the alpha is applied as it is drawn, so a sprite that fades
  // (an animated alpha) reuses one look instead of making one per alpha value.
  Color madeTint = tint;
  madeTint.a = 255;
  look.tint = packed(madeTint);
  look.flipX = flipX;
  look.flipY = flipY;
  // The offset in whole pixels of the look (one texture unit is the look's size), the scale in
  // 1/256 steps: a scrolling rope makes one look per pixel of scroll, and then reuses them.
  auto wrapped = [](float offset, int pixels) {
    const int p = static_cast<int>(std::lround((offset - std::floor(offset)) * pixels));
    return pixels > 0 ? p % pixels : 0;
  };
  look.offsetX = wrapped(material.textureOffset.x, look.width);
  look.offsetY = wrapped(material.textureOffset.y, look.height);
  look.scaleX = static_cast<int>(std::lround(material.textureScale.x * 256.0f));
  look.scaleY = static_cast<int>(std::lround(material.textureScale.y * 256.0f));
  const bool tiled =
      look.offsetX != 0 || look.offsetY != 0 || look.scaleX != 256 || look.scaleY != 256;
  const SdlBakedTextures::Baked* baked = baked_.get(look, [&]() -> SDL_Surface* {
    // Made at the drawn size first (an SVG sprite is rasterised at it), then mirrored.
    SDL_Surface* out = SdlTextureCache::picture(sprite, look.width, look.height);
    if (out && (flipX || flipY)) {
      SDL_Surface* mirrored = mirroredSurface(out, flipX, flipY);
      SDL_FreeSurface(out);
      out = mirrored;
    }
    if (out && tiled) {
      SDL_Surface* repeated = tiledSurface(out, look.width, look.height, look.offsetX, look.offsetY,
                                           look.scaleX / 256.0f, look.scaleY / 256.0f);
      SDL_FreeSurface(out);
      out = repeated;
    }
    if (!out) return nullptr;
    tintSurface(out, madeTint);
    if (look.angle != 0) {
      SDL_Surface* turned = rotatedSurface(out, static_cast<float>(look.angle));
      SDL_FreeSurface(out);
      out = turned;
    }
    return out;
  });
  if (!baked) return false;
  drawBaked(*baked, centre, Color{255, 255, 255, tint.a});
  return true;
}

namespace {

// Splits `length` picture pixels showing `repeats` tiles of `tile` pixels, the first pixel at
// texture position `start` (in tiles, growing along the picture), into runs that each stay
// inside one tile. Boundaries are rounded once from exact positions, so nothing drifts across
// many repeats.
void tileSpans(int length, double start, double repeats, int tile, std::vector<TileSpan>& out) {
  out.clear();
  const double perTile = length / repeats;  // picture pixels a tile covers
  double at = 0.0;
  double index = std::floor(start);
  while (at < length) {
    const double end = std::min<double>(length, (index + 1.0 - start) * perTile);
    const double from = start + at / perTile - index, to = start + end / perTile - index;
    TileSpan span;
    span.dst = static_cast<int>(std::lround(at));
    span.dstLength = static_cast<int>(std::lround(end)) - span.dst;
    span.src = std::clamp(static_cast<int>(std::lround(from * tile)), 0, tile - 1);
    span.srcLength =
        std::clamp(static_cast<int>(std::lround(to * tile)), span.src + 1, tile) - span.src;
    if (span.dstLength > 0) out.push_back(span);
    at = end;
    index += 1.0;
  }
}

}  // namespace

// A sprite whose material offsets or tiles its texture, drawn from one look of a single tile as
// its wrapped pieces (up to four source rectangles a repeat): a scrolling texture costs no new
// look a frame. The pieces cover the same pixels as the tiled look drawBakedSprite makes.
bool SdlRenderer::drawTiledSprite(const SdlTextureCache::Sprite& sprite, std::string_view name,
                                  Vec2 centre, Vec2 size, bool flipX, bool flipY, Color tint,
                                  const Material& material) {
  const Vec2 scale = material.textureScale;
  constexpr float kMaxRepeats = 64.0f;  // finer tiling is cheaper as one look
  if (!(scale.x > 0.0f && scale.y > 0.0f && scale.x <= kMaxRepeats && scale.y <= kMaxRepeats))
    return false;
  const int width = SdlBakedTextures::quantize(pixels(size.x));
  const int height = SdlBakedTextures::quantize(pixels(size.y));
  if (width > kMaxSpriteSide || height > kMaxSpriteSide) return false;
  const int tileW = static_cast<int>(std::lround(width / scale.x));
  const int tileH = static_cast<int>(std::lround(height / scale.y));
  if (tileW < 2 || tileH < 2) return false;

  BakedLook look;
  look.sprite = std::string(name);
  look.width = tileW;
  look.height = tileH;
  Color madeTint = tint;
  madeTint.a = 255;
  look.tint = packed(madeTint);
  look.flipX = flipX;
  look.flipY = flipY;
  const SdlBakedTextures::Baked* tile = baked_.get(look, [&]() -> SDL_Surface* {
    SDL_Surface* out = SdlTextureCache::picture(sprite, tileW, tileH);
    if (out && (flipX || flipY)) {
      SDL_Surface* mirrored = mirroredSurface(out, flipX, flipY);
      SDL_FreeSurface(out);
      out = mirrored;
    }
    if (out) tintSurface(out, madeTint);
    return out;
  });
  if (!tile || tile->width != tileW || tile->height != tileH) return false;

  // Texture u grows to the right from the offset; v grows upward, so going down the picture
  // walks the tile's rows from the top at minus the texture position of the top edge.
  const double offsetX = material.textureOffset.x, offsetY = material.textureOffset.y;
  tileSpans(width, offsetX - std::floor(offsetX), scale.x, tileW, columns_);
  const double top = offsetY + scale.y;
  tileSpans(height, -(top - std::floor(top)), scale.y, tileH, rows_);

  const int x0 = static_cast<int>(std::lround(centre.x - width * 0.5f));
  const int y0 = static_cast<int>(std::lround(centre.y - height * 0.5f));
  const Color drawTint{255, 255, 255, tint.a};
  if (tile->picture) SDL_RenderFlush(renderer_);  // what SDL has queued goes under it
  for (const TileSpan& r : rows_) {
    for (const TileSpan& c : columns_) {
      const SDL_Rect src{c.src, r.src, c.srcLength, r.srcLength};
      const SDL_Rect dst{x0 + c.dst, y0 + r.dst, c.dstLength, r.dstLength};
      drawBakedPart(*tile, src, dst, drawTint);
    }
  }
  return true;
}

void SdlRenderer::drawBakedPart(const SdlBakedTextures::Baked& baked, const SDL_Rect& src,
                                const SDL_Rect& dst, Color tint) {
  if (baked.picture) {
    drawPicturePart(*baked.picture, video_.surface(), src.x, src.y, src.w, src.h, dst.x, dst.y,
                    dst.w, dst.h, tint);
    return;
  }
  const bool plain = tint == Color{255, 255, 255, 255};
  const bool blendOnce = baked.opaque && tint.a < 255;
  if (!plain) SDL_SetTextureAlphaMod(baked.texture, tint.a);
  if (blendOnce) SDL_SetTextureBlendMode(baked.texture, SDL_BLENDMODE_BLEND);
  SDL_RenderCopy(renderer_, baked.texture, &src, &dst);
  if (blendOnce) SDL_SetTextureBlendMode(baked.texture, SDL_BLENDMODE_NONE);
  if (!plain) SDL_SetTextureAlphaMod(baked.texture, 255);
}

// The texture a sprite is drawn scaled from: for an SVG sprite one rasterised at about the drawn
// size (kept with the scaled looks, under their memory budget), so that scaling it by the GPU
// loses nothing; a PNG's own texture otherwise.
SDL_Texture* SdlRenderer::sizedTexture(const SdlTextureCache::Sprite& sprite, std::string_view name,
                                       Vec2 size) {
  if (!sprite.svg) return sprite.texture;
  BakedLook look;
  look.sprite = std::string(name);
  look.kind = kVectorLook;
  look.width = std::min(kMaxBakedSide, SdlBakedTextures::quantize(pixels(size.x)));
  look.height = std::min(kMaxBakedSide, SdlBakedTextures::quantize(pixels(size.y)));
  look.tint = packed(Color{255, 255, 255, 255});
  const SdlBakedTextures::Baked* baked = scaledLooks_.get(
      look, [&] { return SdlTextureCache::picture(sprite, look.width, look.height); });
  return baked && baked->texture ? baked->texture : sprite.texture;
}

void SdlRenderer::drawBaked(const SdlBakedTextures::Baked& baked, Vec2 centre, Color tint) {
  const int x = static_cast<int>(std::lround(centre.x - baked.width * 0.5f));
  const int y = static_cast<int>(std::lround(centre.y - baked.height * 0.5f));
  if (baked.picture) {
    SDL_RenderFlush(renderer_);  // what SDL has queued goes under it
    drawPicture(*baked.picture, video_.surface(), x, y, tint);
    return;
  }
  const bool plain = tint == Color{255, 255, 255, 255};
  // An opaque look is copied without blending; one drawn see-through needs it for this copy.
  const bool blendOnce = baked.opaque && tint.a < 255;
  if (!plain) {
    SDL_SetTextureColorMod(baked.texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(baked.texture, tint.a);
  }
  if (blendOnce) SDL_SetTextureBlendMode(baked.texture, SDL_BLENDMODE_BLEND);
  SDL_Rect dst{x, y, baked.width, baked.height};
  SDL_RenderCopy(renderer_, baked.texture, nullptr, &dst);
  if (blendOnce) SDL_SetTextureBlendMode(baked.texture, SDL_BLENDMODE_NONE);
  if (!plain) {
    SDL_SetTextureColorMod(baked.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(baked.texture, 255);
  }
}

void SdlRenderer::drawScaled(SDL_Texture* texture, Vec2 centre, Vec2 size, float rotation,
                             bool flipX, bool flipY, Color tint) {
  SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(texture, tint.a);
  SDL_FRect dst{centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
  int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  // SDL turns clockwise on screen; the world turns counter-clockwise.
  SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, -rotation, nullptr,
                    static_cast<SDL_RendererFlip>(flip));
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
}

void SdlRenderer::drawShape(DrawShape shape, Vec2 centre, Vec2 size, float rotation, Color fill,
                            Color outline) {
  const int thickness = outlineThickness(size, outline);
  if (shape == DrawShape::Rect && isUpright(rotation) && fill.a == 255 &&
      (thickness == 0 || outline.a == 255) && (size.x > kMaxBakedSide || size.y > kMaxBakedSide)) {
    // A large opaque upright rectangle is plain fills. (Small ones are cheaper as a copy: the
    // software renderer spends microseconds on every fill however small.)
    SDL_Rect r{static_cast<int>(std::lround(centre.x - size.x * 0.5f)),
               static_cast<int>(std::lround(centre.y - size.y * 0.5f)), pixels(size.x),
               pixels(size.y)};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, fill.r, fill.g, fill.b, 255);
    SDL_RenderFillRect(renderer_, &r);
    if (thickness > 0) {
      const int t = std::min(thickness, std::min(r.w, r.h) / 2);
      const SDL_Rect strips[4] = {{r.x, r.y, r.w, t},
                                  {r.x, r.y + r.h - t, r.w, t},
                                  {r.x, r.y + t, t, r.h - 2 * t},
                                  {r.x + r.w - t, r.y + t, t, r.h - 2 * t}};
      SDL_SetRenderDrawColor(renderer_, outline.r, outline.g, outline.b, 255);
      SDL_RenderFillRects(renderer_, strips, 4);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return;
  }
  BakedLook look;
  look.kind = 1 + static_cast<int>(shape);
  look.width = std::min(kMaxBakedSide, SdlBakedTextures::quantize(pixels(size.x)));
  look.height = std::min(kMaxBakedSide, SdlBakedTextures::quantize(pixels(size.y)));
  look.outline = std::min(thickness, std::min(look.width, look.height) / 2);
  look.tint = packed(fill);
  look.outlineColor = packed(outline);
  const bool exact = path_ != DrawPath::ScaledTextures &&
                     look.width == SdlBakedTextures::quantize(pixels(size.x)) &&
                     look.height == SdlBakedTextures::quantize(pixels(size.y));
  look.angle = exact ? wholeDegrees(rotation) : 0;
  // A look drawn scaled (a GPU renderer, or a shape too big to make at its size) must be a
  // texture, even where looks are otherwise drawn directly.
  SdlBakedTextures& looks = exact ? baked_ : scaledLooks_;
  const SdlBakedTextures::Baked* baked = looks.get(look, [&]() -> SDL_Surface* {
    SDL_Surface* s = shapeSurface(shape, look.width, look.height, look.outline, fill, outline);
    if (s && look.angle != 0) {
      SDL_Surface* turned = rotatedSurface(s, static_cast<float>(look.angle));
      SDL_FreeSurface(s);
      s = turned;
    }
    return s;
  });
  if (!baked) return;
  if (exact) {
    drawBaked(*baked, centre);
  } else {
    drawScaled(baked->texture, centre, size, rotation, false, false, Color{255, 255, 255, 255});
  }
}

void SdlRenderer::flushGeometry(SDL_Texture* texture) {
  if (!indices_.empty())
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
  vertices_.clear();
  indices_.clear();
}

// ---- lines, trails ----

void SdlRenderer::drawLine(const LineRenderer& line) {
  std::vector<Vec3> world;
  line.drawnPositions(world);
  if (world.size() < 2) return;
  const Material& material = line.activeMaterial();
  Color tint = multiply(line.color, material.color);
  if (tint.a == 0) return;
  std::vector<Vec2> points;
  points.reserve(world.size());
  for (Vec3 p : world) points.push_back(view_.toPixels(p.xy()));
  // The width runs from startWidth to endWidth along the line's length.
  std::vector<float> lengths(points.size(), 0.0f);
  for (std::size_t i = 1; i < points.size(); ++i)
    lengths[i] = lengths[i - 1] + Vec2::distance(points[i - 1], points[i]);
  const float total = lengths.back();
  std::vector<float> widths;
  std::vector<Color> colors(points.size(), tint);
  for (float l : lengths) {
    float t = total > 0.0f ? l / total : 0.0f;
    widths.push_back(std::fabs(lerp(line.startWidth, line.endWidth, t)) * view_.pixelsPerUnit);
  }
  SdlTextureCache::Sprite texture;
  if (!material.texture.empty()) texture = textures_.get(material.texture.name);
  drawStrip(points, widths, colors, texture, material.textureScale.x, material.textureOffset.x);
  ++stats_.lines;
}

// The head of a trail is the object itself, drawn startWidth wide in the trail's colour; older
// points narrow toward endWidth and fade out as their time runs out.
void SdlRenderer::drawTrail(const TrailRenderer& trail) {
  const double now = trail.scene().time().time;
  const float life = std::max(1e-4f, trail.time);
  std::vector<Vec2> points;
  std::vector<float> age;
  for (const TrailRenderer::Point& p : trail.points()) {
    points.push_back(view_.toPixels(p.position.xy()));
    age.push_back(clamp01(static_cast<float>((now - p.time) / life)));
  }
  Vec2 head = view_.toPixels(trail.object().position().xy());
  if (points.empty() || !(points.back() == head)) {
    points.push_back(head);
    age.push_back(0.0f);
  }
  if (points.size() < 2) return;
  const Material& material = trail.activeMaterial();
  Color tint = multiply(trail.color, material.color);
  std::vector<float> widths;
  std::vector<Color> colors;
  for (float a : age) {
    widths.push_back(std::fabs(lerp(trail.startWidth, trail.endWidth, a)) * view_.pixelsPerUnit);
    Color c = tint;
    c.a = static_cast<std::uint8_t>(std::lround(tint.a * (1.0f - a)));
    colors.push_back(c);
  }
  SdlTextureCache::Sprite texture;
  if (!material.texture.empty()) texture = textures_.get(material.texture.name);
  drawStrip(points, widths, colors, texture, material.textureScale.x, material.textureOffset.x);
  ++stats_.lines;
}

// A strip of quads along the points, `widths` pixels wide. A texture runs along the strip
// `tiling` times from `offset`; SDL's geometry does not repeat textures, so the strip is cut at
// every whole texture coordinate and each piece maps into one copy of the texture.
void SdlRenderer::drawStrip(const std::vector<Vec2>& points, const std::vector<float>& widths,
                            const std::vector<Color>& colors, const SdlTextureCache::Sprite& sprite,
                            float tiling, float offset) {
  const std::size_t n = points.size();
  SDL_Texture* texture = sprite.texture;
  // Per-point side vectors: the mean of the neighbouring segments' normals, lengthened at
  // bends (limited, so that sharp turns do not spike).
  std::vector<Vec2> side(n);
  for (std::size_t i = 0; i < n; ++i) {
    Vec2 a = (i > 0 ? points[i] - points[i - 1] : points[1] - points[0]).normalized();
    Vec2 b = (i + 1 < n ? points[i + 1] - points[i] : points[i] - points[i - 1]).normalized();
    Vec2 dir = (a + b).normalized();
    if (dir.lengthSquared() == 0.0f) dir = b.lengthSquared() > 0.0f ? b : Vec2{1, 0};
    Vec2 normal{-dir.y, dir.x};
    Vec2 segNormal{-b.y, b.x};
    float cosHalf = std::fabs(Vec2::dot(normal, segNormal));
    float miter = 1.0f / std::max(0.5f, cosHalf);
    side[i] = normal * (widths[i] * 0.5f * miter);
  }
  std::vector<float> u(n, 0.0f);
  float total = 0.0f;
  for (std::size_t i = 1; i < n; ++i) total += Vec2::distance(points[i - 1], points[i]);
  float run = 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) run += Vec2::distance(points[i - 1], points[i]);
    u[i] = offset + (total > 0.0f ? run / total : 0.0f) * tiling;
  }

  vertices_.clear();
  indices_.clear();
  auto piece = [&](std::size_t i, float t0, float t1, float tile) {
    // Part [t0, t1] of segment i -> i+1, mapped into the texture copy starting at `tile`.
    Vec2 p0 = points[i] + (points[i + 1] - points[i]) * t0;
    Vec2 p1 = points[i] + (points[i + 1] - points[i]) * t1;
    Vec2 s0 = side[i] + (side[i + 1] - side[i]) * t0;
    Vec2 s1 = side[i] + (side[i + 1] - side[i]) * t1;
    SDL_Color c0 = sdlColor(mixed(colors[i], colors[i + 1], t0));
    SDL_Color c1 = sdlColor(mixed(colors[i], colors[i + 1], t1));
    float u0 = lerp(u[i], u[i + 1], t0) - tile, u1 = lerp(u[i], u[i + 1], t1) - tile;
    if (!texture) u0 = u1 = 0.0f;
    int base = static_cast<int>(vertices_.size());
    vertices_.push_back({{p0.x + s0.x, p0.y + s0.y}, c0, {u0, 0.0f}});
    vertices_.push_back({{p0.x - s0.x, p0.y - s0.y}, c0, {u0, 1.0f}});
    vertices_.push_back({{p1.x + s1.x, p1.y + s1.y}, c1, {u1, 0.0f}});
    vertices_.push_back({{p1.x - s1.x, p1.y - s1.y}, c1, {u1, 1.0f}});
    for (int k : {0, 1, 2, 1, 3, 2}) indices_.push_back(base + k);
  };
  std::vector<float> cuts;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const float ua = u[i], ub = u[i + 1];
    const float lo = std::min(ua, ub), hi = std::max(ua, ub);
    if (!texture || hi - lo < 1e-6f || hi - lo > 256.0f) {
      piece(i, 0.0f, 1.0f, texture ? std::floor(lo) : 0.0f);
      continue;
    }
    cuts.assign({0.0f, 1.0f});
    for (float k = std::floor(lo) + 1.0f; k < hi; k += 1.0f) cuts.push_back((k - ua) / (ub - ua));
    std::sort(cuts.begin(), cuts.end());
    for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
      float mid = lerp(ua, ub, (cuts[c] + cuts[c + 1]) * 0.5f);
      piece(i, cuts[c], cuts[c + 1], std::floor(mid));
    }
  }
  // An opaque texture in opaque colours needs no blending, which the software renderer's
  // geometry does several times faster.
  const bool opaque =
      std::all_of(colors.begin(), colors.end(), [](Color c) { return c.a == 255; }) &&
      (!texture || sprite.opaque);
  if (opaque) {
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  }
  flushGeometry(texture);
  if (opaque) {
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  }
}

// ---- particles ----

void SdlRenderer::drawParticles(const ParticleEffect& effect) {
  BakedLook look;
  look.kind = kDiscLook;
  look.width = look.height = SdlBakedTextures::quantize(
      std::min(kMaxBakedSide, pixels(effect.startSize * view_.pixelsPerUnit)));
  const SdlBakedTextures::Baked* disc =
      baked_.get(look, [&] { return softDiscSurface(look.width); });
  if (!disc) return;
  const Rect visible = view_.visibleWorld();
  const float margin = effect.startSize;
  for (const ParticleEffect::Particle& p : effect.particles()) {
    Vec2 at = p.position.xy();
    if (at.x < visible.min.x - margin || at.x > visible.max.x + margin ||
        at.y < visible.min.y - margin || at.y > visible.max.y + margin)
      continue;
    Color c = effect.colorOf(p);
    if (c.a == 0) continue;
    drawBaked(*disc, view_.toPixels(at), c);
    ++stats_.particles;
  }
}

// ---- vignette ----

// The camera's vignette (else any switched-on vignette) darkens from the edges inward.
void SdlRenderer::drawVignette(Scene& scene) {
  const Vignette* vignette = nullptr;
  if (Camera* camera = scene.mainCamera()) vignette = camera->getComponent<Vignette>();
  if (!vignette || !vignette->isActiveAndEnabled()) vignette = scene.findObjectOfType<Vignette>();
  if (!vignette || !vignette->isActiveAndEnabled()) return;
  const float intensity = vignette->intensity();
  if (intensity <= 0.0f || vignette->color.a == 0) return;
  SDL_Surface* direct = path_ == DrawPath::Direct ? video_.surface() : nullptr;
  vignette_.draw(renderer_, direct, view_.width, view_.height, intensity, vignette->color);
  stats_.vignette = true;
}

// ---- interface hooks ----

void SdlRenderer::fillRect(Rect pixels, Color color) {
  if (color.a == 0) return;
  SDL_FRect r{pixels.min.x, view_.height - pixels.max.y, pixels.size().x, pixels.size().y};
  SDL_SetRenderDrawBlendMode(renderer_, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
  SDL_RenderFillRectF(renderer_, &r);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::drawImage(Rect pixels, std::string_view sprite, Color tint) {
  auto s = textures_.get(sprite);
  if (!s || tint.a == 0) return;
  Vec2 centre{pixels.center().x, view_.height - pixels.center().y};
  if (path_ == DrawPath::ScaledTextures ||
      !drawBakedSprite(s, sprite, centre, pixels.size(), 0.0f, false, false, tint, Material{}))
    drawScaled(sizedTexture(s, sprite, pixels.size()), centre, pixels.size(), 0.0f, false, false,
               tint);
}

void SdlRenderer::drawText(std::string_view text, Vec2 anchor, int pixelSize, Color color,
                           TextAlign align) {
  Vec2 size = text_.measure(text, pixelSize);
  text_.draw(text, anchor.x, view_.height - anchor.y - size.y * 0.5f, pixelSize, color, align);
}

Vec2 SdlRenderer::measureText(std::string_view text, int pixelSize) {
  return text_.measure(text, pixelSize);
}

// ---- debug overlay ----

void SdlRenderer::drawOverlay(Scene& scene, double frameMs) {
  SdlDebugOverlay overlay(renderer_, text_, view_);
  overlay.drawPhysics(scene);
  overlay.drawNames(scene);
  overlay.drawFrameTime(frameMs, drawMs_, scene.mainCamera() != nullptr);
}

}  // namespace engine
