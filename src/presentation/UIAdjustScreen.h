#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/data/Reflect.h"
#include "platform/render/Camera.h"

namespace game {

/// Pins an interface element to a side of the screen, in world units of the interface camera:
/// at creation the element moves to `offset` + `side` x (the world x of the screen's right
/// edge as `uiCamera` sees it), keeping its own height and depth. An element drawn where its
/// object stands (UiRect's worldAnchor) then sits that far from the edge on any screen shape.
/// When the screen changes size later (a desktop window resized or made fullscreen) it is pinned
/// again, so it never ends up past the new edge.
class UIAdjustScreen : public engine::Component {
 public:
  /// The interface camera through which the screen's corner is measured.
  engine::Ref<engine::Camera> uiCamera;
  /// World units added to the pinned position (negative: inward from the right edge).
  float offset = 0.0f;
  /// Multiplier of the right edge's world x: 1 pins toward the right edge, -1 mirrors it to the
  /// left edge (for an interface camera centred on x 0), other values scale it.
  float side = 1.0f;

  void onCreate() override;
  void onFrame() override;

  static void describe(engine::TypeBuilder<UIAdjustScreen>& t);

 private:
  void pin();
  /// The screen size the element was last pinned for.
  engine::Vec2 pinnedFor{0.0f, 0.0f};
};

}  // namespace game
