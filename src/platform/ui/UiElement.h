#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/data/Reflect.h"

namespace engine {

class UiCanvas;

/// What every interface element shares: it belongs to the nearest UiCanvas on its object or
/// above it, covers the screen rectangle of its object (platform/ui/UiRect.h), and may block
/// touches from reaching the game. Switching the element off, deactivating its object or
/// switching its canvas off hides it: it is neither drawn nor touched.
class UiElement : public Component {
 public:
  /// A touch over the element counts as over the interface (Input::isPointerOverUI), and the
  /// topmost such element under a finger is the one pressed.
  bool blocksTouches = true;

  /// The canvas the element belongs to (on or off), or null outside any canvas.
  UiCanvas* canvas() const;
  /// Enabled, on an active object, under a canvas that is on: drawn and touchable.
  bool isVisible() const;
  /// The rectangle it covers, in screen pixels (origin bottom-left, y up).
  Rect screenRect() const;
  /// Visible, blocking touches, and `screenPoint` inside its rectangle.
  bool catchesTouchAt(Vec2 screenPoint) const;
  /// On the object of a button that a finger holds down, or below it: drawn pressed.
  bool shownPressed() const;
  /// Where it is drawn: its rectangle, moved kPressedDrop layout pixels down while pressed.
  Rect drawnRect() const;
  /// Screen pixels a layout pixel of its canvas is (UiCanvas::referenceResolution).
  float layoutScale() const;

  /// How far a pressed button and what is on it move down, in layout pixels.
  static constexpr float kPressedDrop = 2.0f;
  /// How much of its colour a pressed button's image keeps (the button yellow turns to its
  /// pressed shade).
  static constexpr float kPressedShade = 0.82f;

  template <class T>
  static void describeElement(TypeBuilder<T>& t) {
    t.template field<bool>("blocksTouches", &T::blocksTouches);
  }
};

}  // namespace engine
