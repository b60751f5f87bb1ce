#include "platform/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/Camera.h"
#include "platform/LineRenderer.h"
#include "platform/Log.h"
#include "platform/ParticleEffect.h"
#include "platform/Scene.h"
#include "platform/SdlDebugOverlay.h"
#include "platform/SdlVideo.h"
#include "platform/SpriteRenderer.h"
#include "platform/TrailRenderer.h"
#include "platform/Vignette.h"

namespace engine {

namespace {

SDL_Color sdlColor(Color c) {
  return {c.r, c.g, c.b, c.a};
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

// Rotations within this of a multiple of 360 degrees draw as plain (unrotated) copies.
bool isUpright(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  if (r < 0.0f) r += 360.0f;
  return r < 0.01f || r > 359.99f;
}

// The outline of a flat shape in pixels: thin and crisp on small shapes, never more than 3.
int outlineThickness(Vec2 sizePx, Color outline) {
  if (outline.a == 0) return 0;
  float t = std::min(sizePx.x, sizePx.y) * 0.06f;
  return std::clamp(static_cast<int>(std::lround(t)), 1, 3);
}

// Maps a point given relative to a shape's centre (pixels, y up, in the shape's own frame) onto
// the screen, turned by the shape's rotation (degrees counter-clockwise).
struct Placement {
  Vec2 centre;
  float c = 1.0f, s = 0.0f;
  Placement(Vec2 centre_, float degrees)
      : centre(centre_), c(std::cos(degrees * kDegToRad)), s(std::sin(degrees * kDegToRad)) {}
  SDL_FPoint operator()(float x, float y) const {
    return {centre.x + (x * c - y * s), centre.y - (x * s + y * c)};
  }
};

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
  textures_.reset(renderer_);
  shapes_.reset(renderer_);
  text_.reset(renderer_);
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

void SdlRenderer::collect(Scene& scene) {
  items_.clear();
  Rect visible = view_.visibleWorld();
  int index = 0;
  scene.forEachComponent([&](Component& c) {
    if (!c.enabled() || !c.object().activeInHierarchy()) return;
    Item item{0, c.object().position().z, index++, &c, Item::Kind::Sprite};
    if (auto* r = dynamic_cast<Renderer*>(&c)) {
      if (dynamic_cast<SpriteRenderer*>(r)) {
        item.kind = Item::Kind::Sprite;
      } else if (dynamic_cast<LineRenderer*>(r)) {
        item.kind = Item::Kind::Line;
      } else if (dynamic_cast<TrailRenderer*>(r)) {
        item.kind = Item::Kind::Trail;
      } else {
        return;
      }
      if (!overlaps(r->bounds(), visible)) {
        ++stats_.culled;
        return;
      }
      item.order = r->sortingOrder;
    } else if (auto* p = dynamic_cast<ParticleEffect*>(&c)) {
      if (p->particles().empty()) return;
      item.kind = Item::Kind::Particles;
      item.order = p->sortingOrder;
    } else {
      return;
    }
    items_.push_back(item);
  });
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.z != b.z) return a.z > b.z;
    return a.index < b.index;
  });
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
  Color tint = multiply(s.color, s.activeMaterial().color);
  if (tint.a == 0 && s.outlineColor.a == 0) return;
  Vec2 centre = view_.toPixels(s.object().position().xy());
  float rotation = s.object().rotation();
  if (!s.sprite.empty()) {
    bool flipY = s.flipY != (s.object().lossyScale().y < 0.0f);
    if (auto sprite = textures_.get(s.sprite.name, s.mirroredX(), flipY)) {
      drawTexture(sprite.texture, centre, size, rotation, tint);
      ++stats_.sprites;
      return;
    }
  }
  drawShape(s.drawShape, centre, size, rotation, tint, s.outlineColor);
  ++stats_.shapes;
}

