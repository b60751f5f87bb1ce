/*
 * Loops a spray and a rest for as long as its sequence runs. Activation looks up the animator and
 * starts the sequence, which waits out a random first delay, then fires the start trigger with the
 * sound, waits, fires the end trigger and rests. Animator and sound are both optional, so the
 * timing goes on without them.
 */
#include "world/CraterSprayController.h"

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace game {

namespace {
constexpr float kFirstMin = 1.0f;
constexpr float kFirstMax = 6.0f;
constexpr float kSpray = 8.0f;
constexpr float kRestMin = 8.0f;
constexpr float kRestMax = 12.0f;
constexpr float kPitchMin = 0.8f;
constexpr float kPitchMax = 1.0f;
}  // namespace

void CraterSprayController::describe(engine::TypeBuilder<CraterSprayController>& t) {
  t.field("craterSpraySound", &CraterSprayController::craterSpraySound);
}

void CraterSprayController::onEnable() {
  sprayAnim = getComponent<engine::Animator>();
  startSequence(EnableEruption());
}

engine::Sequence CraterSprayController::EnableEruption() {
  engine::Random& random = scene().random();
  nextEruption = random.range(kFirstMin, kFirstMax);
  co_await engine::wait(nextEruption);
  for (;;) {
    if (sprayAnim) sprayAnim->setTrigger("sprayOn");
    randomPitch = random.range(kPitchMin, kPitchMax);
    if (craterSpraySound) {
      craterSpraySound->setPitch(randomPitch);
      craterSpraySound->play();
    }
    co_await engine::wait(kSpray);
    if (sprayAnim) sprayAnim->setTrigger("sprayOff");
    // A fresh draw per cycle: with 8 s of spray, a rest of 10 s puts the next start 18 s after the
    // last.
    nextEruption = random.range(kRestMin, kRestMax);
    co_await engine::wait(nextEruption);
  }
}

LIANA_COMPONENT(CraterSprayController)

}  // namespace game
