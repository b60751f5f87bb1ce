#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Sequence.h"
#include "platform/data/Reflect.h"
#include "platform/input/Input.h"

namespace engine {
class Animator;
}

namespace game {

class BarController;
class PlayerDrag;
class PlayerMovement;
class PlayerState;

/// The character's attack. A target touched while the energy bar is full stops the character,
/// blocks its touch steering and turns it toward the target; once it stands on the ground it
/// winds up (0.2 s), swings (0.3 s), throws a projectile from the hand toward the touched point,
/// empties the bar and gives the controls back 0.8 s later.
class PlayerInteraction : public engine::Component {
 public:
  /// The energy bar.
  engine::Ref<BarController> barController;
  /// The character's animation controller, given the trigger "attack".
  engine::Ref<engine::Animator> anim;
  /// The projectile created at each throw.
  engine::TemplateRef projectile;
  /// The point the projectile starts from (the hand).
  engine::Ref<engine::SceneObject> spawnPosition;
  /// A target has been selected; the attack is pending or running.
  bool targetPressed = false;
  /// The throw sequence runs.
  bool attacking = false;

  void onCreate() override;
  void onFrame() override;

  /// A target was touched at `touchPos` (world units); `targetPos` is the target's position and
  /// `t` the touch that came down on it.
  void TargetIsPressed(engine::Vec2 touchPos, engine::Vec2 targetPos, const engine::Touch& t);

  static void describe(engine::TypeBuilder<PlayerInteraction>& t);

 private:
  engine::Sequence StartAttack();
  engine::Sequence EnableMovement();
  void throwProjectile();
  void reportOnce(bool& flag, const std::string& what);

  engine::Ref<PlayerMovement> playerMovement;
  engine::Ref<PlayerState> playerState;
  engine::Ref<PlayerDrag> playerDrag;
  engine::Vec2 projectileDir;
  bool lookingAtTarget = false;
  int currFing1 = 0;
  engine::Touch touchOnTarget{};
  float projectileSpeed = 15.0f;
  bool warnedNoBar = false;
  bool warnedNoBody = false;
};

}  // namespace game
