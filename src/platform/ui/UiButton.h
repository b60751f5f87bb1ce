#pragma once

#include <vector>

#include "platform/core/Handle.h"
#include "platform/data/Reflect.h"
#include "platform/ui/UiElement.h"

namespace engine {

class SceneObject;

/// A button: a finger that goes down over it while it handles presses (`interactable`) and is
/// lifted over it clicks it. A click runs the calls of `onClick` in order, each on the first
/// component of the call's type on `target` (the button's own object when `target` is none):
/// data binds "MenuController.GoToScene('Scene_Menu')" to a button so. Its canvas hands it the
/// touches (UiCanvas), so a button outside a canvas or under one that is off is never pressed.
///
/// The touch area is the button's own rectangle; elements on the button's object or below it
/// (its image, an icon) press it too. With press handling off the button still blocks touches
/// (it stays on screen) but ignores them. The button draws nothing itself: an UiImage on the
/// same object shows it.
class UiButton : public UiElement {
 public:
  /// Press handling: off, touches on the button do nothing.
  bool interactable = true;
  /// The object whose components the calls go to; none means the button's own object.
  Ref<SceneObject> target;
  /// The operations a click calls, in order.
  std::vector<OpCall> onClick;
  /// The way back: Escape (a controller's B, a phone's back button) clicks it while it shows.
  bool cancel = false;

  /// A finger that went down on the button is still down (for drawing it pressed).
  bool isPressed() const { return !fingers_.empty(); }
  /// Clicks made since the button was created.
  int clickCount() const { return clickCount_; }

  /// Runs the click's calls now. A call that cannot be made (its target gone, no component of
  /// its type there) is reported in the log and the others still run.
  void click();

  void onDisable() override { fingers_.clear(); }

  static void describe(TypeBuilder<UiButton>& t);

 private:
  friend class UiCanvas;
  void press(int fingerId);
  /// Whether the finger was down on this button; it is forgotten either way.
  bool release(int fingerId);
  void releaseAll() { fingers_.clear(); }

  std::vector<int> fingers_;
  int clickCount_ = 0;
};

}  // namespace engine
