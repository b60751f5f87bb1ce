/*
 * Forwards the entry of an object tagged Player into this trigger to limitTerrain.
 */
#include "player/LimitTerrainZone.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "player/LimitTerrain.h"

namespace game {

void LimitTerrainZone::describe(engine::TypeBuilder<LimitTerrainZone>& t) {
  t.field("limitTerrain", &LimitTerrainZone::limitTerrain, engine::required());
}

void LimitTerrainZone::onTriggerBegin(engine::Collider& other) {
  if (!other.object().compareTag("Player") || !limitTerrain) return;
  // Passes the zone's own collider, not the one that entered, because LimitTerrain compares that
  // object's x with its own.
  if (auto* zone = getComponent<engine::Collider>()) limitTerrain->PlayerOnTerrainLimit(*zone);
}

LIANA_COMPONENT(LimitTerrainZone)

}  // namespace game
