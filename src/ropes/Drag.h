#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/data/Reflect.h"

namespace engine {
class RigidBody;
}

namespace game {

/// A demonstration of ropes: the mouse (or the first finger) grabs the dynamic body under it and
/// pulls it toward the pointer with a damped spring until it lets go. No game scene uses it.
class Drag : public engine::Component {
 public:
  /// Pull per unit of distance, per kilogram of the held body.
  float stiffness = 80.0f;
  /// Braking per unit of speed, per kilogram.
  float damping = 10.0f;

  /// The body held now, or null.
  engine::RigidBody* held() const { return held_.get(); }

  void onFrame() override;
  void onPhysicsStep() override;

  static void describe(engine::TypeBuilder<Drag>& t);

 private:
  bool pointer(engine::Vec2& world) const;
  engine::Ref<engine::RigidBody> held_;
  engine::Vec2 target_;
};

}  // namespace game
