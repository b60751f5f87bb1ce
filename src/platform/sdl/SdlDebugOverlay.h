#pragma once

// The debug overlay drawn over the picture: every collider (solid ones green, or orange while
// their body is awake), triggers in a colour of their object's tag with the tag written on them,
// joints, the names of the objects that draw or collide, and the frame time.

#include <span>

#include "platform/physics/Physics.h"

struct SDL_Renderer;

namespace engine {

class Scene;
class SdlText;
struct SdlView;

class SdlDebugOverlay : public DebugDrawSink {
 public:
  SdlDebugOverlay(SDL_Renderer* renderer, SdlText& text, const SdlView& view);

  void drawPhysics(Scene& scene);
  void drawNames(Scene& scene);
  /// `frameMs`: time between frames; `drawMs`: the drawing's share of it.
  void drawFrameTime(double frameMs, double drawMs, bool hasCamera);

  /// A trigger's colour: the same for every object of a tag.
  static Color tagColor(std::string_view tag);

  void polygon(std::span<const Vec2> points, const DebugShapeStyle& style) override;
  void circle(Vec2 center, float radius, const DebugShapeStyle& style) override;
  void segment(Vec2 a, Vec2 b, const DebugShapeStyle& style) override;

 private:
  Color colorOf(const DebugShapeStyle& style) const;
  void label(std::string_view text, Vec2 pixel, Color color);

  SDL_Renderer* renderer_;
  SdlText& text_;
  const SdlView& view_;
};

}  // namespace engine
