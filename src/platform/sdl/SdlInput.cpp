/*
 * Turns SDL's events into the engine's input events once per frame. Keys, controller buttons and
 * the stick all pass through one press routine, which merges several holders of the same key and
 * can also play the key as a virtual finger: steering as a swipe, jumping as a tap. Such gestures
 * span two frames, so their second half waits in a queue that the next poll delivers first. The
 * mouse's left button doubles as a finger too. Losing the focus releases everything held before
 * the background event is sent. Positions are in pixels with y growing upward, the reverse of
 * SDL's.
 */
#include "platform/sdl/SdlInput.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

// The three ranges are mapped by offset, so the engine's letters, digits 1 to 9 and function keys
// must be consecutive and in SDL's order: SDL_SCANCODE_C becomes Key::A + 2. SDL places 0 after 9,
// hence its own case. Scancodes name positions on the keyboard, not the letters printed on them.
Key keyFromScancode(int scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (scancode - SDL_SCANCODE_A));
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
    return static_cast<Key>(static_cast<int>(Key::Num1) + (scancode - SDL_SCANCODE_1));
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (scancode - SDL_SCANCODE_F1));
  switch (scancode) {
    case SDL_SCANCODE_0:
      return Key::Num0;
    case SDL_SCANCODE_SPACE:
      return Key::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return Key::Enter;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK:
      return Key::Escape;  // a phone's back button
    case SDL_SCANCODE_TAB:
      return Key::Tab;
    case SDL_SCANCODE_BACKSPACE:
      return Key::Backspace;
    case SDL_SCANCODE_LEFT:
      return Key::Left;
    case SDL_SCANCODE_RIGHT:
      return Key::Right;
    case SDL_SCANCODE_UP:
      return Key::Up;
    case SDL_SCANCODE_DOWN:
      return Key::Down;
    case SDL_SCANCODE_LSHIFT:
      return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT:
      return Key::RightShift;
    case SDL_SCANCODE_LCTRL:
      return Key::LeftCtrl;
    case SDL_SCANCODE_RCTRL:
      return Key::RightCtrl;
    case SDL_SCANCODE_LALT:
      return Key::LeftAlt;
    case SDL_SCANCODE_RALT:
      return Key::RightAlt;
    default:
      return Key::None;
  }
}

namespace {

InputEvent fingerEvent(InputEvent::Type type, int finger, Vec2 position, bool hasPosition = true) {
  InputEvent e;
  e.type = type;
  e.finger = finger;
  e.position = position;
  e.hasPosition = hasPosition;
  return e;
}

InputEvent keyEvent(InputEvent::Type type, Key key) {
  InputEvent e;
  e.type = type;
  e.key = key;
  return e;
}

InputEvent mouseEvent(InputEvent::Type type, MouseButton button, Vec2 position) {
  InputEvent e;
  e.type = type;
  e.button = button;
  e.position = position;
  return e;
}

// +1 for the keys that steer right, -1 for those that steer left, 0 for the others.
int steerDirection(Key key) {
  if (key == Key::Right || key == Key::D) return 1;
  if (key == Key::Left || key == Key::A) return -1;
  return 0;
}

// Only consulted for the keyboard; controller buttons decide for themselves whether they tap.
bool isJumpKey(Key key) {
  return key == Key::Space || key == Key::Up;
}

}  // namespace

