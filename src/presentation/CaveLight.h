#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/data/Reflect.h"
#include "platform/render/SpriteRenderer.h"

namespace game {

/// A shaft of cave light and its glow pulsing between two colours. Each light draws its own half
/// period at creation, so lights in one scene pulse at different paces; all follow the scaled game
/// clock, so pausing freezes them.
class CaveLight : public engine::Component {
 public:
  /// Colour at the low point of the pulse.
  engine::Color currAlpha;
  /// Colour at the peak of the pulse.
  engine::Color newAlpha;
  /// The light shaft.
  engine::Ref<engine::SpriteRenderer> lightRay;
  /// The glow.
  engine::Ref<engine::SpriteRenderer> lightFlash;

  void onCreate() override;
  void onFrame() override;

  /// Half period of the pulse, seconds.
  float pulseDuration() const { return duration; }

  static void describe(engine::TypeBuilder<CaveLight>& t);

 private:
  float duration = 2.0f;
};

/// The colour between `from` and `to` at `f` in [0, 1], channel by channel in 8-bit steps
/// (truncated toward `from`).
engine::Color lerpColor(engine::Color from, engine::Color to, float f);

/// The ping-pong of `time` over `length`: rises from 0 to `length`, falls back to 0, and repeats
/// every 2 x `length`.
float pingPong(double time, float length);

}  // namespace game
