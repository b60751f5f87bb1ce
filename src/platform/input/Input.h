#pragma once

// Touch, mouse and keyboard input of one frame, and the screen size. Raw input comes from an
// InputSource polled in step 1 of the frame (the SDL source in app/, ScriptedInput in tests);
// Input turns it into the frame's touch list with engine-assigned finger ids.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/FingerIdPool.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen in this frame. Positions are pixels, origin bottom-left, y up.
struct Touch {
  int fingerId = 0;
  Vec2 position;
  TouchPhase phase = TouchPhase::Began;
};

enum class MouseButton { Left, Right, Middle };

/// Keys, independent of SDL. keyName / keyFromName give their names ("Space", "Left", "A",
/// "Escape", "F1", "0"...).
enum class Key : std::uint8_t {
  None,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  Space,
  Enter,
  Escape,
  Tab,
  Backspace,
  Left,
  Right,
  Up,
  Down,
  LeftShift,
  RightShift,
  LeftCtrl,
  RightCtrl,
  LeftAlt,
  RightAlt,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Count
};
std::string_view keyName(Key key);
/// The key of a name, Key::None when the name is unknown.
Key keyFromName(std::string_view name);

/// One raw input event. `finger` is the source's own id for a finger, stable while it is down;
/// the engine gives the finger its finger id.
struct InputEvent {
  enum class Type {
    FingerDown,
    FingerMove,
    FingerUp,
    FingerCancel,
    KeyDown,
    KeyUp,
    MouseDown,
    MouseUp,
    MouseMove,
    /// The game went to the background: the window lost its focus or was minimised, or the
    /// phone sent the app away. The source lifts everything held before it.
    Background
  };
  Type type = Type::FingerDown;
  int finger = 0;
  Vec2 position;
  bool hasPosition = true;  // false: a lift or cancel where the finger last was
  Key key = Key::None;
  MouseButton button = MouseButton::Left;
};

/// Where raw input comes from; polled once a frame.
class InputSource {
 public:
  virtual ~InputSource() = default;
  /// Appends the events of frame `frame` (Time::frameCount of the frame being run; the first
  /// frame is 1).
  virtual void poll(std::int64_t frame, std::vector<InputEvent>& out) = 0;
};

/// Input written ahead of time, by frame number, for tests and replays. Fingers are named by a
/// script-level handle; the engine assigns their finger ids.
class ScriptedInput : public InputSource {
 public:
  ScriptedInput& touchDown(std::int64_t frame, int finger, Vec2 position);
  ScriptedInput& touchMove(std::int64_t frame, int finger, Vec2 position);
  ScriptedInput& touchUp(std::int64_t frame, int finger);
  ScriptedInput& touchCancel(std::int64_t frame, int finger);
  ScriptedInput& keyDown(std::int64_t frame, Key key);
  ScriptedInput& keyUp(std::int64_t frame, Key key);
  ScriptedInput& mouseDown(std::int64_t frame, MouseButton button, Vec2 position);
  ScriptedInput& mouseUp(std::int64_t frame, MouseButton button, Vec2 position);
  ScriptedInput& mouseMove(std::int64_t frame, Vec2 position);

  void poll(std::int64_t frame, std::vector<InputEvent>& out) override;

 private:
  ScriptedInput& add(std::int64_t frame, InputEvent e);
  std::multimap<std::int64_t, InputEvent> events_;  // same-frame events keep their order
};

class Input {
 public:
  Input();
  ~Input();

  void setSource(std::unique_ptr<InputSource> source) { source_ = std::move(source); }
  InputSource* source() const { return source_.get(); }

  /// Step 1 of the frame: ages last frame's touches and applies this frame's events.
  void update(std::int64_t frame);

  // ---- touches ----
  /// The touches of this frame, in the order the fingers came down.
  std::span<const Touch> touches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& touch(int index) const { return touches_.at(static_cast<std::size_t>(index)); }
  /// Off: only the first finger down is reported; others are ignored until they lift.
  bool multiTouchEnabled() const { return multiTouch_; }
  void setMultiTouchEnabled(bool on) { multiTouch_ = on; }
  /// Whether the finger is over an interface element. The interface layer sets
  /// `pointerOverUI`; until then nothing is over the interface.
  bool isPointerOverUI(int fingerId) const { return pointerOverUI && pointerOverUI(fingerId); }
  std::function<bool(int fingerId)> pointerOverUI;

  // ---- mouse ----
  Vec2 mousePosition() const { return mousePosition_; }
  bool mouseButton(MouseButton b) const { return mouseHeld_[index(b)]; }
  bool mouseButtonDown(MouseButton b) const { return mouseDown_[index(b)]; }
  bool mouseButtonUp(MouseButton b) const { return mouseUp_[index(b)]; }

  // ---- keyboard ----
  bool key(Key k) const { return keysHeld_[index(k)]; }
  bool keyDown(Key k) const { return keysDown_[index(k)]; }
  bool keyUp(Key k) const { return keysUp_[index(k)]; }

  // ---- the app ----
  /// Whether the game was sent to the background in this frame (InputEvent::Type::Background).
  bool wentToBackground() const { return background_; }

  // ---- screen ----
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  Vec2 screenSize() const {
    return {static_cast<float>(screenWidth_), static_cast<float>(screenHeight_)};
  }
  /// Sizes below one pixel are taken as one pixel.
  void setScreenSize(int width, int height);

  /// Applies one event now (the work of update(); also for front ends that push events).
  void apply(const InputEvent& e);

 private:
  struct Finger {
    int sourceId = 0;
    bool reported = false;     // false: ignored because multi-touch is off
    bool liftPending = false;  // lifted in the frame it came down: Ended next frame
    bool cancelPending = false;
    Touch touch;
  };
  static std::size_t index(MouseButton b) { return static_cast<std::size_t>(b); }
  static std::size_t index(Key k) { return static_cast<std::size_t>(k); }
  void ageTouches();
  Finger* liveFinger(int sourceId);
  void fingerDown(const InputEvent& e);
  void fingerLifted(const InputEvent& e, TouchPhase phase);
  void rebuildTouchList();

  std::unique_ptr<InputSource> source_;
  std::vector<InputEvent> events_;
  std::vector<Finger> fingers_;  // in the order they came down
  // Source id -> index of its finger down in fingers_. A short list kept warm: it is rebuilt
  // every frame and must not allocate then.
  std::vector<std::pair<int, std::size_t>> live_;
  FingerIdPool fingerIds_;
  std::vector<Touch> touches_;
  bool multiTouch_ = true;

  Vec2 mousePosition_;
  std::array<bool, 3> mouseHeld_{}, mouseDown_{}, mouseUp_{};
  static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
  std::array<bool, kKeys> keysHeld_{}, keysDown_{}, keysUp_{};
  bool background_ = false;

  int screenWidth_ = 1280;
  int screenHeight_ = 720;
};

}  // namespace engine
