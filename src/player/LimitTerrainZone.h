#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/data/Reflect.h"

namespace engine {
class Collider;
}

namespace game {

class LimitTerrain;

/// Scene wiring for a terrain limit: when the character enters this object's trigger, the
/// character's `LimitTerrain` is told of the limit, with this zone's collider.
class LimitTerrainZone : public engine::Component {
 public:
  engine::Ref<LimitTerrain> limitTerrain;

  void onTriggerBegin(engine::Collider& other) override;

  static void describe(engine::TypeBuilder<LimitTerrainZone>& t);
};

}  // namespace game
