/*
 * Draws debugging aids on top of the scene through SDL. The physics world calls back into the
 * shape methods with world coordinates, which the view turns into pixels before anything is drawn;
 * circles become polygons, so filling, outlining and tagging happen in one place. Names and frame
 * time are separate passes that use the same text drawer. The translucent colours are drawn under
 * whatever draw blend mode the renderer already has, since no method here changes it. The
 * renderer, text drawer and view are borrowed and must outlive the overlay.
 */
#include "platform/sdl/SdlDebugOverlay.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlText.h"

namespace engine {

namespace {

constexpr Color kSolid{90, 220, 120, 255};
constexpr Color kAwake{255, 170, 60, 255};
constexpr Color kJoint{90, 200, 255, 255};
constexpr int kLabelSize = 12;

// Splits the colour wheel into six sectors and blends within one; the hue is in turns and must not
// be negative. Hue 0.5 with saturation 0.65 and value 1 gives h = 3, sector 3 and f = 0, so p =
// 0.35 and q = 1: the colour (0.35, 1, 1), a light cyan.
Color hsv(float hue, float saturation, float value) {
  float h = std::fmod(hue, 1.0f) * 6.0f;
  int sector = static_cast<int>(h);
  float f = h - sector;
  float p = value * (1 - saturation), q = value * (1 - saturation * f),
        t = value * (1 - saturation * (1 - f));
  switch (sector) {
    case 0:
      return Color::fromFloat(value, t, p);
    case 1:
      return Color::fromFloat(q, value, p);
    case 2:
      return Color::fromFloat(p, value, t);
    case 3:
      return Color::fromFloat(p, q, value);
    case 4:
      return Color::fromFloat(t, p, value);
    default:
      return Color::fromFloat(value, p, q);
  }
}

}  // namespace

SdlDebugOverlay::SdlDebugOverlay(SDL_Renderer* renderer, SdlText& text, const SdlView& view)
    : renderer_(renderer), text_(text), view_(view) {}

// Only the hue comes from the hash, in whole degrees; the fixed saturation and full value keep
// every tag bright. Two tags can share a colour when their hashes agree modulo 360.
Color SdlDebugOverlay::tagColor(std::string_view tag) {
  std::uint32_t hash = 2166136261u;  // FNV-1a: stable across runs and platforms
  // The cast to unsigned char matters: where char is signed, a byte above 127 would be
  // sign-extended and change the hash between platforms.
  for (char c : tag) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hsv((hash % 360) / 360.0f, 0.65f, 1.0f);
}

// The awake flag counts for solid shapes only; triggers and joints return before it is read.
Color SdlDebugOverlay::colorOf(const DebugShapeStyle& style) const {
  switch (style.kind) {
    case DebugShapeStyle::Kind::Trigger:
      return tagColor(style.tag);
    case DebugShapeStyle::Kind::Joint:
      return kJoint;
    case DebugShapeStyle::Kind::Solid:
      break;
  }
  return style.awake ? kAwake : kSolid;
}

void SdlDebugOverlay::drawPhysics(Scene& scene) {
  scene.physics().debugDraw(*this);
}

void SdlDebugOverlay::polygon(std::span<const Vec2> points, const DebugShapeStyle& style) {
  if (points.empty()) return;
  Color c = colorOf(style);
  std::vector<SDL_FPoint> outline;
  Vec2 centre;
  for (Vec2 p : points) {
    Vec2 px = view_.toPixels(p);
    outline.push_back({px.x, px.y});
    centre += px;
  }
  // The average of the corners, used both as the hub of the fill and as the place of the tag. The
  // fan covers the shape properly when the hub can see every corner, as in a convex polygon.
  centre *= 1.0f / static_cast<float>(points.size());
  if (style.kind == DebugShapeStyle::Kind::Trigger && points.size() >= 3) {
    // A translucent fill tells a zone from a wall at a glance.
    std::vector<SDL_Vertex> fan;
    std::vector<int> order;
    SDL_Color fill{c.r, c.g, c.b, 48};
    fan.push_back({{centre.x, centre.y}, fill, {0, 0}});
    for (const SDL_FPoint& p : outline) fan.push_back({p, fill, {0, 0}});
    // Vertex 0 is the hub and the corners are 1..n; the modulo closes the ring. With four corners,
    // i = 4 gives the triangle 0, 4, 1.
    for (int i = 1; i <= static_cast<int>(outline.size()); ++i) {
      order.insert(order.end(), {0, i, i % static_cast<int>(outline.size()) + 1});
    }
    SDL_RenderGeometry(renderer_, nullptr, fan.data(), static_cast<int>(fan.size()), order.data(),
                       static_cast<int>(order.size()));
  }
  // SDL draws an open line strip, so the first corner is repeated to close it. This comes after
  // the fan, whose indices count each corner once.
  outline.push_back(outline.front());
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 230);
  SDL_RenderDrawLinesF(renderer_, outline.data(), static_cast<int>(outline.size()));
  if (style.kind == DebugShapeStyle::Kind::Trigger) label(style.tag, centre, c);
}

