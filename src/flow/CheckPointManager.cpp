/*
 * Replays lit triggers during a checkpoint restore: a call brightens one indicator image, adds one
 * to the count kept in the GameManager, and opens the goal when that count becomes exactly 3.
 */
#include "flow/CheckPointManager.h"

#include "flow/GameManager.h"
#include "flow/GoalMain.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/SpriteRenderer.h"

namespace game {

void CheckPointManager::describe(engine::TypeBuilder<CheckPointManager>& t) {
  t.field("goalMain", &CheckPointManager::goalMain)
      .field("goTriggers", &CheckPointManager::goTriggers)
      .field("playerTriggerPos", &CheckPointManager::playerTriggerPos)
      .field("triggersImage", &CheckPointManager::triggersImage)
      .op("SetTriggerCount", &CheckPointManager::SetTriggerCount);
}

void CheckPointManager::SetTriggerCount(int num) {
  lightTriggerImage(*this, triggersImage, num);
  if (addLitTrigger(*this) != 3) return;
  if (!goalMain) {
    scene().log().error("CheckPointManager on '" + object().name() +
                        "': no goalMain to open at the third lit trigger");
    return;
  }
  // Activated first because the goal object may start inactive; EnableGoal then sets the shared
  // count back to 0.
  goalMain->object().setActive(true);
  goalMain->EnableGoal();
}

LIANA_COMPONENT(CheckPointManager)

}  // namespace game
