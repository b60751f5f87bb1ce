#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/data/Reflect.h"

namespace engine {

class Camera;
class Scene;
class UiButton;
class UiElement;

/// The root of a screen-space interface: the interface camera. Every UiImage, UiButton and
/// UiText on its object or below it belongs to it (up to a nested canvas). Switching the canvas
/// off (setEnabled(false)) or deactivating its object hides every element under it: none is
/// drawn, none blocks touches and no button can be pressed; switching it on brings them back as
/// they were. A canvas can also be shown through an interface camera (`camera`): it is then on
/// only while that camera is switched on too, so code that switches the interface camera off
/// hides the canvas.
///
/// Touches reach the buttons in the canvas's onFrame, once a frame, after the input step and
/// before the timed sequences: a finger that goes down over a button and is lifted over it
/// clicks it then (see UiButton). The answer to Input::isPointerOverUI does not wait for that:
/// it is worked out from the frame's touches whenever it is asked, so any component's onFrame
/// gets the right answer in the frame a finger came down.
class UiCanvas : public Component {
 public:
  /// Canvases are drawn in ascending order (ties in scene order); a higher one is on top and
  /// catches touches first.
  int sortOrder = 0;
  /// The interface camera the canvas is seen through; none: the canvas shows on its own. A
  /// camera that is off, or gone, hides the canvas.
  Ref<Camera> camera;
  /// The screen size the canvas is laid out for. With one set, every UiRect position and size,
  /// every text size and the safe margin are in pixels of that screen and are scaled with the
  /// real screen's height (or with its width where a narrower screen would cut the layout off);
  /// [0, 0]: pixels are the screen's own.
  Vec2 referenceResolution{0.0f, 0.0f};
  /// Pixels (of the reference) kept clear along every edge: elements are laid out inside the
  /// screen less this margin, except those stretched over the whole canvas (a backdrop).
  float safeMargin = 0.0f;

  /// How many screen pixels one layout pixel is on a screen of `screen` pixels.
  float scaleFor(Vec2 screen) const;
  /// The rectangle the canvas's elements are laid out in on that screen.
  Rect safeRect(Vec2 screen) const;

  /// Enabled, on an active object, its camera (if any) on, and not inside a canvas that is off.
  bool isOn() const;

  /// Switch the canvas on and off; operations so that animation events and buttons can show and
  /// hide a piece of the interface (a hint shown only while its animation plays).
  void Show() { setEnabled(true); }
  void Hide() { setEnabled(false); }

  void onCreate() override;
  void onDisable() override;
  void onFrame() override;

  static void describe(TypeBuilder<UiCanvas>& t);

 private:
  void fingerDown(int fingerId, Vec2 position);
  void fingerUp(int fingerId, Vec2 position);
  void fingerCanceled(int fingerId);
  /// Buttons forget the fingers that went down on them.
  void releaseButtons();
  std::vector<UiButton*> ownButtons() const;

  bool wasOn_ = true;  // on at the last frame: its buttons may hold fingers
};

/// Every visible interface element, in drawing order: canvases by sortOrder (ties in scene
/// order), and inside a canvas in hierarchy order, an object's elements before its children's.
/// Later elements are drawn over earlier ones.
std::vector<UiElement*> uiDrawList(Scene& scene);
/// The topmost visible element that blocks touches at a screen point, or null.
UiElement* uiElementAt(Scene& scene, Vec2 screenPoint);
/// The button a touch at a screen point presses: the one on the topmost blocking element's
/// object or above it, when that button is visible; or null.
UiButton* uiButtonAt(Scene& scene, Vec2 screenPoint);
/// Whether finger `fingerId` of this frame's touches is over a blocking interface element.
bool uiPointerOver(Scene& scene, int fingerId);

}  // namespace engine
