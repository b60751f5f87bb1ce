#pragma once

#include "flow/SpawnSceneState.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Sequence.h"
#include "platform/data/Reflect.h"

namespace engine {
class AudioSource;
class Collider;
class ParticleEffect;
}  // namespace engine

namespace game {

class GoalMain;

/// A goal trigger: the first time the character walks through its zone it chimes, shows a short
/// effect, records its checkpoint and lights its image at the goal, then removes itself.
class GoalTrigger : public engine::Component {
 public:
  /// The scene's goal.
  engine::Ref<GoalMain> goalMain;
  /// The trigger's standing effect, made invisible once the trigger is lit.
  engine::Ref<engine::ParticleEffect> goalTriggerEffect;
  /// Copy spawned in front of the trigger when it is lit.
  engine::TemplateRef GoaltriggerActivated;
  /// This trigger's number: its index in the goal's and the checkpoint manager's arrays.
  int triggerNum = 0;
  /// The content layout recorded with this checkpoint.
  SpawnSceneState spawnSceneState = SpawnSceneState::NONE;

  void onCreate() override;
  void onTriggerBegin(engine::Collider& other) override;

  static void describe(engine::TypeBuilder<GoalTrigger>& t);

 private:
  engine::Sequence TriggerActivated();
  void hideStandingEffect();

  engine::Ref<engine::AudioSource> triggerSound;
  bool once = false;
  float randomPitch = 0.0f;
};

}  // namespace game
