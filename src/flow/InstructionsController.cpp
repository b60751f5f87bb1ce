/*
 * Plays a scene's two hints from its start, each gated by a scene flag and a stored number. The
 * controls hint runs as a timed sequence and writes its key only at the end, while the energy-bar
 * state is picked once, straight away, from a key that is only read here.
 */
#include "flow/InstructionsController.h"

#include "platform/animation/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Store.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEffect.h"
#include "player/PlayerMovement.h"

namespace game {

namespace {
const char* const kInitialHintShownKey = "Prefs_onceInitialIns";
const char* const kFrogTutorialSeenKey = "Prefs_onceFrogIns";
constexpr float kHintDelay = 4.0f;
constexpr float kHintLength = 10.0f;
}  // namespace

void InstructionsController::describe(engine::TypeBuilder<InstructionsController>& t) {
  t.field("playerMovement", &InstructionsController::playerMovement)
      .field("controlAnim", &InstructionsController::controlAnim)
      .field("uiCamera", &InstructionsController::uiCamera)
      .field("pauseCanvas", &InstructionsController::pauseCanvas)
      .field("enableStartIns", &InstructionsController::enableStartIns)
      .field("enableUIIns", &InstructionsController::enableUIIns)
      .field("animUI", &InstructionsController::animUI)
      .field("barParticle", &InstructionsController::barParticle);
}

void InstructionsController::onStart() {
  startSequence(EnableControlAnim());
  EnableUIAnim();
}

// On the first arrival in scene 1 from the intro, SceneHandler's fade-in leaves the interface and
// the character's control off, and this sequence switches them on instead. Both classes test the
// same stored key, so its name must stay equal in both.
engine::Sequence InstructionsController::EnableControlAnim() {
  if (!enableStartIns || scene().store().getInt(kInitialHintShownKey) != 0) co_return;
  co_await engine::wait(kHintDelay);
  if (controlAnim) controlAnim->play("InitialIns");
  if (uiCamera) uiCamera->setEnabled(true);
  if (pauseCanvas) pauseCanvas->setActive(true);

  co_await engine::wait(kHintLength);
  // Only a hint that ran to its end counts as shown.
  scene().store().setInt(kInitialHintShownKey, 1);
  // The control comes on 4 + 10 = 14 seconds after the start, while the interface is back after 4.
  if (playerMovement) playerMovement->setEnabled(true);
}

void InstructionsController::EnableUIAnim() {
  const int frogSeen = scene().store().getInt(kFrogTutorialSeenKey);
  if (frogSeen == 1) {
    if (animUI) animUI->play("Idle");
    if (barParticle) barParticle->play();
  }
  // A stored value other than 0 or 1 plays neither animation.
  if (enableUIIns && frogSeen == 0 && animUI) animUI->play("IdleBarInstr");
}

LIANA_COMPONENT(InstructionsController)

}  // namespace game
