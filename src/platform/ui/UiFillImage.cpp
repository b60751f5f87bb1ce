/*
 * Runs a gauge's fill over time and cuts its rectangle to the filled part.
 */
#include "platform/ui/UiFillImage.h"

#include "platform/animation/Animator.h"
#include "platform/core/Scene.h"

namespace engine {

void UiFillImage::describe(TypeBuilder<UiFillImage>& t) {
  t.field("color", &UiFillImage::color)
      .field("sprite", &UiFillImage::sprite)
      .field("fill", &UiFillImage::fill, atLeast(0.0), atMost(1.0), setter(&UiFillImage::SetFill))
      .field("fillRate", &UiFillImage::fillRate)
      .op("SetFill", &UiFillImage::SetFill)
      .op("SetFillRate", &UiFillImage::SetFillRate);
  describeElement(t);
}

void UiFillImage::SetFill(float value) {
  fill = clamp01(value);
}

Rect UiFillImage::filledRect() const {
  Rect r = screenRect();
  // Only the right edge moves: from 100 to 300 pixels with a fill of 0.25, it lands at 150.
  r.max.x = r.min.x + (r.max.x - r.min.x) * fill;
  return r;
}

void UiFillImage::onFrame() {
  if (fillRate == 0.0f) return;
  // The fill runs with the object's animation: an Animator switched off halts it too.
  if (const Animator* a = object().getComponent<Animator>(); a && !a->isActiveAndEnabled()) return;
  // Clamping lands exactly on the end, which the next test relies on to stop the run: 0.98 + 0.5 *
  // 0.1 = 1.03 becomes 1.
  fill = clamp01(fill + fillRate * scene().time().deltaTime);
  if (fill <= 0.0f || fill >= 1.0f) fillRate = 0.0f;
}

LIANA_COMPONENT(UiFillImage)

}  // namespace engine
