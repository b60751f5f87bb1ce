#include "creatures/InsectAnimBehavior.h"

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"

namespace game {

void InsectAnimBehavior::describe(engine::StateBehaviourBuilder<InsectAnimBehavior>& t) {
  t.field("sound", &InsectAnimBehavior::sound, true)
      .field("isRunning", &InsectAnimBehavior::isRunning);
}

// The source is looked up at each entry: the behaviour is shared by every insect that runs the
// controller.
void InsectAnimBehavior::onStateEnter(engine::Animator& animator) const {
  engine::AudioSource* audio = animator.object().getComponent<engine::AudioSource>();
  if (!audio) return;
  audio->setPitch(isRunning ? 1.2f : 1.1f);
  audio->setClip(sound);
  audio->play();
}

LIANA_STATE_BEHAVIOUR(InsectAnimBehavior)

}  // namespace game
