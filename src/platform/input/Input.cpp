/*
 * Turns a stream of input events into per-frame touch, key and mouse state, and maps keys to names
 * and back. Each update clears the one-frame flags, ages the touches of the last frame, polls the
 * source, applies its events in order and then rebuilds the public touch list. Fingers are matched
 * by the source's own id, while the id reported to the game comes from a pool and is held until
 * the touch is dropped. A scripted source can play back events stored by frame number.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace engine {

// ---- key names ----

namespace {

// In the order of Key.
constexpr std::string_view kKeyNames[] = {
    "None",     "A",         "B",       "C",        "D",  "E",     "F",         "G",
    "H",        "I",         "J",       "K",        "L",  "M",     "N",         "O",
    "P",        "Q",         "R",       "S",        "T",  "U",     "V",         "W",
    "X",        "Y",         "Z",       "0",        "1",  "2",     "3",         "4",
    "5",        "6",         "7",       "8",        "9",  "Space", "Enter",     "Escape",
    "Tab",      "Backspace", "Left",    "Right",    "Up", "Down",  "LeftShift", "RightShift",
    "LeftCtrl", "RightCtrl", "LeftAlt", "RightAlt", "F1", "F2",    "F3",        "F4",
    "F5",       "F6",        "F7",      "F8",       "F9", "F10",   "F11",       "F12"};
// Names are looked up by the key's number, so a key added to the enum needs its name at the same
// place here.
static_assert(std::size(kKeyNames) == static_cast<std::size_t>(Key::Count));

bool isLifted(const Touch& t) {
  return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
}

}  // namespace

std::string_view keyName(Key key) {
  auto i = static_cast<std::size_t>(key);
  // A number outside the table reads as "None".
  return i < std::size(kKeyNames) ? kKeyNames[i] : kKeyNames[0];
}

// The match is exact, including case. The search skips entry 0, as "None" and an unknown name give
// the same result.
Key keyFromName(std::string_view name) {
  for (std::size_t i = 1; i < std::size(kKeyNames); ++i)
    if (kKeyNames[i] == name) return static_cast<Key>(i);
  return Key::None;
}

// ---- scripted input ----

ScriptedInput& ScriptedInput::add(std::int64_t frame, InputEvent e) {
  events_.emplace(frame, e);
  return *this;
}

ScriptedInput& ScriptedInput::touchDown(std::int64_t frame, int finger, Vec2 position) {
  return add(frame, {InputEvent::Type::FingerDown, finger, position});
}
ScriptedInput& ScriptedInput::touchMove(std::int64_t frame, int finger, Vec2 position) {
  return add(frame, {InputEvent::Type::FingerMove, finger, position});
}
ScriptedInput& ScriptedInput::touchUp(std::int64_t frame, int finger) {
  return add(frame, {InputEvent::Type::FingerUp, finger, {}, false});
}
ScriptedInput& ScriptedInput::touchCancel(std::int64_t frame, int finger) {
  return add(frame, {InputEvent::Type::FingerCancel, finger, {}, false});
}
ScriptedInput& ScriptedInput::keyDown(std::int64_t frame, Key key) {
  InputEvent e;
  e.type = InputEvent::Type::KeyDown;
  e.key = key;
  return add(frame, e);
}
ScriptedInput& ScriptedInput::keyUp(std::int64_t frame, Key key) {
  InputEvent e;
  e.type = InputEvent::Type::KeyUp;
  e.key = key;
  return add(frame, e);
}
ScriptedInput& ScriptedInput::mouseDown(std::int64_t frame, MouseButton button, Vec2 position) {
  InputEvent e{InputEvent::Type::MouseDown, 0, position};
  e.button = button;
  return add(frame, e);
}
ScriptedInput& ScriptedInput::mouseUp(std::int64_t frame, MouseButton button, Vec2 position) {
  InputEvent e{InputEvent::Type::MouseUp, 0, position};
  e.button = button;
  return add(frame, e);
}
ScriptedInput& ScriptedInput::mouseMove(std::int64_t frame, Vec2 position) {
  return add(frame, {InputEvent::Type::MouseMove, 0, position});
}

// Appends without removing, so asking for the same frame again gives the same events, and events
// of a frame that is never polled are not delivered.
void ScriptedInput::poll(std::int64_t frame, std::vector<InputEvent>& out) {
  auto [begin, end] = events_.equal_range(frame);
  for (auto it = begin; it != end; ++it) out.push_back(it->second);
}

// ---- input ----

Input::Input() = default;
Input::~Input() = default;

void Input::setScreenSize(int width, int height) {
  // Zero or negative sizes become 1.
  screenWidth_ = std::max(1, width);
  screenHeight_ = std::max(1, height);
}

void Input::update(std::int64_t frame) {
  mouseDown_.fill(false);
  mouseUp_.fill(false);
  keysDown_.fill(false);
  keysUp_.fill(false);
  background_ = false;
  // Ageing must come before the new events: it frees the ids of touches that ended last frame, so
  // a finger coming down now can take one, and it resets phases that the events then set.
  ageTouches();
  events_.clear();
  if (source_) source_->poll(frame, events_);
  for (const InputEvent& e : events_) apply(e);
  rebuildTouchList();
}

// A touch that ended or was canceled is gone the frame after, which frees its id; the others
// stand still until this frame's events move them.
void Input::ageTouches() {
  std::erase_if(fingers_, [&](const Finger& f) {
    if (!isLifted(f.touch)) return false;
    // An unreported finger carries -1 and never took an id from the pool.
    if (f.reported) fingerIds_.release(f.touch.fingerId);
    return true;
  });
  for (Finger& f : fingers_) {
    // A tap that went down and up in frame 5 shows Began in 5, turns Ended here in 6 and is erased
    // in 7.
    if (f.liftPending) {
      f.touch.phase = TouchPhase::Ended;
    } else if (f.cancelPending) {
      f.touch.phase = TouchPhase::Canceled;
    } else {
      f.touch.phase = TouchPhase::Stationary;
    }
    f.liftPending = f.cancelPending = false;
  }
  // The entries are indexes into fingers_, which the erase above may have shifted, so they are
  // built anew.
  live_.clear();
  for (std::size_t i = 0; i < fingers_.size(); ++i)
    if (!isLifted(fingers_[i].touch)) live_.emplace_back(fingers_[i].sourceId, i);
}

Input::Finger* Input::liveFinger(int sourceId) {
  auto it = std::find_if(live_.begin(), live_.end(),
                         [sourceId](const auto& l) { return l.first == sourceId; });
  if (it == live_.end()) return nullptr;
  Finger& f = fingers_[it->second];
  if (isLifted(f.touch) || f.liftPending || f.cancelPending) return nullptr;
  return &f;
}

void Input::apply(const InputEvent& e) {
  switch (e.type) {
    case InputEvent::Type::FingerDown:
      // A second down for a finger that is still down counts as a move, keeping its id and phase.
      if (liveFinger(e.finger)) {
        InputEvent move = e;
        move.type = InputEvent::Type::FingerMove;
        apply(move);
      } else {
        fingerDown(e);
      }
      break;
    case InputEvent::Type::FingerMove:
      if (Finger* f = liveFinger(e.finger); f && !(f->touch.position == e.position)) {
        f->touch.position = e.position;
        // A finger that came down this frame stays Began, though its position follows the move.
        if (f->touch.phase == TouchPhase::Stationary) f->touch.phase = TouchPhase::Moved;
      }
      break;
    case InputEvent::Type::FingerUp:
      fingerLifted(e, TouchPhase::Ended);
      break;
    case InputEvent::Type::FingerCancel:
      fingerLifted(e, TouchPhase::Canceled);
      break;
    case InputEvent::Type::KeyDown:
      if (e.key == Key::None) break;
      // Repeated downs of a held key do not count as new presses. A press and release within one
      // frame sets both the down and the up flag and leaves the key not held.
      if (!keysHeld_[index(e.key)]) keysDown_[index(e.key)] = true;
      keysHeld_[index(e.key)] = true;
      break;
    case InputEvent::Type::KeyUp:
      if (e.key == Key::None) break;
      if (keysHeld_[index(e.key)]) keysUp_[index(e.key)] = true;
      keysHeld_[index(e.key)] = false;
      break;
    case InputEvent::Type::MouseDown:
      mousePosition_ = e.position;
      if (!mouseHeld_[index(e.button)]) mouseDown_[index(e.button)] = true;
      mouseHeld_[index(e.button)] = true;
      break;
    case InputEvent::Type::MouseUp:
      mousePosition_ = e.position;
      if (mouseHeld_[index(e.button)]) mouseUp_[index(e.button)] = true;
      mouseHeld_[index(e.button)] = false;
      break;
    case InputEvent::Type::MouseMove:
      mousePosition_ = e.position;
      break;
    case InputEvent::Type::Background:
      background_ = true;
      break;
  }
}

void Input::fingerDown(const InputEvent& e) {
  Finger f;
  f.sourceId = e.finger;
  // Without multi-touch, a finger is reported only if no other reported finger is still down. This
  // is settled at touch down: an ignored finger does not take over when the first one lifts. One
  // waiting to report its lift is still in Began and so still blocks.
  f.reported = multiTouch_ || std::none_of(fingers_.begin(), fingers_.end(), [](const Finger& o) {
                 return o.reported && !isLifted(o.touch);
               });
  f.touch.fingerId = f.reported ? fingerIds_.acquire() : -1;
  f.touch.position = e.position;
  f.touch.phase = TouchPhase::Began;
  std::erase_if(live_, [&](const auto& l) { return l.first == f.sourceId; });
  // The size before the push is the index the new finger will get.
  live_.emplace_back(f.sourceId, fingers_.size());
  fingers_.push_back(f);
}

// A finger lifted in the frame it came down still reports Began this frame and Ended (or
// Canceled) the next, so that no touch is lost.
void Input::fingerLifted(const InputEvent& e, TouchPhase phase) {
  Finger* f = liveFinger(e.finger);
  if (!f) return;
  if (e.hasPosition) f->touch.position = e.position;
  // Later events of this source no longer reach the lifted finger. If it comes down again in the
  // same frame, it becomes a new touch with another id, as the old one still holds its own.
  std::erase_if(live_, [&](const auto& l) { return l.first == e.finger; });
  if (f->touch.phase == TouchPhase::Began) {
    (phase == TouchPhase::Ended ? f->liftPending : f->cancelPending) = true;
  } else {
    f->touch.phase = phase;
  }
}

void Input::rebuildTouchList() {
  touches_.clear();
  // Lifted fingers are still listed, so the game sees Ended or Canceled for one frame.
  for (const Finger& f : fingers_)
    if (f.reported) touches_.push_back(f.touch);
}

}  // namespace engine
