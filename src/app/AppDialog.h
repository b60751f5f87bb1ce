#pragma once

// The app's own dialog over the game: a message and a row of buttons, worked by touch, mouse,
// keyboard and controller alike (arrows or Tab move the focus, Enter or Space press, Escape picks
// the way back). It shows what the scene data cannot: a scene that failed to load, with the way
// back to the main menu, and the question whether to quit.
//
// While it is open it takes the frame's raw input before the game does (DialogGate): presses,
// moves and key presses go to the dialog only; lifts and releases still reach the game, so
// nothing stays held. Because it works on the raw input of the frame, a recording (made below
// the gate) plays back through it to the same run.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Input.h"

namespace engine {
class SdlRenderer;
}

namespace app {

class AppDialog {
 public:
  struct Button {
    std::string label;
    std::function<void()> action;
  };
  enum class Look { Error, Question };

  /// Opens with the focus on the first button; `cancel` is the button Escape presses.
  void open(Look look, std::string message, std::vector<Button> buttons, int cancel);
  void close() { open_ = false; }
  bool isOpen() const { return open_; }
  const std::string& message() const { return message_; }
  int focusedButton() const { return focus_; }

  /// Takes one frame's events while open (see above); the screen size places the buttons.
  void filter(std::vector<engine::InputEvent>& events, engine::Vec2 screen);

  /// Where button `i` is on a screen of this size (pixels, origin bottom-left).
  engine::Rect buttonRect(int i, engine::Vec2 screen) const;
  void paint(engine::SdlRenderer& r, engine::Vec2 screen) const;

 private:
  /// Handles an event; false when it passes on to the game.
  bool take(const engine::InputEvent& e, engine::Vec2 screen);
  void activate(int i);
  int buttonAt(engine::Vec2 point, engine::Vec2 screen) const;

  bool open_ = false;
  Look look_ = Look::Error;
  std::string message_;
  std::vector<Button> buttons_;
  int cancel_ = 0;
  int focus_ = 0;
  bool alt_ = false;
  int pressedFinger_ = 0;
  int pressedButton_ = -1;
};

/// Lets the dialog take the raw input of each frame before the game sees it.
class DialogGate : public engine::InputSource {
 public:
  DialogGate(std::unique_ptr<engine::InputSource> inner, AppDialog& dialog,
             const engine::Input& input)
      : inner_(std::move(inner)), dialog_(dialog), input_(input) {}
  void poll(std::int64_t frame, std::vector<engine::InputEvent>& out) override;

 private:
  std::unique_ptr<engine::InputSource> inner_;
  AppDialog& dialog_;
  const engine::Input& input_;
};

/// A ring around a focused button's rectangle.
void paintFocusRing(engine::SdlRenderer& r, engine::Rect rect);

}  // namespace app
