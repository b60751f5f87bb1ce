#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/data/Reflect.h"

namespace engine {
class Collider;
}

namespace game {

class PlayerMovement;

/// Keeps the character from running on past a terrain limit: once told of a limit, it stops the
/// character every frame the steering points toward it; steering away stays free. The sides met
/// are never forgotten while the component lives. What tells it of a limit is the scene's own
/// wiring (a `LimitTerrainZone`).
class LimitTerrain : public engine::Component {
 public:
  engine::Ref<PlayerMovement> playerMovement;

  void onFrame() override;

  /// A limit was met: this object stands left or right of `limit`'s object.
  void PlayerOnTerrainLimit(engine::Collider& limit);

  bool onLeftSide() const { return playerOnLeftSide; }
  bool onRightSide() const { return playerOnRightSide; }

  static void describe(engine::TypeBuilder<LimitTerrain>& t);

 private:
  bool StopPlayer() const;

  bool playerOnLimit = false;
  bool playerOnLeftSide = false;
  bool playerOnRightSide = false;
};

}  // namespace game
