#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Sequence.h"
#include "platform/data/Reflect.h"

namespace engine {
class Animator;
class ParticleEffect;
}  // namespace engine

namespace game {

class PlayerState;

/// The energy bar of the interface: full, it lets an attack start; a throw empties it and it is
/// full again 10 s later, unless the character died meanwhile.
class BarController : public engine::Component {
 public:
  engine::Ref<PlayerState> playerState;
  /// The bar's animation controller, given the trigger "emptyBar" (its animation shows the bar
  /// emptying and filling again).
  engine::Ref<engine::Animator> barAnim;
  /// The sparkle shown while the bar is full.
  engine::Ref<engine::ParticleEffect> barParticle;
  /// The bar is full: an attack may start.
  bool barLoaded = true;

  /// Empties the bar and starts the refill (called at the throw).
  void StatusBarDelay();

  static void describe(engine::TypeBuilder<BarController>& t);

 private:
  engine::Sequence StatusBar();
};

}  // namespace game
