/*
 * Takes a frame's raw input away from the game while a dialog is open, and paints that dialog as a
 * panel with wrapped text and a centred row of buttons. DialogGate::poll reads its inner source
 * into a batch, filter hands each event to take while the dialog is open, and what is left goes on
 * to the caller. Hit testing and painting share buttonRect, so both need the same screen size to
 * agree. A press is remembered in pressedButton_ until its lift, and activate closes the dialog
 * before it runs the action.
 */
#include "app/AppDialog.h"

#include <algorithm>
#include <sstream>

#include "platform/sdl/SdlRenderer.h"

namespace app {

using engine::InputEvent;
using engine::Key;
using engine::Rect;
using engine::Vec2;
using Type = engine::InputEvent::Type;

namespace {

constexpr float kButtonWidth = 240.0f;
constexpr float kButtonHeight = 64.0f;
constexpr float kButtonGap = 40.0f;
constexpr float kButtonsBelowCentre = 70.0f;
constexpr int kTextSize = 22;
constexpr const char* kButtonSprite = "ui_button";

// FingerUp has its own case in take, so there this list decides for FingerCancel, KeyUp, MouseUp
// and Background.
bool isLift(Type t) {
  return t == Type::FingerUp || t == Type::FingerCancel || t == Type::KeyUp || t == Type::MouseUp ||
         t == Type::Background;
}

bool isAlt(Key k) {
  return k == Key::LeftAlt || k == Key::RightAlt;
}

/// Keys the window keeps while the dialog is open: the modifiers, F1 to F12 and Alt+Enter.
bool windowKey(Key k, bool alt) {
  // The range test relies on F1 to F12 being consecutive in Key. Enter without Alt is left to the
  // dialog, where it presses the focused button.
  return isAlt(k) || k == Key::LeftShift || k == Key::RightShift || k == Key::LeftCtrl ||
         k == Key::RightCtrl || (k >= Key::F1 && k <= Key::F12) || (alt && k == Key::Enter);
}

/// The message cut into lines that fit `width` at `size` pixels.
std::vector<std::string> wrap(engine::SdlRenderer& r, const std::string& text, float width,
                              int size) {
  std::vector<std::string> lines;
  std::istringstream words(text);
  std::string word, line;
  // Greedy filling: a word moves to a new line when adding it would exceed the width. Line breaks
  // in the text count as plain spaces, and a single word wider than the limit stays whole on its
  // own line.
  while (words >> word) {
    std::string longer = line.empty() ? word : line + " " + word;
    if (!line.empty() && r.measureText(longer, size).x > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = longer;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

void AppDialog::open(Look look, std::string message, std::vector<Button> buttons, int cancel) {
  open_ = true;
  look_ = look;
  message_ = std::move(message);
  buttons_ = std::move(buttons);
  // The inner max keeps the bounds valid for an empty list, where size - 1 is -1. With two
  // buttons, a cancel of 5 becomes 1.
  cancel_ = std::clamp(cancel, 0, std::max(0, static_cast<int>(buttons_.size()) - 1));
  focus_ = 0;
  // Forgets a press begun in an earlier opening, so its late lift cannot press a new button. alt_
  // is kept, since filter follows it while closed too.
  pressedButton_ = -1;
}

Rect AppDialog::buttonRect(int i, Vec2 screen) const {
  const float n = static_cast<float>(buttons_.size());
  // Two buttons on a 1280x720 screen: row is 2 * 240 + 40 = 520, so button 0 starts at x = 640 -
  // 260 = 380 and button 1 at 660. Both reach from y = 226 up to 290.
  const float row = n * kButtonWidth + (n - 1.0f) * kButtonGap;
  const float left =
      screen.x * 0.5f - row * 0.5f + static_cast<float>(i) * (kButtonWidth + kButtonGap);
  const float top = screen.y * 0.5f - kButtonsBelowCentre;
  return {{left, top - kButtonHeight}, {left + kButtonWidth, top}};
}

int AppDialog::buttonAt(Vec2 point, Vec2 screen) const {
  for (int i = 0; i < static_cast<int>(buttons_.size()); ++i)
    if (buttonRect(i, screen).contains(point)) return i;
  return -1;
}

void AppDialog::activate(int i) {
  if (i < 0 || i >= static_cast<int>(buttons_.size())) return;
  open_ = false;  // the action may open the dialog again
  // A copy, because an action that calls open replaces buttons_ and would destroy the function
  // while it runs.
  auto action = buttons_[static_cast<std::size_t>(i)].action;
  if (action) action();
}

void AppDialog::filter(std::vector<InputEvent>& events, Vec2 screen) {
  std::vector<InputEvent> passed;
  for (const InputEvent& e : events) {
    if (e.type == Type::KeyDown && isAlt(e.key)) alt_ = true;
    if (e.type == Type::KeyUp && isAlt(e.key)) alt_ = false;
    // open_ is read again for each event: once a press has closed the dialog, the rest of the same
    // batch reaches the game.
    if (!open_ || !take(e, screen)) passed.push_back(e);
  }
  events.swap(passed);
}

bool AppDialog::take(const InputEvent& e, Vec2 screen) {
  const int n = static_cast<int>(buttons_.size());
  switch (e.type) {
    case Type::FingerDown:
      pressedFinger_ = e.finger;
      pressedButton_ = buttonAt(e.position, screen);
      // A press beside the buttons leaves the focus where it was.
      if (pressedButton_ >= 0) focus_ = pressedButton_;
      return true;
    case Type::FingerUp:
      // A button is pressed on the lift, and only if the finger is still on it; a lift without a
      // position counts as on it. Other lifts pass on, as their press may have reached the game
      // before the dialog opened.
      if (e.finger == pressedFinger_ && pressedButton_ >= 0) {
        const int pressed = pressedButton_;
        pressedButton_ = -1;
        if (!e.hasPosition || buttonAt(e.position, screen) == pressed) activate(pressed);
        return true;
      }
      return false;
    case Type::KeyDown:
      if (windowKey(e.key, alt_)) return false;
      // Without buttons there is nothing to focus, and % n below would divide by zero.
      if (n == 0) return true;
      // Adding n keeps the left side from going negative: with three buttons, focus 0 moves to 2.
      if (e.key == Key::Left || e.key == Key::Up) focus_ = (focus_ + n - 1) % n;
      if (e.key == Key::Right || e.key == Key::Down || e.key == Key::Tab) focus_ = (focus_ + 1) % n;
      if (e.key == Key::Enter || e.key == Key::Space) activate(focus_);
      if (e.key == Key::Escape) activate(cancel_);
      return true;
    default:
      return !isLift(e.type);
  }
}

void DialogGate::poll(std::int64_t frame, std::vector<InputEvent>& out) {
  std::vector<InputEvent> events;
  if (inner_) inner_->poll(frame, events);
  dialog_.filter(events, input_.screenSize());
  out.insert(out.end(), events.begin(), events.end());
}

void AppDialog::paint(engine::SdlRenderer& r, Vec2 screen) const {
  if (!open_) return;
  const engine::Color panel =
      look_ == Look::Error ? engine::Color{120, 20, 20, 240} : engine::Color{27, 58, 42, 240};
  const engine::Color white{255, 255, 255, 255};
  r.fillRect({{0.0f, 0.0f}, screen}, {0, 0, 0, 150});
  const float width = std::min(screen.x - 40.0f, 960.0f);
  int size = kTextSize;
  std::vector<std::string> lines = wrap(r, message_, width - 60.0f, size);
  while (lines.size() > 4 && size > 12) lines = wrap(r, message_, width - 60.0f, --size);
  const float lineHeight = static_cast<float>(size) * 1.4f;
  // The text block grows upwards from 30 above the centre: two lines at size 22 are 61.6 high, so
  // textTop lies 91.6 above it.
  const float textTop = screen.y * 0.5f + 30.0f + lineHeight * static_cast<float>(lines.size());
  const Rect buttons0 = buttonRect(0, screen);
  r.fillRect({{screen.x * 0.5f - width * 0.5f, buttons0.min.y - 40.0f},
              {screen.x * 0.5f + width * 0.5f, textTop + 30.0f}},
             panel);
  for (std::size_t i = 0; i < lines.size(); ++i)
    r.drawText(lines[i], {screen.x * 0.5f, textTop - lineHeight * (static_cast<float>(i) + 0.5f)},
               size, white, engine::TextAlign::Center);
  for (int i = 0; i < static_cast<int>(buttons_.size()); ++i) {
    const Rect b = buttonRect(i, screen);
    // The game's own button picture, darker while pressed.
    r.drawImage(b, kButtonSprite,
                i == pressedButton_ ? engine::Color{190, 190, 190, 255} : engine::Color{});
    r.drawText(buttons_[static_cast<std::size_t>(i)].label, b.center(), kTextSize,
               {58, 42, 16, 255}, engine::TextAlign::Center);
    if (i == focus_) paintFocusRing(r, b);
  }
}

void paintFocusRing(engine::SdlRenderer& r, Rect rect) {
  constexpr float kGap = 4.0f, kLine = 4.0f;
  const engine::Color ring{255, 255, 255, 255};  // white: the buttons themselves are yellow
  // The outer edge lies 8 pixels outside the button: a gap of 4, then a line of 4.
  const Rect o{{rect.min.x - kGap - kLine, rect.min.y - kGap - kLine},
               {rect.max.x + kGap + kLine, rect.max.y + kGap + kLine}};
  r.fillRect({o.min, {o.max.x, o.min.y + kLine}}, ring);
  r.fillRect({{o.min.x, o.max.y - kLine}, o.max}, ring);
  r.fillRect({o.min, {o.min.x + kLine, o.max.y}}, ring);
  r.fillRect({{o.max.x - kLine, o.min.y}, o.max}, ring);
}

}  // namespace app
