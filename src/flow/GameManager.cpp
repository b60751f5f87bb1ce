/*
 * Keeps the checkpoint record across scene loads and replays it onto a freshly loaded scene.
 * AddCheckpoint fills the record during play; after a reload SetCheckPointState reads it back,
 * switching the layout, relighting the reached triggers, moving the character and snapping the
 * camera, in that order. The private steps for triggers and character share checkPointManager,
 * which is looked up anew for each restore because this object outlives the scene it was found in.
 * A missing scene object is logged, and the steps that can do without it still run.
 */
#include "flow/GameManager.h"

#include <cstddef>
#include <string>

#include "flow/CheckPointManager.h"
#include "flow/SceneObjectsState.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "player/PlayerState.h"
#include "presentation/Camera2DFollow.h"

namespace game {

engine::Ref<GameManager> GameManager::instance;

namespace {

// The content switch on the active object tagged `tag`, or null (reported) when there is none.
SceneObjectsState* contentSwitch(engine::Scene& scene, const char* tag) {
  engine::SceneObject* o = scene.findWithTag(tag);
  SceneObjectsState* s = o ? o->getComponent<SceneObjectsState>() : nullptr;
  if (!s) {
    scene.log().error(std::string("GameManager: the checkpoint layout needs a SceneObjectsState on "
                                  "an object tagged \"") +
                      tag + "\"; the layout is not restored");
  }
  return s;
}

// Used for the individual layouts, to hide the first group of the switch that was not chosen.
// Empty entries are skipped.
void deactivateFirstGroup(const SceneObjectsState& s) {
  for (const auto& o : s.firstObjectGroup)
    if (o) o->setActive(false);
}

}  // namespace

void GameManager::describe(engine::TypeBuilder<GameManager>& t) {
  t.field("lostScene", &GameManager::lostScene)
      .field("lastCPReached", &GameManager::lastCPReached)
      .field("lastCPSceneState", &GameManager::lastCPSceneState)
      .field("cpReached", &GameManager::cpReached)
      .field("triggerCount", &GameManager::triggerCount)
      .op("ResetCheckPoints", &GameManager::ResetCheckPoints)
      .op("SetCheckPointState", &GameManager::SetCheckPointState);
}

void GameManager::onCreate() {
  if (!instance) {
    instance = this;
    // Without this the record would be destroyed together with the scene at the next load.
    scene().dontDestroyOnLoad(object());
  } else if (instance.get() != this) {
    // The record of the first instance lives on; this scene's copy is not needed.
    scene().destroy(object());
  }
}

void GameManager::AddCheckpoint(int cpNumber, SpawnSceneState spawnState) {
  // The last number and layout are overwritten, while the list grows with each call: after
  // triggers 2 and then 0, lastCPReached is 0 and cpReached is {2, 0}.
  lastCPReached = cpNumber;
  lastCPSceneState = spawnState;
  cpReached.push_back(cpNumber);
}

void GameManager::ResetCheckPoints() {
  lastCPReached = -1;
  lastCPSceneState = SpawnSceneState::NONE;
  cpReached.clear();
}

void GameManager::SetCheckPointState() {
  // An empty record means there is nothing to replay, so the scene keeps the layout and start
  // position it was loaded with.
  if (lastCPReached == -1) return;
  switchContent();

  engine::SceneObject* holder = scene().findWithTag("CheckPoint");
  checkPointManager = holder ? holder->getComponent<CheckPointManager>() : nullptr;
  // The layout has been switched by this point; returning here leaves the triggers, the character
  // and the camera as loaded.
  if (!checkPointManager) {
    scene().log().error(
        "GameManager: no CheckPointManager on an object tagged \"CheckPoint\"; the checkpoints "
        "of '" +
        scene().activeSceneName() + "' are not restored");
    return;
  }
  relightTriggers();
  moveCharacterToRestartPoint();

  // Comes after the move, so that the camera snaps to the restart point and not to where the
  // character stood at loading.
  engine::Camera* camera = scene().mainCamera();
  Camera2DFollow* follow = camera ? camera->getComponent<Camera2DFollow>() : nullptr;
  if (follow) {
    follow->ForcePlayerFocus();
  } else {
    scene().log().error("GameManager: the main camera has no Camera2DFollow to snap");
  }
}

void GameManager::switchContent() {
  engine::Scene& s = scene();
  switch (lastCPSceneState) {
    case SpawnSceneState::NORMAL_CAVE:
      if (auto* first = contentSwitch(s, "SceneState")) first->NormalEnableCaveContent();
      break;
    case SpawnSceneState::NORMAL_FOREST:
      if (auto* first = contentSwitch(s, "SceneState")) first->NormalEnableForestContent();
      break;
    // The individual layouts involve two switches: the chosen one enables its content and the
    // other only has its first group hidden. Each is tested by itself, so a missing switch does
    // not hold back the other half.
    case SpawnSceneState::IND_FIRST: {
      SceneObjectsState* first = contentSwitch(s, "SceneState");
      SceneObjectsState* second = contentSwitch(s, "SceneStateSec");
      if (first) first->IndividualEnableCaveContent();
      if (second) deactivateFirstGroup(*second);
      break;
    }
    case SpawnSceneState::IND_SECOND: {
      SceneObjectsState* first = contentSwitch(s, "SceneState");
      SceneObjectsState* second = contentSwitch(s, "SceneStateSec");
      if (second) second->IndividualEnableForestContent();
      if (first) deactivateFirstGroup(*first);
      break;
    }
    default:
      break;  // NONE (or a number outside the enumeration) switches nothing
  }
}

void GameManager::relightTriggers() {
  // Dereferenced without a test: SetCheckPointState calls this and the next step only once the
  // manager has been found.
  CheckPointManager& cpm = *checkPointManager;
  // A copy: lighting the triggers may open the goal, which must not disturb the walk.
  const std::vector<int> reached = cpReached;
  for (int k : reached) {
    // Lit and counted before the bounds check, so a trigger without a goTriggers entry still
    // counts towards the goal. With cpReached {0, 1, 2} and a count starting at 0, the third pass
    // opens it.
    cpm.SetTriggerCount(k);
    if (k < 0 || static_cast<std::size_t>(k) >= cpm.goTriggers.size()) {
      scene().log().error("GameManager: trigger " + std::to_string(k) +
                          " has no entry in goTriggers of the CheckPointManager");
      continue;
    }
    // Left in place, the trigger could be touched again and would be recorded and counted a second
    // time.
    if (engine::SceneObject* trigger = cpm.goTriggers[static_cast<std::size_t>(k)].get())
      scene().destroy(*trigger);
  }
}

void GameManager::moveCharacterToRestartPoint() {
  const CheckPointManager& cpm = *checkPointManager;
  PlayerState* character = scene().findObjectOfType<PlayerState>();
  // A negative number would wrap to a huge value here, but the sign test below comes first, so k
  // serves as an index only when it is in range.
  const auto k = static_cast<std::size_t>(lastCPReached);
  engine::SceneObject* point = (lastCPReached >= 0 && k < cpm.playerTriggerPos.size())
                                   ? cpm.playerTriggerPos[k].get()
                                   : nullptr;
  // An empty entry gives the same null point as a number out of range. When the character is
  // missing too, the message names only the PlayerState.
  if (!character || !point) {
    scene().log().error("GameManager: cannot move the character to the restart point of trigger " +
                        std::to_string(lastCPReached) +
                        (character ? " (no entry in playerTriggerPos)" : " (no PlayerState)"));
    return;
  }
  character->object().setPosition(point->position());
}

LIANA_COMPONENT(GameManager)

}  // namespace game
