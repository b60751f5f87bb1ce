#include "creatures/PlantProjectile.h"

#include "creatures/PlantController.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "player/PlayerState.h"
#include "player/ProjectileTrails.h"

namespace game {

using engine::SceneObject;
using engine::Vec2;

void PlantProjectile::describe(engine::TypeBuilder<PlantProjectile>& t) {
  t.field("impactParticle", &PlantProjectile::impactParticle, engine::required())
      .field("projectileParticle", &PlantProjectile::projectileParticle, engine::required())
      .field("trailParticles", &PlantProjectile::trailParticles)
      .field("impactNormal", &PlantProjectile::impactNormal);
}

void PlantProjectile::onStart() {
  if (SceneObject* character = scene().find("Player"))
    playerState = character->getComponent<PlayerState>();
  SceneObject* flying =
      scene().instantiate(projectileParticle, object().position(), object().rotation());
  if (!flying) return;
  flyingEffect = flying;
  flying->setParent(&object(), true);  // it flies along
}

void PlantProjectile::launchedBy(PlantController& plant) {
  pool = &plant;
  hasCollided = false;
}

void PlantProjectile::onCollisionBegin(const engine::Collision& collision) {
  SceneObject& hit = collision.otherObject();
  if (hasCollided || hit.compareTag("PlantEnemie")) return;
  hasCollided = true;
  if (hit.compareTag("Player")) {
    if (PlayerState* state = needed(playerState, "playerState")) state->PlayerIsDeath();
  }
  const float turn = engine::fromToRotation(Vec2(0.0f, 1.0f), impactNormal.xy());
  if (PlantController* plant = pool.get()) {
    landInPool(*plant, turn);
    return;
  }
  if (SceneObject* impact = scene().instantiate(impactParticle, object().position(), turn))
    impactEffect = impact;
  leaveTrails(object(), flyingEffect.get(), trailParticles);
  if (flyingEffect) scene().destroy(*flyingEffect, kProjectileFlyingFade);
  if (impactEffect) scene().destroy(*impactEffect, kProjectileImpactLife);
  scene().destroy(object(), 0.0f);  // at the end of this frame
}

// The same ending with nothing destroyed: the impact effect rests with the plant after its 5 s,
// the trail parts fade where they are for 3 s and then go back into the flying effect, and the
// shot (with its flying effect) is switched off at once, as destroying it would hide it.
void PlantProjectile::landInPool(PlantController& plant, float turn) {
  if (SceneObject* impact =
          plant.takeImpact(impactParticle, object().position(), turn, kProjectileImpactLife))
    impactEffect = impact;
  if (SceneObject* flying = flyingEffect.get()) {
    for (const std::string& part : trailParticles)
      if (SceneObject* trail = flying->find(part))
        plant.parkTrail(*trail, *flying, kProjectileFlyingFade);
  }
  object().setActive(false);
}

LIANA_COMPONENT(PlantProjectile)

}  // namespace game
