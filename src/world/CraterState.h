#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Sequence.h"
#include "platform/data/Reflect.h"

namespace engine {
class AudioSource;
class BoxCollider;
class ParticleEffect;
}  // namespace engine

namespace game {

/// A crater that bursts over and over on its own timer: a warning effect, 2.5 s later a burst
/// with its sound and a second effect, its box collider on for half a second. Each activation
/// starts a fresh cycle after a random delay of 1 to 6 s. What the collider does to the
/// character is up to its tag.
class CraterState : public engine::Component {
 public:
  /// Entry 0: the warning effect; entry 1: the burst effect.
  std::vector<engine::Ref<engine::ParticleEffect>> eruption;

  void onEnable() override;

  static void describe(engine::TypeBuilder<CraterState>& t);

 private:
  engine::Sequence EnableEruption();
  void play(std::size_t effect);

  engine::Ref<engine::BoxCollider> coll;
  engine::Ref<engine::AudioSource> craterSound;
  float randomPitch = 0.0f;
  float nextEruption = 0.0f;
  bool warned = false;
};

}  // namespace game
