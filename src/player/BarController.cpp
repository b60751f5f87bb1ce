/*
 * Runs the bar's empty-and-refill cycle as one timed sequence: StatusBarDelay starts it, and
 * barLoaded, which PlayerInteraction checks before it accepts a target, stays false until the
 * sequence ends.
 */
#include "player/BarController.h"

#include "platform/animation/Animator.h"
#include "platform/render/ParticleEffect.h"
#include "player/PlayerState.h"

namespace game {

void BarController::describe(engine::TypeBuilder<BarController>& t) {
  t.field("playerState", &BarController::playerState)
      .field("barAnim", &BarController::barAnim)
      .field("barParticle", &BarController::barParticle)
      .field("barLoaded", &BarController::barLoaded);
}

void BarController::StatusBarDelay() {
  startSequence(StatusBar());
}

engine::Sequence BarController::StatusBar() {
  barLoaded = false;
  if (barParticle) barParticle->stop();
  if (barAnim) barAnim->setTrigger("emptyBar");
  // The refill follows this timer, not the animation, so a change in the length of either must be
  // matched in the other.
  co_await engine::wait(10.0f);
  // A character that died meanwhile leaves the bar empty.
  if (playerState && playerState->playerDeath) co_return;
  if (barParticle) barParticle->play();
  barLoaded = true;
}

LIANA_COMPONENT(BarController)

}  // namespace game
