#pragma once

#include "platform/core/Math.h"
#include "platform/data/Reflect.h"
#include "platform/ui/UiElement.h"

namespace engine {

/// A picture on the interface drawn filled from the left edge up to `fill` of its width: a gauge
/// such as the energy bar. The fill can be set at once or run at `fillRate` a second until it
/// reaches 0 or 1, so an animation state can start a gauge emptying or refilling with one event
/// ("UiFillImage.SetFill(0)", then "UiFillImage.SetFillRate(0.1)" refills it in 10 s). A running
/// fill halts while an Animator on the same object is switched off, as the animation does.
class UiFillImage : public UiElement {
 public:
  Color color;
  SpriteAsset sprite;
  /// The filled part, 0 (empty) to 1 (full).
  float fill = 1.0f;
  /// Change of `fill` a second of scaled game time; it stops (becomes 0) when the fill reaches an
  /// end.
  float fillRate = 0.0f;

  /// The drawn part of the element's rectangle, in screen pixels.
  Rect filledRect() const;

  void SetFill(float value);
  void SetFillRate(float rate) { fillRate = rate; }

  void onFrame() override;
  static void describe(TypeBuilder<UiFillImage>& t);
};

}  // namespace engine
