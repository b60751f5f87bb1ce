#pragma once

// Keyboard and controller focus over the interface's buttons: the arrows move it to the nearest
// button in their direction, Tab to the next one in reading order (Shift+Tab back), and Enter or
// Space click the focused button. The focus shows only once a key has moved it (a mouse or a
// finger hides it again), and the first key only makes it show. When the focused button goes
// away (its panel hidden, a scene loaded) the focus passes to the first button in reading
// order, so that a menu reached from the keyboard can be worked on from the keyboard.

#include <vector>

#include "platform/core/Handle.h"

namespace engine {

class Scene;
class UiButton;

class UiFocus {
 public:
  enum class Move { Up, Down, Left, Right, Next, Previous };

  /// Reads the keys and touches of the frame just run. Returns whether a key was used.
  bool update(Scene& scene);

  /// Moves the focus (showing it first if it is hidden).
  void move(Scene& scene, Move move);
  /// Clicks the focused button (showing the focus first if it is hidden). Whether a button
  /// was clicked.
  bool press(Scene& scene);
  /// Hides the focus (a finger or the mouse took over).
  void hide() { shown_ = false; }

  /// The focused button while the focus shows, or null.
  UiButton* focused(Scene& scene);
  bool shown() const { return shown_; }

 private:
  Ref<UiButton> current_;
  bool shown_ = false;
};

/// The buttons that can take the focus: visible and handling presses, in reading order (top row
/// first, left to right).
std::vector<UiButton*> uiFocusableButtons(Scene& scene);

}  // namespace engine