SdlInput::SdlInput() {
  // Touches and the mouse are read separately: SDL must not make one out of the other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // A controller keeps steering while another window has the focus only if asked; the game
  // pauses then anyway.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "0");
  // Started after the hints above, so that they already hold when the first events arrive.
  SDL_InitSubSystem(SDL_INIT_EVENTS);
  // Controllers already plugged in arrive as SDL_CONTROLLERDEVICEADDED events, as later ones do.
  gamepads_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

SdlInput::~SdlInput() {
  // Controllers must be closed while their subsystem is still running.
  for (auto& [id, handle] : controllers_)
    SDL_GameControllerClose(static_cast<SDL_GameController*>(handle));
  if (gamepads_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void SdlInput::setScreenSize(int width, int height) {
  // At least one pixel each way, so the sizes used for scaling and placing fingers stay positive.
  width_ = std::max(1, width);
  height_ = std::max(1, height);
}

// The middle of the lower left quarter, as y grows upward: (200, 120) on an 800 x 480 screen.
Vec2 SdlInput::steerStart() const {
  return {static_cast<float>(width_ / 4), static_cast<float>(height_ / 4)};
}

// The mirror place in the lower right quarter: (600, 120) on an 800 x 480 screen.
Vec2 SdlInput::jumpPoint() const {
  return {static_cast<float>(width_ * 3 / 4), static_cast<float>(height_ / 4)};
}

// There is no event list to write to here, so the change waits for the next poll. The flag is
// flipped rather than set: switching on and off again between two polls cancels out and produces
// no events.
void SdlInput::setKeyFingers(bool on) {
  if (on == keyFingers_) return;
  keyFingers_ = on;
  keyFingersChanged_ = !keyFingersChanged_;
}

void SdlInput::applyKeyFingers(std::vector<InputEvent>& out) {
  if (!keyFingersChanged_) return;
  keyFingersChanged_ = false;
  if (keyFingers_) {
    steer(out);  // held steering keys put their finger down again
    return;
  }
  // The queued second halves go first; otherwise a swipe or a second lift would arrive after the
  // finger has been lifted below.
  std::erase_if(nextFrame_, [](const InputEvent& e) {
    return e.finger == kSteerFinger || e.finger == kJumpFinger;
  });
  if (steer_ != Steer::None)
    out.push_back(fingerEvent(InputEvent::Type::FingerUp, kSteerFinger, {}, false));
  // The held steering keys stay listed, which is what lets the finger come down again when key
  // fingers are turned back on.
  steer_ = Steer::None;
  if (jumpDown_) out.push_back(fingerEvent(InputEvent::Type::FingerUp, kJumpFinger, jumpPoint()));
  jumpDown_ = false;
}

// The order is fixed: events carried over, then a change of key fingers, then SDL's new events. A
// filter that returns true swallows an event before it reaches the handler.
void SdlInput::poll(std::int64_t /*frame*/, std::vector<InputEvent>& out) {
  std::vector<InputEvent> carried;
  // Swapping empties the queue first, so whatever is queued during this poll waits for the next
  // one.
  carried.swap(nextFrame_);
  for (const InputEvent& e : carried) {
    // The tap ends when its lift is delivered, so a new jump press later in this same poll can
    // start another.
    if (e.finger == kJumpFinger && e.type == InputEvent::Type::FingerUp) jumpDown_ = false;
    out.push_back(e);
  }
  // After the carried events: a finger put down again swipes in the next frame, as always.
  applyKeyFingers(out);
  SDL_Event event;
  while (SDL_PollEvent(&event))
    if (!filter_ || !filter_(event)) handle(event, out);
}

// Scales window coordinates to screen pixels and flips y. With a 400 x 300 window on an 800 x 600
// screen, (100, 50) becomes (200, 600 - 100) = (200, 500). Without a window, or with an empty one,
// the scale stays 1.
Vec2 SdlInput::mousePixels(std::uint32_t windowId, int x, int y) const {
  // SDL gives the mouse in window coordinates, which differ from pixels on high-DPI screens.
  float sx = 1.0f, sy = 1.0f;
  if (SDL_Window* window = SDL_GetWindowFromID(windowId)) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (w > 0 && h > 0) {
      sx = static_cast<float>(width_) / w;
      sy = static_cast<float>(height_) / h;
    }
  }
  return {x * sx, height_ - y * sy};
}

// Gives each SDL touch a small number that lasts until it lifts. 0 means unknown, which is why the
// counter wraps to 1; only a finger coming down may create a number.
int SdlInput::touchFinger(std::int64_t touchId, std::int64_t fingerId, bool create) {
  auto key = std::make_pair(touchId, fingerId);
  auto it = touchFingers_.find(key);
  if (it != touchFingers_.end()) return it->second;
  if (!create) return 0;
  int id = nextTouchFinger_++;
  if (nextTouchFinger_ > 1000000) nextTouchFinger_ = 1;
  touchFingers_.emplace(key, id);
  return id;
}

void SdlInput::handle(const SDL_Event& event, std::vector<InputEvent>& out) {
  switch (event.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const SDL_TouchFingerEvent& t = event.tfinger;
      // Skips touches that SDL made from the mouse, which is handled by its own events.
      if (t.touchId == SDL_MOUSE_TOUCHID) break;
      const bool down = event.type == SDL_FINGERDOWN;
      int finger = touchFinger(t.touchId, t.fingerId, down);
      if (finger == 0) break;  // moves or lifts of a finger never seen coming down
      // SDL gives touches as fractions of the window, from the top: (0.25, 0.1) on an 800 x 600
      // screen becomes (200, 540).
      Vec2 at{t.x * width_, (1.0f - t.y) * height_};
      if (down) {
        out.push_back(fingerEvent(InputEvent::Type::FingerDown, finger, at));
      } else if (event.type == SDL_FINGERMOTION) {
        out.push_back(fingerEvent(InputEvent::Type::FingerMove, finger, at));
      } else {
        out.push_back(fingerEvent(InputEvent::Type::FingerUp, finger, at));
        // Forgotten after the lift, so a later touch that SDL gives the same ids counts as a new
        // finger.
        touchFingers_.erase({t.touchId, t.fingerId});
      }
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const SDL_MouseButtonEvent& b = event.button;
      if (b.which == SDL_TOUCH_MOUSEID) break;
      MouseButton button = b.button == SDL_BUTTON_RIGHT    ? MouseButton::Right
                           : b.button == SDL_BUTTON_MIDDLE ? MouseButton::Middle
                                                           : MouseButton::Left;
      // The choice above falls back to Left for any other button, so side buttons must be dropped
      // here before they pass for a left click.
      if (b.button != SDL_BUTTON_LEFT && b.button != SDL_BUTTON_RIGHT &&
          b.button != SDL_BUTTON_MIDDLE)
        break;
      Vec2 at = mousePixels(b.windowID, b.x, b.y);
      lastMouse_ = at;
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      out.push_back(
          mouseEvent(down ? InputEvent::Type::MouseDown : InputEvent::Type::MouseUp, button, at));
      if (button != MouseButton::Left) break;
      // The flag keeps the mouse finger's downs and lifts paired: a release after the finger was
      // already lifted, as when the focus was lost meanwhile, sends no second lift.
      if (down && !mouseFingerDown_) {
        out.push_back(fingerEvent(InputEvent::Type::FingerDown, kMouseFinger, at));
        mouseFingerDown_ = true;
      } else if (!down && mouseFingerDown_) {
        out.push_back(fingerEvent(InputEvent::Type::FingerUp, kMouseFinger, at));
        mouseFingerDown_ = false;
      }
      break;
    }
    case SDL_MOUSEMOTION: {
      const SDL_MouseMotionEvent& m = event.motion;
      if (m.which == SDL_TOUCH_MOUSEID) break;
      Vec2 at = mousePixels(m.windowID, m.x, m.y);
      lastMouse_ = at;
      out.push_back(mouseEvent(InputEvent::Type::MouseMove, MouseButton::Left, at));
      // Plain movement is only a mouse event; it becomes a finger's drag while the left button is
      // held.
      if (mouseFingerDown_)
        out.push_back(fingerEvent(InputEvent::Type::FingerMove, kMouseFinger, at));
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      key(event, event.type == SDL_KEYDOWN, out);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      controllerButton(event, event.type == SDL_CONTROLLERBUTTONDOWN, out);
      break;
    case SDL_CONTROLLERAXISMOTION:
      controllerAxis(event, out);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      controllerAdded(event.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      controllerRemoved(event.cdevice.which, out);
      break;
    case SDL_WINDOWEVENT:
      // Several of these window and app events can come for one switch away. Each sends a
      // background event, but the later ones find nothing left to release.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
          event.window.event == SDL_WINDOWEVENT_MINIMIZED)
        toBackground(out);
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      toBackground(out);
      break;
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      quit_ = true;
      break;
    default:
      break;
  }
}

void SdlInput::key(const SDL_Event& event, bool down, std::vector<InputEvent>& out) {
  if (event.key.repeat) return;  // a held key is one press
  Key k = keyFromScancode(event.key.keysym.scancode);
  if (k == Key::None) return;
  press(k, down, isJumpKey(k), kKeyboard, heldKeys_, out);
}

// Tracks a key on two levels: `held` has the keys of one holder (the keyboard or one controller),
// and holders_ counts the holders of each key. If the keyboard and a pad both press Left, the
// count goes 1, 2, 1, 0 and the game gets one KeyDown and one KeyUp. `tap` tells whether the press
// may also play as a jump.
void SdlInput::press(Key k, bool down, bool tap, std::int64_t holder, std::set<int>& held,
                     std::vector<InputEvent>& out) {
  const int code = static_cast<int>(k);
  if (down) {
    if (!held.insert(code).second) return;
    if (holders_[code]++ == 0) out.push_back(keyEvent(InputEvent::Type::KeyDown, k));
  } else {
    // A release of a key this holder does not hold is ignored, such as one that arrives after
    // everything was let go. Without this the count could drop below zero.
    if (held.erase(code) == 0) return;
    if (--holders_[code] == 0) {
      holders_.erase(code);
      out.push_back(keyEvent(InputEvent::Type::KeyUp, k));
    }
  }

  if (steerDirection(k) != 0) {
    // The list is ordered by time of press, newest last, with one entry per holder and key. It is
    // kept up even while key fingers are off, so that turning them on can resume the steering.
    std::erase(steerKeys_, std::make_pair(holder, code));
    if (down) steerKeys_.emplace_back(holder, code);
    if (keyFingers_) steer(out);
  } else if (keyFingers_ && tap && down && !jumpDown_) {
    // A jump is a tap of fixed length: down now, lifted in the next poll however long the key is
    // held. jumpDown_ stops a second jump key in the same frame from putting the same finger down
    // twice.
    out.push_back(fingerEvent(InputEvent::Type::FingerDown, kJumpFinger, jumpPoint()));
    nextFrame_.push_back(fingerEvent(InputEvent::Type::FingerUp, kJumpFinger, jumpPoint()));
    jumpDown_ = true;
  }
}

namespace {

/// The engine key a controller button stands for, Key::None for buttons the game does not use.
Key keyFromControllerButton(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return Key::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return Key::Right;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return Key::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return Key::Down;
    case SDL_CONTROLLER_BUTTON_A:
      return Key::Space;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_START:
      return Key::Escape;
    default:
      return Key::None;
  }
}

}  // namespace

// The pad's record is created at its first mapped button, and the controller's instance id serves
// as the holder.
void SdlInput::controllerButton(const SDL_Event& event, bool down, std::vector<InputEvent>& out) {
  const Key k = keyFromControllerButton(event.cbutton.button);
  if (k == Key::None) return;
  // Only A taps the jump point: the d-pad's up moves the interface's focus, it does not jump.
  press(k, down, k == Key::Space, event.cbutton.which, pads_[event.cbutton.which].held, out);
}

// The stick holds a direction past kStickPress and lets it go below kStickRelease, so that a
// stick resting near the threshold does not chatter.
void SdlInput::controllerAxis(const SDL_Event& event, std::vector<InputEvent>& out) {
  const SDL_ControllerAxisEvent& a = event.caxis;
  Key negative, positive;
  if (a.axis == SDL_CONTROLLER_AXIS_LEFTX) {
    negative = Key::Left;
    positive = Key::Right;
  } else if (a.axis == SDL_CONTROLLER_AXIS_LEFTY) {
    negative = Key::Up;  // SDL's stick y grows downward
    positive = Key::Down;
  } else {
    return;
  }
  // The stick and the buttons of one pad share this set, so pushing left on both still makes one
  // press.
  std::set<int>& held = pads_[a.which].held;
  const int value = a.value;
  auto holds = [&](Key k) { return held.count(static_cast<int>(k)) != 0; };
  // The stick reports many values while it moves; only a change of state is passed on. It never
  // taps, so pushing it up does not jump.
  auto set = [&](Key k, bool on) {
    if (on != holds(k)) press(k, on, false, a.which, held, out);
  };
  set(negative, value <= -kStickPress || (holds(negative) && value < -kStickRelease));
  set(positive, value >= kStickPress || (holds(positive) && value > kStickRelease));
}

// SDL announces a new controller by its place in the device list, which can shift. The instance id
// stays the same while it is connected and is what later events carry, so it is the key here.
void SdlInput::controllerAdded(int deviceIndex) {
  if (!gamepads_) return;
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) return;
  const std::int64_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  // SDL counts how often a controller is opened, so the close below only undoes the open just made
  // and the first handle keeps working.
  if (controllers_.count(id)) {
    SDL_GameControllerClose(controller);  // already open (reported twice at start-up)
    return;
  }
  controllers_[id] = controller;
}