void SdlRenderer::drawTexture(SDL_Texture* texture, Vec2 centre, Vec2 size, float rotation,
                              Color tint) {
  if (tint.a == 0) return;
  SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(texture, tint.a);
  if (isUpright(rotation)) {
    SDL_FRect dst{centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
    SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
    return;
  }
  // Turned pictures go through geometry: the software renderer's rotated copy would make and
  // rotate a temporary surface on every draw.
  Placement at(centre, rotation);
  const float hx = size.x * 0.5f, hy = size.y * 0.5f;
  // Geometry ignores the texture's colour modulation: the tint goes on the vertices.
  const SDL_Color c = sdlColor(tint);
  SDL_Vertex quad[4] = {{at(-hx, hy), c, {0, 0}},
                        {at(hx, hy), c, {1, 0}},
                        {at(hx, -hy), c, {1, 1}},
                        {at(-hx, -hy), c, {0, 1}}};
  const int order[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, texture, quad, 4, order, 6);
}

void SdlRenderer::drawShape(DrawShape shape, Vec2 centre, Vec2 size, float rotation, Color fill,
                            Color outline) {
  const int thickness = outlineThickness(size, outline);
  if (shape == DrawShape::Rect) {
    drawRectShape(centre, size, rotation, fill, outline, thickness);
    return;
  }
  int w = std::max(1, static_cast<int>(std::lround(size.x)));
  int h = std::max(1, static_cast<int>(std::lround(size.y)));
  SdlShapeCache::Masks masks = shapes_.masks(shape, w, h, thickness);
  if (masks.fill) drawTexture(masks.fill, centre, size, rotation, fill);
  if (masks.outline) drawTexture(masks.outline, centre, size, rotation, outline);
}

void SdlRenderer::drawRectShape(Vec2 centre, Vec2 size, float rotation, Color fill, Color outline,
                                int thickness) {
  SDL_Texture* white = shapes_.white();
  if (!white) return;
  const float hx = size.x * 0.5f, hy = size.y * 0.5f, t = static_cast<float>(thickness);
  if (isUpright(rotation)) {
    drawTexture(white, centre, size, 0.0f, fill);
    if (thickness == 0 || outline.a == 0) return;
    const float left = centre.x - hx, top = centre.y - hy;
    const SDL_FRect strips[4] = {{left, top, size.x, t},
                                 {left, top + size.y - t, size.x, t},
                                 {left, top + t, t, size.y - 2 * t},
                                 {left + size.x - t, top + t, t, size.y - 2 * t}};
    SDL_SetTextureColorMod(white, outline.r, outline.g, outline.b);
    SDL_SetTextureAlphaMod(white, outline.a);
    for (const SDL_FRect& strip : strips) SDL_RenderCopyF(renderer_, white, nullptr, &strip);
    return;
  }
  // A turned rectangle: the fill and the four outline strips as coloured quads in one call.
  Placement at(centre, rotation);
  vertices_.clear();
  indices_.clear();
  auto quad = [&](float x0, float y0, float x1, float y1, Color c) {
    if (c.a == 0) return;
    int base = static_cast<int>(vertices_.size());
    SDL_Color col = sdlColor(c);
    vertices_.push_back({at(x0, y1), col, {0, 0}});
    vertices_.push_back({at(x1, y1), col, {0, 0}});
    vertices_.push_back({at(x1, y0), col, {0, 0}});
    vertices_.push_back({at(x0, y0), col, {0, 0}});
    for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
  };
  quad(-hx, -hy, hx, hy, fill);
  if (thickness > 0) {
    quad(-hx, hy - t, hx, hy, outline);
    quad(-hx, -hy, hx, -hy + t, outline);
    quad(-hx, -hy + t, -hx + t, hy - t, outline);
    quad(hx - t, -hy + t, hx, hy - t, outline);
  }
  flushGeometry(nullptr);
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
  std::vector<Vec3> world = line.worldPositions();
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
  SDL_Texture* texture = nullptr;
  if (!material.texture.empty()) texture = textures_.get(material.texture.name).texture;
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
  SDL_Texture* texture = nullptr;
  if (!material.texture.empty()) texture = textures_.get(material.texture.name).texture;
  drawStrip(points, widths, colors, texture, material.textureScale.x, material.textureOffset.x);
  ++stats_.lines;
}

// A strip of quads along the points, `widths` pixels wide. A texture runs along the strip
// `tiling` times from `offset`; SDL's geometry does not repeat textures, so the strip is cut at
// every whole texture coordinate and each piece maps into one copy of the texture.
void SdlRenderer::drawStrip(const std::vector<Vec2>& points, const std::vector<float>& widths,
                            const std::vector<Color>& colors, SDL_Texture* texture, float tiling,
                            float offset) {
  const std::size_t n = points.size();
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
  auto lerpColor = [](Color a, Color b, float t) { return mixed(a, b, t); };
  auto piece = [&](std::size_t i, float t0, float t1, float tile) {
    // Part [t0, t1] of segment i -> i+1, mapped into the texture copy starting at `tile`.
    Vec2 p0 = points[i] + (points[i + 1] - points[i]) * t0;
    Vec2 p1 = points[i] + (points[i + 1] - points[i]) * t1;
    Vec2 s0 = side[i] + (side[i + 1] - side[i]) * t0;
    Vec2 s1 = side[i] + (side[i + 1] - side[i]) * t1;
    SDL_Color c0 = sdlColor(lerpColor(colors[i], colors[i + 1], t0));
    SDL_Color c1 = sdlColor(lerpColor(colors[i], colors[i + 1], t1));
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
  flushGeometry(texture);
}

// ---- particles ----

void SdlRenderer::drawParticles(const ParticleEffect& effect) {
  SDL_Texture* disc = shapes_.softDisc();
  if (!disc) return;
  const float size = std::max(1.0f, effect.startSize * view_.pixelsPerUnit);
  const Rect visible = view_.visibleWorld();
  const float margin = effect.startSize;
  for (const ParticleEffect::Particle& p : effect.particles()) {
    Vec2 at = p.position.xy();
    if (at.x < visible.min.x - margin || at.x > visible.max.x + margin ||
        at.y < visible.min.y - margin || at.y > visible.max.y + margin)
      continue;
    Color c = effect.colorOf(p);
    if (c.a == 0) continue;
    drawTexture(disc, view_.toPixels(at), {size, size}, 0.0f, c);
    ++stats_.particles;
  }
}

// ---- vignette ----

// The camera's vignette (else any switched-on vignette) darkens from the edges inward. Its
// intensity moves the clear middle inward and deepens the dark: at 1 the whole picture is dark,
// as the scene fades use it. Drawn as a ring mesh whose vertex alpha follows the fall-off, so
// the clear middle costs nothing.
void SdlRenderer::drawVignette(Scene& scene) {
  const Vignette* vignette = nullptr;
  if (Camera* camera = scene.mainCamera()) vignette = camera->getComponent<Vignette>();
  if (!vignette || !vignette->isActiveAndEnabled()) vignette = scene.findObjectOfType<Vignette>();
  if (!vignette || !vignette->isActiveAndEnabled()) return;
  const float intensity = vignette->intensity();
  if (intensity <= 0.0f) return;
  const float inner = 1.0f - 1.35f * intensity;  // where the darkening starts (1: the corners)
  const float softness = 0.6f;
  const float strongest = std::min(1.0f, 0.25f + 0.85f * intensity);
  auto alphaAt = [&](float r) {
    float t = clamp01((r - inner) / softness);
    return strongest * t * t * (3.0f - 2.0f * t);
  };
  constexpr int kAngles = 48;
  constexpr int kRings = 10;
  // The rings start a little off the middle: rings collapsed onto one point make zero-area
  // triangle pairs, which SDL's geometry path mishandles. A fan covers the middle instead.
  const float first = std::max(0.06f, inner);
  const float halfW = view_.width * 0.5f, halfH = view_.height * 0.5f;
  // Radius 1 is a screen corner; the last ring lies beyond the corners.
  auto radiusOf = [&](int ring) {
    return ring == kRings ? 1.1f : first + (1.0f - first) * ring / (kRings - 1);
  };
  vertices_.clear();
  indices_.clear();
  Color base = vignette->color;
  for (int ring = 0; ring <= kRings; ++ring) {
    float r = radiusOf(ring);
    Color c = base;
    c.a = static_cast<std::uint8_t>(std::lround(255.0f * alphaAt(std::min(r, 1.0f)) * base.af()));
    for (int a = 0; a < kAngles; ++a) {
      float angle = 2.0f * kPi * a / kAngles;
      float x = halfW + std::cos(angle) * r * std::sqrt(2.0f) * halfW;
      float y = halfH + std::sin(angle) * r * std::sqrt(2.0f) * halfH;
      vertices_.push_back({{x, y}, sdlColor(c), {0, 0}});
    }
  }
  for (int ring = 0; ring < kRings; ++ring) {
    for (int a = 0; a < kAngles; ++a) {
      int i0 = ring * kAngles + a, i1 = ring * kAngles + (a + 1) % kAngles;
      int o0 = i0 + kAngles, o1 = i1 + kAngles;
      if (vertices_[i0].color.a == 0 && vertices_[o0].color.a == 0) continue;
      for (int k : {i0, o0, o1, i0, o1, i1}) indices_.push_back(k);
    }
  }
  if (inner < first) {
    // The darkening reaches the middle: fill the disc inside the first ring too.
    int centre = static_cast<int>(vertices_.size());
    Color c = base;
    c.a = static_cast<std::uint8_t>(std::lround(255.0f * alphaAt(0.0f) * base.af()));
    vertices_.push_back({{halfW, halfH}, sdlColor(c), {0, 0}});
    for (int a = 0; a < kAngles; ++a)
      for (int k : {centre, a, (a + 1) % kAngles}) indices_.push_back(k);
  }
  flushGeometry(nullptr);
  stats_.vignette = true;
}

// ---- interface hooks ----

void SdlRenderer::fillRect(Rect pixels, Color color) {
  SDL_Texture* white = shapes_.white();
  if (!white || color.a == 0) return;
  Vec2 size = pixels.size();
  Vec2 centre{pixels.center().x, view_.height - pixels.center().y};
  drawTexture(white, centre, size, 0.0f, color);
}

void SdlRenderer::drawImage(Rect pixels, std::string_view sprite, Color tint) {
  auto s = textures_.get(sprite);
  if (!s) return;
  Vec2 centre{pixels.center().x, view_.height - pixels.center().y};
  drawTexture(s.texture, centre, pixels.size(), 0.0f, tint);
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
