#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/data/Reflect.h"

namespace game {

class PlantController;
class PlayerState;

/// A plant's shot. It carries its flying effect; its first solid collision with anything but a
/// plant plays the impact, kills the character when it is what was hit, and removes the shot,
/// leaving its trail parts behind to fade out. A shot that never collides stays in the scene.
/// A shot fired by a plant goes back to that plant's pool instead of being destroyed (it is
/// switched off; its impact effect and trail parts rest with the plant), so that firing again
/// allocates nothing.
class PlantProjectile : public engine::Component {
 public:
  /// The impact effect created at the collision.
  engine::TemplateRef impactParticle;
  /// The flying effect created at the start and carried along.
  engine::TemplateRef projectileParticle;
  /// Names of the trail parts inside the flying effect: each is left in place to fade out.
  std::vector<std::string> trailParticles;
  /// The direction the impact effect's up axis is turned to.
  engine::Vec3 impactNormal{0.0f, 1.0f, 0.0f};

  void onStart() override;
  void onCollisionBegin(const engine::Collision& collision) override;

  /// Called by the plant at each launch, a first one or a shot used again.
  void launchedBy(PlantController& plant);

  static void describe(engine::TypeBuilder<PlantProjectile>& t);

 private:
  void landInPool(PlantController& plant, float turn);

  engine::Ref<PlayerState> playerState;
  bool hasCollided = false;
  /// The plant whose pool the shot goes back to; empty for a shot made otherwise.
  engine::Ref<PlantController> pool;
  /// The flying effect's copy, a child of the shot.
  engine::Ref<engine::SceneObject> flyingEffect;
  /// The impact effect's copy once created.
  engine::Ref<engine::SceneObject> impactEffect;
};

}  // namespace game
