/*
 * Keeps a focus on one button and turns key presses into focus moves and clicks. The focused
 * button is checked again whenever it is asked for, and replaced by the first focusable one if it
 * can no longer take the focus, so callers go through focused() and not the stored handle. While
 * the focus is hidden, the first move or press only reveals it.
 */
#include "platform/ui/UiFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"

namespace engine {

namespace {

/// Buttons whose centres are closer than this in height are one row of the reading order.
constexpr float kRowPixels = 8.0f;

bool focusable(const UiButton& b) {
  return b.interactable && b.isVisible() && b.screenRect().size().x > 0.0f &&
         b.screenRect().size().y > 0.0f;
}

/// The nearest button from `from` in a direction: a button counts when its centre lies in that
/// direction; going off the straight line costs twice as much as going along it.
UiButton* nearest(const std::vector<UiButton*>& buttons, const UiButton& from, Vec2 direction) {
  const Vec2 origin = from.screenRect().center();
  UiButton* best = nullptr;
  float bestCost = std::numeric_limits<float>::max();
  for (UiButton* b : buttons) {
    if (b == &from) continue;
    const Vec2 d = b->screenRect().center() - origin;
    const float along = d.x * direction.x + d.y * direction.y;
    // Skips buttons behind, beside or less than about half a pixel ahead.
    if (along <= 0.5f) continue;
    const float across = std::fabs(d.x * direction.y - d.y * direction.x);
    // Going up, a button 30 aside and 40 above costs 40 + 2 * 30 = 100 and loses to one 90
    // straight above. On equal cost the earlier in the list stays.
    const float cost = along + 2.0f * across;
    if (cost < bestCost) {
      bestCost = cost;
      best = b;
    }
  }
  return best;
}

}  // namespace

std::vector<UiButton*> uiFocusableButtons(Scene& scene) {
  std::vector<UiButton*> out;
  for (UiButton* b : scene.findObjectsOfType<UiButton>())
    if (focusable(*b)) out.push_back(b);
  std::stable_sort(out.begin(), out.end(), [](const UiButton* a, const UiButton* b) {
    const Vec2 ca = a->screenRect().center(), cb = b->screenRect().center();
    if (std::fabs(ca.y - cb.y) >= kRowPixels) return ca.y > cb.y;  // y grows upward
    return ca.x < cb.x;
  });
  return out;
}

UiButton* UiFocus::focused(Scene& scene) {
  if (!shown_) return nullptr;
  UiButton* b = current_.get();
  if (b && focusable(*b)) return b;
  auto buttons = uiFocusableButtons(scene);
  // With no focusable button the handle is emptied but the focus still counts as shown, so a
  // button that appears later gets it.
  current_ = buttons.empty() ? Ref<UiButton>() : Ref<UiButton>(buttons.front());
  return current_.get();
}

void UiFocus::move(Scene& scene, Move move) {
  if (!shown_) {
    shown_ = true;
    // Called for its effect: it keeps the earlier button if that can still take the focus, or
    // picks the first.
    focused(scene);
    return;
  }
  UiButton* from = focused(scene);
  if (!from) return;
  auto buttons = uiFocusableButtons(scene);
  UiButton* to = nullptr;
  if (move == Move::Next || move == Move::Previous) {
    auto it = std::find(buttons.begin(), buttons.end(), from);
    const auto n = static_cast<long>(buttons.size());
    const long i = it - buttons.begin();
    // Previous adds n - 1 so that the index never goes negative: with 3 buttons, from 0 it gives
    // (0 + 2) % 3 = 2. The list has at least one entry here, since from is focusable.
    to = buttons[static_cast<std::size_t>((i + (move == Move::Next ? 1 : n - 1)) % n)];
  } else {
    const Vec2 direction = move == Move::Up     ? Vec2{0.0f, 1.0f}
                           : move == Move::Down ? Vec2{0.0f, -1.0f}
                           : move == Move::Left ? Vec2{-1.0f, 0.0f}
                                                : Vec2{1.0f, 0.0f};
    to = nearest(buttons, *from, direction);
  }
  // With no button in that direction the focus stays where it is.
  if (to) current_ = Ref<UiButton>(to);
}

bool UiFocus::press(Scene& scene) {
  if (!shown_) {
    shown_ = true;
    focused(scene);
    return false;
  }
  UiButton* b = focused(scene);
  if (!b) return false;
  // The click may destroy the button, so b is not used after it.
  b->click();
  return true;
}

bool UiFocus::update(Scene& scene) {
  const Input& in = scene.input();
  // Touches come before keys, so a key pressed in the same frame as a touch shows the focus again.
  for (const Touch& t : in.touches())
    if (t.phase == TouchPhase::Began) hide();
  const bool shift = in.key(Key::LeftShift) || in.key(Key::RightShift);
  const bool alt = in.key(Key::LeftAlt) || in.key(Key::RightAlt);
  struct Binding {
    Key key;
    Move move;
  };
  const Binding bindings[] = {{Key::Up, Move::Up},
                              {Key::Down, Move::Down},
                              {Key::Left, Move::Left},
                              {Key::Right, Move::Right},
                              {Key::Tab, shift ? Move::Previous : Move::Next}};
  bool used = false;
  for (const Binding& b : bindings)
    if (in.keyDown(b.key)) {
      move(scene, b.move);
      used = true;
    }
  // Alt+Enter belongs to the window (fullscreen), not to the buttons.
  if ((in.keyDown(Key::Enter) && !alt) || in.keyDown(Key::Space)) {
    // The key counts as used even when press only reveals the focus or finds no button.
    press(scene);
    used = true;
  }
  return used;
}

}  // namespace engine