// Going through polygon gives a circular trigger its fill and tag as well. The 24 sides are laid
// out in world units, so the view's scaling applies to them like any other points.
void SdlDebugOverlay::circle(Vec2 center, float radius, const DebugShapeStyle& style) {
  constexpr int kSides = 24;
  std::vector<Vec2> points;
  for (int i = 0; i < kSides; ++i) {
    float a = 2.0f * kPi * i / kSides;
    points.push_back(center + Vec2{std::cos(a), std::sin(a)} * radius);
  }
  polygon(points, style);
  // A spoke shows the turn of a rolling body.
  Color c = colorOf(style);
  Vec2 a = view_.toPixels(center), b = view_.toPixels(center + Vec2{radius, 0.0f});
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 230);
  SDL_RenderDrawLineF(renderer_, a.x, a.y, b.x, b.y);
}

void SdlDebugOverlay::segment(Vec2 a, Vec2 b, const DebugShapeStyle& style) {
  Color c = colorOf(style);
  Vec2 pa = view_.toPixels(a), pb = view_.toPixels(b);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 230);
  SDL_RenderDrawLineF(renderer_, pa.x, pa.y, pb.x, pb.y);
  // The small square marks the segment's first end, 2 pixels to each side of it.
  if (style.kind == DebugShapeStyle::Kind::Joint) {
    SDL_FRect dot{pa.x - 2, pa.y - 2, 4, 4};
    SDL_RenderFillRectF(renderer_, &dot);
  }
}

void SdlDebugOverlay::label(std::string_view text, Vec2 pixel, Color color) {
  if (text.empty()) return;
  Vec2 size = text_.measure(text, kLabelSize);
  // The point given is the middle of the text, while drawing starts from its top edge.
  float top = pixel.y - size.y * 0.5f;
  // The dark copy, one pixel right and down, goes first so that the coloured text lies over it and
  // stays readable on any background.
  text_.draw(text, pixel.x + 1, top + 1, kLabelSize, Color{0, 0, 0, 200}, TextAlign::Center);
  text_.draw(text, pixel.x, top, kLabelSize, color, TextAlign::Center);
}

void SdlDebugOverlay::drawNames(Scene& scene) {
  const Rect visible = view_.visibleWorld();
  std::set<const SceneObject*> named;
  scene.forEachComponent([&](Component& c) {
    if (!c.object().activeInHierarchy()) return;
    if (!dynamic_cast<Collider*>(&c) && !dynamic_cast<Renderer*>(&c)) return;
    const SceneObject& o = c.object();
    // An object with both a collider and a renderer, or several of either, comes by once per
    // component; the set lets only the first one label it.
    if (!named.insert(&o).second) return;
    Vec2 at = o.position().xy();
    // Only the object's position is tested, so a large object whose position lies outside the view
    // gets no name even if part of it shows.
    if (!visible.contains(at)) return;
    Vec2 px = view_.toPixels(at);
    label(o.name(), {px.x, px.y - 14.0f}, Color{255, 255, 255, 255});
  });
}

void SdlDebugOverlay::drawFrameTime(double frameMs, double drawMs, bool hasCamera) {
  char line[96];
  // A frame time of zero has no rate to show, and the test also keeps the division from running on
  // it. 20 ms reads as 50 fps.
  if (frameMs > 0.0) {
    std::snprintf(line, sizeof line, "frame %.1f ms (%.0f fps)  draw %.2f ms", frameMs,
                  1000.0 / frameMs, drawMs);
  } else {
    std::snprintf(line, sizeof line, "draw %.2f ms", drawMs);
  }
  SDL_FRect panel{4, 4, 0, 20};
  // The panel starts at 4 and the text at 10, so 12 extra pixels leave a margin of 6 on both
  // sides. The panel ends at y = 24, just above the camera message at 28.
  panel.w = text_.measure(line, 14).x + 12;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 150);
  SDL_RenderFillRectF(renderer_, &panel);
  text_.draw(line, 10, 6, 14, Color{255, 255, 255, 255});
  if (!hasCamera) text_.draw("no main camera", 10, 28, 14, Color{255, 120, 120, 255});
}

}  // namespace engine
