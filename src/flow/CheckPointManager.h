#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/data/Reflect.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class GoalMain;

/// The per-scene data a checkpoint restore needs, on the object tagged "CheckPoint". Every
/// array is indexed by trigger number.
class CheckPointManager : public engine::Component {
 public:
  /// The scene's goal.
  engine::Ref<GoalMain> goalMain;
  /// The goal-trigger objects, removed again when a restore relights them.
  std::vector<engine::Ref<engine::SceneObject>> goTriggers;
  /// Where the character restarts after each trigger.
  std::vector<engine::Ref<engine::SceneObject>> playerTriggerPos;
  /// The goal's indicator image of each trigger.
  std::vector<engine::Ref<engine::SpriteRenderer>> triggersImage;

  /// Lights trigger `num` again during a restore; the third lit trigger opens the goal.
  void SetTriggerCount(int num);

  static void describe(engine::TypeBuilder<CheckPointManager>& t);
};

}  // namespace game
