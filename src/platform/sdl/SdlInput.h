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
//   press, lifted in the next. Escape is only a key: the app binds it to the pause button
//   and to going back in the menus. With setKeyFingers(false) keys are keys only.
// - Game controllers (SDL's game controller API, plugged in before or during the run): the
//   d-pad and the left stick are the arrow keys (Left/Right steer as the keyboard's do, Up/Down
//   only move the interface's focus), A is Space (the jump tap, and it presses the focused
//   button), B and Start are Escape. A controller pulled out lets go of what it held. A key held
//   on the keyboard and on a controller at once is one press, released when both let go.
// - The window losing focus or being minimised (a phone app sent to the background) lifts
//   everything: every held key and button, the virtual fingers, the mouse finger and every
//   touch, and then gives InputEvent::Type::Background. Closing the window asks to quit.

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
  /// Sees every SDL event first; an event it returns true for is taken before the game sees it
  /// (the inspector's overlay takes the clicks and keys meant for it).
  void setEventFilter(std::function<bool(const SDL_Event&)> filter) { filter_ = std::move(filter); }
  /// Whether keys and controllers put down the virtual fingers (on by default). The front end
  /// turns them off in the menus and while paused, where the keys work the buttons and a stray
  /// finger could press one; from the next poll on, fingers already down are lifted, and held
  /// keys put theirs down again when they are turned back on.
  void setKeyFingers(bool on);
  /// Controllers open now.
  int controllerCount() const { return static_cast<int>(controllers_.size()); }

  /// Stick travel (of SDL's 32767) past which the stick holds a direction, and below which it
  /// lets go again.
  static constexpr int kStickPress = 16000;
  static constexpr int kStickRelease = 8000;

 private:
  enum class Steer { None, Left, Right };
  /// Who holds a key: the keyboard, or a controller by its SDL instance id (from 0 up).
  static constexpr std::int64_t kKeyboard = -1;
  struct Pad {
    std::set<int> held;  // engine keys held by this controller
  };
  void key(const SDL_Event& event, bool down, std::vector<InputEvent>& out);
  /// A key pressed or let go by `holder`; `tap` makes a press tap the jump point.
  void press(Key k, bool down, bool tap, std::int64_t holder, std::set<int>& held,
             std::vector<InputEvent>& out);
  void controllerButton(const SDL_Event& event, bool down, std::vector<InputEvent>& out);
  void controllerAxis(const SDL_Event& event, std::vector<InputEvent>& out);
  void controllerAdded(int deviceIndex);
  void controllerRemoved(std::int64_t instance, std::vector<InputEvent>& out);
  void letGo(std::int64_t holder, std::set<int>& held, std::vector<InputEvent>& out);
  void steer(std::vector<InputEvent>& out);
  void applyKeyFingers(std::vector<InputEvent>& out);
  void releaseAll(std::vector<InputEvent>& out);
  void toBackground(std::vector<InputEvent>& out);
  Vec2 mousePixels(std::uint32_t windowId, int x, int y) const;
  int touchFinger(std::int64_t touchId, std::int64_t fingerId, bool create);

  int width_ = 1280;
  int height_ = 720;
  bool quit_ = false;
  bool gamepads_ = false;  // SDL's game controller subsystem is up
  bool keyFingers_ = true;
  bool keyFingersChanged_ = false;
  bool mouseFingerDown_ = false;
  Vec2 lastMouse_;
  std::set<int> heldKeys_;                     // engine keys held on the keyboard, as Key values
  std::map<int, int> holders_;                 // engine key -> how many holders hold it
  std::map<std::int64_t, Pad> pads_;           // controllers seen, by instance id
  std::map<std::int64_t, void*> controllers_;  // open SDL_GameController handles
  // Held steering keys with their holder, most recent last.
  std::vector<std::pair<std::int64_t, int>> steerKeys_;
  Steer steer_ = Steer::None;
  bool jumpDown_ = false;
  std::vector<InputEvent> nextFrame_;  // the swipe and the tap's lift, for the next poll
  std::map<std::pair<std::int64_t, std::int64_t>, int> touchFingers_;
  int nextTouchFinger_ = 1;
  std::function<bool(const SDL_Event&)> filter_;
};

/// The engine key of an SDL scancode, Key::None for keys the engine does not name.
Key keyFromScancode(int scancode);

}  // namespace engine
