#include "player/PlayerInteraction.h"

#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/RigidBody.h"
#include "player/BarController.h"
#include "player/PlayerMovement.h"
#include "player/PlayerState.h"
#include "world/PlayerDrag.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

void PlayerInteraction::describe(engine::TypeBuilder<PlayerInteraction>& t) {
  t.field("barController", &PlayerInteraction::barController)
      .field("anim", &PlayerInteraction::anim)
      .field("projectile", &PlayerInteraction::projectile)
      .field("spawnPosition", &PlayerInteraction::spawnPosition)
      .field("targetPressed", &PlayerInteraction::targetPressed)
      .field("attacking", &PlayerInteraction::attacking);
}

void PlayerInteraction::onCreate() {
  playerMovement = getComponent<PlayerMovement>();
  playerState = getComponent<PlayerState>();
  playerDrag = getComponent<PlayerDrag>();
}

void PlayerInteraction::reportOnce(bool& flag, const std::string& what) {
  if (flag) return;
  flag = true;
  scene().log().error("PlayerInteraction on '" + object().name() + "': " + what);
}

void PlayerInteraction::TargetIsPressed(Vec2 touchPos, Vec2 targetPos, const engine::Touch& t) {
  if (!barController) {
    // Without a bar no attack can be paid for; the controls are left alone.
    reportOnce(warnedNoBar, "no barController: targets cannot be attacked");
    return;
  }
  if (!barController->barLoaded || (playerDrag && playerDrag->isDragging)) return;
  if (!playerMovement) return;
  PlayerMovement& m = *playerMovement;
  m.StopPlayerAttack();  // the steering finger stays registered
  currFing1 = m.finId1;
  m.finId1 = -2;
  m.finId2 = -2;
  targetPressed = true;
  const Vec3 me = object().position();
  projectileDir = (touchPos - me.xy()).normalized();
  touchOnTarget = t;
  if (playerState && playerState->playerDeath) return;
  // A target at exactly the character's x counts as behind it.
  const bool ahead =
      (targetPos.x > me.x && m.facingRight) || (targetPos.x < me.x && !m.facingRight);
  if (!ahead) m.Flip();
  lookingAtTarget = true;
}

// The stored touch is the copy taken when it came down, never refreshed: its phase reads "began"
// for good, so the attack starts at the first frame that finds the character on the ground.
void PlayerInteraction::onFrame() {
  if (!targetPressed || !lookingAtTarget || attacking) return;
  if (!playerMovement || !playerMovement->isGrounded) return;
  const engine::TouchPhase phase = touchOnTarget.phase;
  if (phase == engine::TouchPhase::Began || phase == engine::TouchPhase::Stationary)
    startSequence(StartAttack());
}

engine::Sequence PlayerInteraction::StartAttack() {
  attacking = true;
  co_await engine::wait(0.2f);
  if (anim) anim->setTrigger("attack");
  co_await engine::wait(0.3f);
  throwProjectile();
  if (barController) barController->StatusBarDelay();
  startSequence(EnableMovement());
}

void PlayerInteraction::throwProjectile() {
  const Vec3 from = spawnPosition ? spawnPosition->position() : object().position();
  // A template that cannot be built is reported by the scene; the attack still ends normally.
  engine::SceneObject* shot = scene().instantiate(projectile, from, 0.0f);
  if (!shot) return;
  if (auto* body = shot->getComponent<engine::RigidBody>()) {
    body->setVelocity(projectileDir * projectileSpeed);
  } else {
    reportOnce(warnedNoBody, "the projectile '" + projectile.name + "' has no RigidBody");
  }
}

engine::Sequence PlayerInteraction::EnableMovement() {
  co_await engine::wait(0.8f);
  lookingAtTarget = false;
  targetPressed = false;
  attacking = false;
  if (playerMovement) {
    playerMovement->finId1 = currFing1;
    playerMovement->finId2 = -1;
  }
}

LIANA_COMPONENT(PlayerInteraction)

}  // namespace game
