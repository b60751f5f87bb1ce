#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Sequence.h"
#include "platform/data/Reflect.h"

namespace engine {
class AudioSource;
}

namespace game {

class FrogController;
class InsectController;
class PlantController;

/// The projectile the character throws. It carries its flying effect and sound; its first solid
/// collision plays the impact, puts the plant, frog or insect it hit to sleep or makes a rock
/// fall, and removes it. One that hits nothing is removed after 2 s. Either way its trail parts
/// are left behind to fade out.
class PlayerProjectile : public engine::Component {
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

  static void describe(engine::TypeBuilder<PlayerProjectile>& t);

 private:
  engine::Sequence DestroyProjectile();
  void affect(engine::SceneObject& hit);
  void makeRockFall(engine::SceneObject& rock);
  void cleanUp(bool withImpact);
  void reportOnce(const std::string& what);

  engine::Ref<PlantController> plantController;
  engine::Ref<FrogController> frogController;
  engine::Ref<InsectController> insectController;
  engine::Ref<engine::AudioSource> projectileSound;
  engine::Ref<engine::AudioSource> impactSound;
  /// The impact effect once created.
  engine::Ref<engine::SceneObject> impactEffect;
  bool hasCollided = false;
  /// The flying effect, a child of the projectile.
  engine::Ref<engine::SceneObject> impactParticleObj;
};

}  // namespace game
