#pragma once

// Raw input from SDL's event queue, as the engine's Input wants it: touches, the mouse as a
// finger, and the keyboard as virtual fingers, so that a desktop player steers like a phone
// player does.
//
// - Touch: SDL finger events, with positions turned from SDL's normalised window coordinates
//   into pixels with the origin at the bottom-left. (Input gives the fingers their ids.)
// - Mouse: the left button is a finger; every button and move also reach Input's mouse state.
// - Keyboard: every key reaches Input's key state. Left/Right (or A/D) put a finger down on the
//   left half and swipe it, in the next frame, past the 50-pixel steering threshold in that
//   direction; it lifts when the keys are released (the other direction, pressed meanwhile,
//   swipes it back across). Space or Up taps the right half: down in the frame of the key
//   press, lifted in the next. Escape is only a key: the interface layer binds it to the pause
//   button.
// - The window losing focus or being minimised (a phone app sent to the background) asks for
//   the pause, and lifts the virtual fingers and the mouse finger. Closing the window asks to
//   quit.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "platform/input/Input.h"

union SDL_Event;

namespace engine {

class SdlInput : public InputSource {
 public:
  /// Source finger ids of the mouse and the virtual fingers (touch fingers get ids from 1 up).
  static constexpr int kMouseFinger = -1;
  static constexpr int kSteerFinger = -2;
  static constexpr int kJumpFinger = -3;
  /// How far the steering finger is swiped: well past the game's 50-pixel threshold.
  static constexpr float kSwipePixels = 80.0f;

  SdlInput();
  ~SdlInput() override;
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  /// Drains SDL's event queue into this frame's events.
  void poll(std::int64_t frame, std::vector<InputEvent>& out) override;
  /// Turns one SDL event into engine events (for front ends that pump events themselves).
  void handle(const SDL_Event& event, std::vector<InputEvent>& out);

  /// The drawing size in pixels, which touch and mouse positions are given in. Keep it equal to
  /// Input's screen size (the front end sets both from the video each frame).
  void setScreenSize(int width, int height);

  /// Where the virtual fingers come down (pixels, origin bottom-left).
  Vec2 steerStart() const;
  Vec2 jumpPoint() const;

  bool quitRequested() const { return quit_; }
  /// Whether the pause was asked for (focus lost, minimised) since the last call; clears it.
  bool takePauseRequest();
  /// Called when the pause is asked for (besides the flag).
  std::function<void()> onPauseRequested;

 private:
  enum class Steer { None, Left, Right };
  void key(const SDL_Event& event, bool down, std::vector<InputEvent>& out);
  void steer(std::vector<InputEvent>& out);
  void releaseAll(std::vector<InputEvent>& out);
  void requestPause(std::vector<InputEvent>& out);
  Vec2 mousePixels(std::uint32_t windowId, int x, int y) const;
  int touchFinger(std::int64_t touchId, std::int64_t fingerId, bool create);

  int width_ = 1280;
  int height_ = 720;
  bool quit_ = false;
  bool pause_ = false;
  bool mouseFingerDown_ = false;
  Vec2 lastMouse_;
  std::set<int> heldKeys_;      // engine keys held, as Key values
  std::vector<int> steerKeys_;  // held steering keys, most recent last (+1 right, -1 left)
  Steer steer_ = Steer::None;
  bool jumpDown_ = false;
  std::vector<InputEvent> nextFrame_;  // the swipe and the tap's lift, for the next poll
  std::map<std::pair<std::int64_t, std::int64_t>, int> touchFingers_;
  int nextTouchFinger_ = 1;
};

/// The engine key of an SDL scancode, Key::None for keys the engine does not name.
Key keyFromScancode(int scancode);

}  // namespace engine
