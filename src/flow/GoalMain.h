#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Sequence.h"
#include "platform/data/Reflect.h"

namespace engine {
class AudioSource;
class Collider;
class SpriteRenderer;
}  // namespace engine

namespace game {

/// The goal of a play scene. It shows one indicator image per goal trigger, opens at the third
/// lit trigger (ambience at full volume, completion effects shown, its "Finish" zone switched on)
/// and plays the finish animation when the character reaches it. The object may start inactive;
/// opening activates it.
class GoalMain : public engine::Component {
 public:
  /// One indicator image per trigger number.
  std::vector<engine::Ref<engine::SpriteRenderer>> triggersImage;
  /// Effects shown while the goal is open.
  std::vector<engine::Ref<engine::SceneObject>> completedEffects;
  /// Spawned at the goal when the finish animation starts.
  engine::TemplateRef playerOnGoal;
  /// Interface effect shown when the goal opens.
  engine::Ref<engine::SceneObject> triggerEffectUI;
  /// Played when the finish animation starts.
  engine::SoundClip playerOnGoalSound;

  void onCreate() override;

  /// Lights trigger `num` at the goal; the third lit trigger opens it.
  void SetTriggerCount(int num);
  /// Opens the goal: from now on the character can enter its zone.
  void EnableGoal();
  /// The finish animation, a timed sequence started on this component by the character.
  engine::Sequence EnableFinishAnim();
  /// Starts the finish animation (for scene data: animation events and buttons).
  void PlayerOnGoal();

  static void describe(engine::TypeBuilder<GoalMain>& t);

 private:
  void takeOwnParts();
  void showCompletedEffects(bool on);

  engine::Ref<engine::Collider> coll;
  engine::Ref<engine::AudioSource> goalAmbience;
};

/// Shows entry `num` of `images` at full brightness (opaque white); a missing entry is reported
/// in the log on behalf of `owner`.
void lightTriggerImage(const engine::Component& owner,
                       const std::vector<engine::Ref<engine::SpriteRenderer>>& images, int num);
/// Counts one more lit trigger in the GameManager and returns the new count; -1 (reported) when
/// no GameManager lives.
int addLitTrigger(const engine::Component& owner);

}  // namespace game
