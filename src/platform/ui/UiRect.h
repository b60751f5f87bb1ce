#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/data/Reflect.h"

namespace engine {

/// Where an interface element sits on the screen, in pixels with the origin at the bottom-left
/// corner and y up (the same space as touches). The rectangle is laid out inside its parent
/// rectangle: the nearest ancestor's UiRect, or the whole screen for an object that carries the
/// UiCanvas or has no ancestor with a UiRect.
///
/// Layout rule, per axis:
///   anchor box  = parent.min + parent.size * [anchorMin, anchorMax]
///   size        = anchor box size + `size`
///   pivot point = anchor box min + anchor box size * pivot + `position`
///   rect        = [pivot point - size * pivot, pivot point + size * (1 - pivot)]
/// So with both anchors at one point `size` is the element's size in pixels and `position`
/// moves its pivot from that point; with anchors (0, 0) and (1, 1) the element stretches with
/// its parent and `size` grows (or, negative, shrinks) it. A canvas with a reference resolution
/// scales `position` and `size` with the screen and lays its elements out inside its safe margin
/// (UiCanvas).
///
/// An element can instead be placed in world units (`worldAnchor`): its anchor point is where
/// its canvas's interface camera sees the object's world position, so gameplay code can pin it
/// by moving the object (UIAdjustScreen); `position` and `size` stay in layout pixels, scaled as
/// usual. Without an interface camera on the canvas (or with it gone) the anchors apply.
class UiRect : public Component {
 public:
  /// Lower-left corner of the anchor box, as a fraction of the parent rectangle.
  Vec2 anchorMin{0.5f, 0.5f};
  /// Upper-right corner of the anchor box, as a fraction of the parent rectangle.
  Vec2 anchorMax{0.5f, 0.5f};
  /// The point of the element placed at the anchor point, as a fraction of its own size.
  Vec2 pivot{0.5f, 0.5f};
  /// Pixels from the anchor point to the pivot.
  Vec2 position{0.0f, 0.0f};
  /// Pixels added to the anchor box's size (the element's size when the anchors meet).
  Vec2 size{100.0f, 100.0f};
  /// Anchor at the object's world position seen through the canvas's interface camera, in place
  /// of the anchor box.
  bool worldAnchor = false;

  /// The laid-out rectangle in screen pixels.
  Rect screenRect() const;

  static void describe(TypeBuilder<UiRect>& t);
};

/// The rectangle an object's interface elements cover: its own UiRect's, else (no UiRect on it)
/// the rectangle it would be laid out in.
Rect uiScreenRect(const SceneObject& object);
/// The rectangle the object's UiRect is laid out in: the screen for the canvas object or an
/// object without an ancestor, else its parent's uiScreenRect.
Rect uiParentRect(const SceneObject& object);
/// Lays out one rectangle inside `parent` by the rule above, `position` and `size` scaled by
/// `scale` (the canvas's, UiCanvas::scaleFor).
Rect layoutUiRect(const UiRect& rect, const Rect& parent, float scale = 1.0f);
/// The scale of the canvas the object belongs to on the current screen; 1 outside a canvas.
float uiScale(const SceneObject& object);

}  // namespace engine
