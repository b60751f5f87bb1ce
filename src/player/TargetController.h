#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/data/Reflect.h"

namespace engine {
class Collider;
}

namespace game {

class PlayerInteraction;
class PlayerMovement;

/// Makes its object a target of the character's attack: a finger that comes down on the object's
/// collider while the character stands on the ground and no other target is selected selects it.
/// A target without a collider cannot be touched; that is reported once when it is created.
class TargetController : public engine::Component {
 public:
  engine::Ref<PlayerInteraction> playerInteraction;
  engine::Ref<PlayerMovement> playerMovement;

  void onCreate() override;
  void onPhysicsStep() override;

  static void describe(engine::TypeBuilder<TargetController>& t);

 private:
  void TouchEvents();

  engine::Ref<engine::Collider> objectColl;
};

}  // namespace game
