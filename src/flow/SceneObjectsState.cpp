/*
 * Swaps two groups of objects each time the player enters the zone, choosing the layout from
 * whether a count is even or odd. An even count leads to cave and an odd one to forest, and each
 * switch then adds one: from 0 the first entry gives cave and count 1, the second forest and count
 * 2. The count lives in the scene handler for normal switches and in this component for individual
 * ones.
 */
#include "flow/SceneObjectsState.h"

#include "flow/SceneHandler.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

namespace game {

namespace {
using Group = std::vector<engine::Ref<engine::SceneObject>>;

// One group off, then the other on: an object listed in both ends active.
void switchGroups(const Group& off, const Group& on) {
  // Empty references in either list are skipped.
  for (const auto& o : off)
    if (o) o->setActive(false);
  for (const auto& o : on)
    if (o) o->setActive(true);
}

bool isOdd(int n) {
  // Compared with 0 because in C++ -1 % 2 is -1, so a test for 1 would miss negative odd numbers.
  return n % 2 != 0;
}
}  // namespace

void SceneObjectsState::describe(engine::TypeBuilder<SceneObjectsState>& t) {
  t.field("sceneHandler", &SceneObjectsState::sceneHandler)
      .field("isIndividual", &SceneObjectsState::isIndividual)
      .field("contactOnSceneObjectState", &SceneObjectsState::contactOnSceneObjectState)
      .field("firstObjectGroup", &SceneObjectsState::firstObjectGroup)
      .field("secondObjectGroup", &SceneObjectsState::secondObjectGroup)
      .op("NormalEnableCaveContent", &SceneObjectsState::NormalEnableCaveContent)
      .op("NormalEnableForestContent", &SceneObjectsState::NormalEnableForestContent)
      .op("IndividualEnableCaveContent", &SceneObjectsState::IndividualEnableCaveContent)
      .op("IndividualEnableForestContent", &SceneObjectsState::IndividualEnableForestContent);
}

void SceneObjectsState::onTriggerBegin(engine::Collider& other) {
  if (!other.object().compareTag("Player")) return;
  if (isIndividual) {
    // The count is also a scene field: a starting value of 1 makes the first entry switch to
    // forest.
    if (isOdd(contactOnSceneObjectState)) {
      IndividualEnableForestContent();
    } else {
      IndividualEnableCaveContent();
    }
    return;
  }
  const int* shared = sharedCount();
  // Without a handler the entry changes nothing, since there is no count to choose by.
  if (!shared) return;
  if (isOdd(*shared)) {
    NormalEnableForestContent();
  } else {
    NormalEnableCaveContent();
  }
}

// Returns the address of the handler's own field, so the increments made through it are seen by
// the other switches that share the handler.
int* SceneObjectsState::sharedCount() {
  if (sceneHandler) return &sceneHandler->contactOnSceneObjectState;
  scene().log().error("SceneObjectsState on '" + object().name() +
                      "': a normal switch needs its sceneHandler");
  return nullptr;
}

void SceneObjectsState::enableCaveLayout() {
  switchGroups(firstObjectGroup, secondObjectGroup);
}

void SceneObjectsState::enableForestLayout() {
  switchGroups(secondObjectGroup, firstObjectGroup);
}

// Sets the layout without looking at the count, then moves it on by one. The alternation holds
// only if this is called at an even count: called at 1 it leaves 2, and the next entry picks cave
// again.
void SceneObjectsState::NormalEnableCaveContent() {
  scene().log().info("<color=blue><size=12><b>NORMAL ENABLE CAVE</b></size></color>");
  enableCaveLayout();
  if (int* count = sharedCount()) ++*count;
}

void SceneObjectsState::NormalEnableForestContent() {
  scene().log().info("<color=blue><size=12><b>NORMAL ENABLE FOREST</b></size></color>");
  enableForestLayout();
  if (int* count = sharedCount()) ++*count;
}

// Works without a scene handler and leaves the shared count alone.
void SceneObjectsState::IndividualEnableCaveContent() {
  scene().log().info("<color=blue><size=12><b>INDIVIDUAL ENABLE CAVE</b></size></color>");
  enableCaveLayout();
  ++contactOnSceneObjectState;
}

void SceneObjectsState::IndividualEnableForestContent() {
  scene().log().info("<color=blue><size=12><b>INDIVIDUAL ENABLE FOREST</b></size></color>");
  enableForestLayout();
  ++contactOnSceneObjectState;
}

LIANA_COMPONENT(SceneObjectsState)

}  // namespace game
