#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Sequence.h"
#include "platform/data/Reflect.h"

namespace engine {
class Animator;
class Camera;
class ParticleEffect;
}  // namespace engine

namespace game {

class PlayerMovement;

/// The first-time hints of a scene: the controls hint (shown once, after which the character may
/// move) and the energy-bar hint (until the frog tutorial has been seen). Runs on its own from
/// the scene's first frame.
class InstructionsController : public engine::Component {
 public:
  /// The character's touch control, switched on at the end of the controls hint.
  engine::Ref<PlayerMovement> playerMovement;
  /// Plays the controls hint ("InitialIns").
  engine::Ref<engine::Animator> controlAnim;
  /// The interface camera.
  engine::Ref<engine::Camera> uiCamera;
  /// The pause overlay.
  engine::Ref<engine::SceneObject> pauseCanvas;
  /// This scene offers the controls hint.
  bool enableStartIns = false;
  /// This scene offers the energy-bar hint.
  bool enableUIIns = false;
  /// The energy bar's interface animation ("Idle", "IdleBarInstr").
  engine::Ref<engine::Animator> animUI;
  /// The energy bar's particle effect.
  engine::Ref<engine::ParticleEffect> barParticle;

  void onStart() override;

  static void describe(engine::TypeBuilder<InstructionsController>& t);

 private:
  engine::Sequence EnableControlAnim();
  void EnableUIAnim();
};

}  // namespace game