void SdlInput::controllerRemoved(std::int64_t instance, std::vector<InputEvent>& out) {
  if (auto it = pads_.find(instance); it != pads_.end()) {
    // Without this a key held on an unplugged controller would stay down, since its release can no
    // longer come. It must run before the record that owns the set is erased.
    letGo(instance, it->second.held, out);
    pads_.erase(it);
  }
  if (auto it = controllers_.find(instance); it != controllers_.end()) {
    SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
    controllers_.erase(it);
  }
}

void SdlInput::letGo(std::int64_t holder, std::set<int>& held, std::vector<InputEvent>& out) {
  // A copy, because press removes each key from `held` while the loop runs.
  const std::set<int> keys = held;
  for (int code : keys) press(static_cast<Key>(code), false, false, holder, held, out);
}

// The steering finger follows the most recently pressed steering key still held. It comes down
// in one frame and swipes in the next, so that the game sees where it touched down.
void SdlInput::steer(std::vector<InputEvent>& out) {
  Steer want = Steer::None;
  if (!steerKeys_.empty())
    want =
        steerDirection(static_cast<Key>(steerKeys_.back().second)) > 0 ? Steer::Right : Steer::Left;
  if (want == steer_) return;
  // A queued steering event means that the finger came down in this frame and its swipe has not
  // been delivered yet.
  auto pending = std::find_if(nextFrame_.begin(), nextFrame_.end(),
                              [](const InputEvent& e) { return e.finger == kSteerFinger; });
  const Vec2 start = steerStart();
  if (want == Steer::None) {
    // The key was released before the swipe went out; left in the queue, the move would follow the
    // finger's lift.
    if (pending != nextFrame_.end()) nextFrame_.erase(pending);
    out.push_back(fingerEvent(InputEvent::Type::FingerUp, kSteerFinger, {}, false));
  } else {
    // Both directions are measured from the touch-down point, so changing from left to right moves
    // the finger by twice kSwipePixels.
    Vec2 swiped = start + Vec2{want == Steer::Right ? kSwipePixels : -kSwipePixels, 0.0f};
    if (steer_ == Steer::None) {
      out.push_back(fingerEvent(InputEvent::Type::FingerDown, kSteerFinger, start));
      nextFrame_.push_back(fingerEvent(InputEvent::Type::FingerMove, kSteerFinger, swiped));
    } else if (pending != nextFrame_.end()) {
      // The direction changed before the swipe was delivered: the queued move gets the new target,
      // and the game sees only the last choice.
      pending->position = swiped;
    } else {
      out.push_back(fingerEvent(InputEvent::Type::FingerMove, kSteerFinger, swiped));
    }
  }
  steer_ = want;
}

