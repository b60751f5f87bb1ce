#pragma once

#include <string>
#include <vector>

#include "flow/SpawnSceneState.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/data/Reflect.h"

namespace game {

class CheckPointManager;

/// The checkpoint record of the running scene. One instance lives at a time and survives scene
/// loads: every scene may carry a copy, and each copy created while an instance lives removes
/// itself, so the record outlives the reload that follows a failure. Nothing here is stored.
class GameManager : public engine::Component {
 public:
  /// The one live instance; reads empty before the first one is created and after it is gone.
  static engine::Ref<GameManager> instance;

  /// Name of the scene in which the character last failed.
  std::string lostScene;
  /// Trigger number of the checkpoint reached last in the current scene; -1 for none.
  int lastCPReached = -1;
  /// Layout recorded with that checkpoint.
  SpawnSceneState lastCPSceneState = SpawnSceneState::NONE;
  /// Trigger numbers of every checkpoint reached in the current scene, in the order reached.
  std::vector<int> cpReached;
  /// Goal triggers lit so far in the current scene.
  int triggerCount = 0;

  void onCreate() override;

  /// Records the checkpoint of trigger `cpNumber` with its layout.
  void AddCheckpoint(int cpNumber, SpawnSceneState spawnState);
  /// Forgets every checkpoint; `lostScene` and `triggerCount` stay.
  void ResetCheckPoints();
  /// Puts a freshly loaded scene back into the state of its checkpoints: layout switched, lit
  /// triggers relit and removed, the character at the restart point, the camera snapped.
  void SetCheckPointState();

  static void describe(engine::TypeBuilder<GameManager>& t);

 private:
  void switchContent();
  void relightTriggers();
  void moveCharacterToRestartPoint();

  engine::Ref<CheckPointManager> checkPointManager;
};

}  // namespace game
