#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Sequence.h"
#include "platform/data/Reflect.h"

namespace engine {
class Animator;
class AudioSource;
}  // namespace engine

namespace game {

/// A crater that sprays for 8 s and then rests for 8 to 12 s, driven by its animation ("sprayOn",
/// "sprayOff"). Each activation starts a fresh cycle after a random delay of 1 to 6 s.
class CraterSprayController : public engine::Component {
 public:
  /// The spray sound.
  engine::Ref<engine::AudioSource> craterSpraySound;

  void onEnable() override;

  static void describe(engine::TypeBuilder<CraterSprayController>& t);

 private:
  engine::Sequence EnableEruption();

  engine::Ref<engine::Animator> sprayAnim;
  float randomPitch = 0.0f;
  float nextEruption = 0.0f;
};

}  // namespace game