// Lifts everything the player holds: the keys and buttons, the virtual fingers, the mouse
// finger and the touches, as a phone lifts every touch of an app that goes to the background.
// Touches end (not cancel), so that whatever a finger was doing stops.
void SdlInput::releaseAll(std::vector<InputEvent>& out) {
  letGo(kKeyboard, heldKeys_, out);
  for (auto& [id, pad] : pads_) letGo(id, pad.held, out);
  steerKeys_.clear();
  // Needed besides the releases above: with key fingers just turned off, press no longer steers,
  // and the finger may still be down.
  steer(out);
  // The lift is sent now instead, so the queued one must go or the finger would be lifted twice.
  std::erase_if(nextFrame_, [](const InputEvent& e) { return e.finger == kJumpFinger; });
  if (jumpDown_) out.push_back(fingerEvent(InputEvent::Type::FingerUp, kJumpFinger, jumpPoint()));
  jumpDown_ = false;
  if (mouseFingerDown_) {
    // The release is reported at the last known mouse position, as no mouse event comes with the
    // loss of focus.
    out.push_back(mouseEvent(InputEvent::Type::MouseUp, MouseButton::Left, lastMouse_));
    out.push_back(fingerEvent(InputEvent::Type::FingerUp, kMouseFinger, lastMouse_));
    mouseFingerDown_ = false;
  }
  for (const auto& [key, finger] : touchFingers_)
    out.push_back(fingerEvent(InputEvent::Type::FingerUp, finger, {}, false));
  // Fingers still on the screen are unknown from here on: their later moves and lifts are ignored
  // until they come down again.
  touchFingers_.clear();
}

// The lifts go out before the background event, so whatever handles the events in order sees
// nothing held by the time it learns of the switch.
void SdlInput::toBackground(std::vector<InputEvent>& out) {
  releaseAll(out);
  InputEvent e;
  e.type = InputEvent::Type::Background;
  e.hasPosition = false;
  out.push_back(e);
}

}  // namespace engine
