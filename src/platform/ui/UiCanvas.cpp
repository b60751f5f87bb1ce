/*
 * Turns the frame's touches into button clicks and answers which interface element lies under a
 * screen point. Once a frame, a canvas that is on walks the touches: a finger going down is
 * recorded on the button found under it, and a finger lifted is tested against the interface again
 * before that button is clicked. The tests share one draw list, walked from its end, so what is
 * drawn on top catches the touch first. A canvas presses and releases just the buttons whose
 * nearest canvas it is, so nested canvases never handle the same button twice.
 */
#include "platform/ui/UiCanvas.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiElement.h"

namespace engine {

namespace {

/// The canvas an object's elements belong to.
const UiCanvas* canvasOf(const SceneObject& object) {
  return object.getComponentInParent<UiCanvas>();
}

// An inactive object cuts off its whole subtree. A nested canvas's objects are walked too but add
// nothing here: its elements enter the list when that canvas has its own turn by sortOrder.
void collectVisible(const SceneObject& object, const UiCanvas& canvas,
                    std::vector<UiElement*>& out) {
  if (!object.isAlive() || !object.activeInHierarchy()) return;
  if (canvasOf(object) == &canvas) {
    for (const auto& c : object.components()) {
      auto* element = dynamic_cast<UiElement*>(c.get());
      if (element && element->isAlive() && element->isVisible()) out.push_back(element);
    }
  }
  for (SceneObject* child : object.children()) collectVisible(*child, canvas, out);
}

}  // namespace

// ---- the canvas ----

bool UiCanvas::isOn() const {
  if (!isActiveAndEnabled()) return false;
  // The unchecked pointer tells a camera that was set and has since gone, which hides the canvas,
  // from one never set, which leaves it on.
  if (camera.ptrUnchecked() && !(camera && camera->isActiveAndEnabled())) return false;
  // The search starts at the parent because canvasOf looks at the object itself first; from here
  // it would find this canvas and recurse without end.
  const SceneObject* parent = object().parent();
  const UiCanvas* outer = parent ? canvasOf(*parent) : nullptr;
  return !outer || outer->isOn();
}

void UiCanvas::onCreate() {
  Input& input = scene().input();
  // The first canvas installs the answer for the whole scene. It captures the scene and not the
  // canvas, so it does not depend on that canvas staying alive.
  if (!input.pointerOverUI) {
    Scene* s = &scene();
    input.pointerOverUI = [s](int fingerId) { return uiPointerOver(*s, fingerId); };
  }
}

void UiCanvas::onDisable() {
  releaseButtons();
}

void UiCanvas::releaseButtons() {
  for (UiButton* b : getComponentsInChildren<UiButton>(true))
    if (b->canvas() == this) b->releaseAll();
}

void UiCanvas::onFrame() {
  if (!isOn()) {
    // Hidden (its interface camera or an outer canvas is off): nothing here can be pressed, so
    // the buttons let go of their fingers once, when it goes off, and then it costs nothing.
    if (wasOn_) releaseButtons();
    wasOn_ = false;
    return;
  }
  wasOn_ = true;
  for (const Touch& touch : scene().input().touches()) {
    switch (touch.phase) {
      case TouchPhase::Began:
        fingerDown(touch.fingerId, touch.position);
        break;
      case TouchPhase::Ended:
        fingerUp(touch.fingerId, touch.position);
        break;
      case TouchPhase::Canceled:
        fingerCanceled(touch.fingerId);
        break;
      // A finger that slides off keeps its button held, so sliding back and lifting there still
      // clicks.
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        break;
    }
    // A click may have switched the interface off or removed it.
    if (!isAlive() || !isOn()) return;
  }
}

std::vector<UiButton*> UiCanvas::ownButtons() const {
  std::vector<UiButton*> out;
  for (UiButton* b : getComponentsInChildren<UiButton>())
    if (b->canvas() == this) out.push_back(b);
  return out;
}

void UiCanvas::fingerDown(int fingerId, Vec2 position) {
  // The test covers the canvases of the whole scene, so the button found may belong to another
  // one, which presses it in its own onFrame.
  UiButton* button = uiButtonAt(scene(), position);
  if (button && button->canvas() == this && button->interactable) button->press(fingerId);
}

void UiCanvas::fingerUp(int fingerId, Vec2 position) {
  // All held buttons let go before any click runs, wherever the finger was lifted. They are kept
  // as handles, and the point is tested again for each, because a click may destroy a later button
  // or change what is on top.
  std::vector<Ref<UiButton>> holding;
  for (UiButton* b : ownButtons())
    if (b->release(fingerId)) holding.emplace_back(b);
  for (const Ref<UiButton>& b : holding) {
    // Still there, still handling presses and the finger lifted over it.
    if (b && b->interactable && uiButtonAt(scene(), position) == b.get()) b->click();
  }
}

void UiCanvas::fingerCanceled(int fingerId) {
  for (UiButton* b : ownButtons()) b->release(fingerId);
}

float UiCanvas::scaleFor(Vec2 screen) const {
  const Vec2 ref = referenceResolution;
  if (!(ref.x > 0.0f && ref.y > 0.0f) || !(screen.x > 0.0f && screen.y > 0.0f)) return 1.0f;
  // The smaller ratio lets the layout fit both ways: a 1920x1080 reference on a 1600x1200 screen
  // gives min(1.11, 0.83) = 0.83.
  return std::min(screen.y / ref.y, screen.x / ref.x);
}

Rect UiCanvas::safeRect(Vec2 screen) const {
  const float m = std::max(0.0f, safeMargin) * scaleFor(screen);
  // Each margin is capped at a quarter of the screen, so at least half stays for the layout: 400
  // pixels on a 1000x600 screen become 250 and 150, leaving 500x300.
  const float mx = std::min(m, screen.x * 0.25f), my = std::min(m, screen.y * 0.25f);
  return {{mx, my}, {screen.x - mx, screen.y - my}};
}

void UiCanvas::describe(TypeBuilder<UiCanvas>& t) {
  t.field("sortOrder", &UiCanvas::sortOrder)
      .field("camera", &UiCanvas::camera)
      .field("referenceResolution", &UiCanvas::referenceResolution,
             check<Vec2>([](const Vec2& v) -> std::string {
               if (v.x == 0.0f && v.y == 0.0f) return {};
               return v.x > 0.0f && v.y > 0.0f ? "" : "expected [0, 0] or a positive size";
             }))
      .field("safeMargin", &UiCanvas::safeMargin, nonNegative())
      .op("Show", &UiCanvas::Show)
      .op("Hide", &UiCanvas::Hide);
}

LIANA_COMPONENT(UiCanvas)

// ---- queries ----

std::vector<UiElement*> uiDrawList(Scene& scene) {
  // The scene's list of canvases, not a walk of the whole scene: this runs for every touch.
  std::vector<UiCanvas*> canvases = scene.componentsOfType<UiCanvas>();
  std::erase_if(canvases, [](const UiCanvas* c) { return !c->isAlive() || !c->isOn(); });
  if (canvases.size() > 1) {
    // Ties in sortOrder keep the scene's hierarchy order.
    std::vector<std::pair<std::vector<std::size_t>, UiCanvas*>> placed;
    // Places are worked out once per canvas before sorting, not in every comparison.
    for (UiCanvas* c : canvases) placed.emplace_back(scene.hierarchyPlace(c->object()), c);
    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
      if (a.second->sortOrder != b.second->sortOrder)
        return a.second->sortOrder < b.second->sortOrder;
      return a.first < b.first;
    });
    for (std::size_t i = 0; i < placed.size(); ++i) canvases[i] = placed[i].second;
  }
  std::vector<UiElement*> out;
  for (const UiCanvas* c : canvases) collectVisible(c->object(), *c, out);
  return out;
}

UiElement* uiElementAt(Scene& scene, Vec2 screenPoint) {
  std::vector<UiElement*> drawn = uiDrawList(scene);
  for (auto it = drawn.rbegin(); it != drawn.rend(); ++it)
    if ((*it)->blocksTouches && (*it)->screenRect().contains(screenPoint)) return *it;
  return nullptr;
}

UiButton* uiButtonAt(Scene& scene, Vec2 screenPoint) {
  UiElement* top = uiElementAt(scene, screenPoint);
  if (!top) return nullptr;
  // Only the topmost blocking element is asked, so a panel with no button on or above it shields
  // the buttons it covers.
  UiButton* button = top->object().getComponentInParent<UiButton>();
  return button && button->isVisible() ? button : nullptr;
}

bool uiPointerOver(Scene& scene, int fingerId) {
  for (const Touch& touch : scene.input().touches())
    if (touch.fingerId == fingerId) return uiElementAt(scene, touch.position) != nullptr;
  return false;
}

}  // namespace engine
