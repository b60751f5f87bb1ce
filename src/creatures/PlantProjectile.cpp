#include "creatures/PlantProjectile.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "player/PlayerState.h"
#include "player/ProjectileTrails.h"

namespace game {

using engine::SceneObject;
using engine::Vec2;

namespace {
// How long the flying effect and the impact effect stay to fade out once the shot goes.
constexpr float kFlyingFade = 3.0f;
constexpr float kImpactLife = 5.0f;
}  // namespace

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

void PlantProjectile::onCollisionBegin(const engine::Collision& collision) {
  SceneObject& hit = collision.otherObject();
  if (hasCollided || hit.compareTag("PlantEnemie")) return;
  hasCollided = true;
  const float turn = engine::fromToRotation(Vec2(0.0f, 1.0f), impactNormal.xy());
  if (SceneObject* impact = scene().instantiate(impactParticle, object().position(), turn))
    impactEffect = impact;
  if (hit.compareTag("Player")) {
    if (PlayerState* state = needed(playerState, "playerState")) state->PlayerIsDeath();
  }
  leaveTrails(object(), flyingEffect.get(), trailParticles);
  if (flyingEffect) scene().destroy(*flyingEffect, kFlyingFade);
  if (impactEffect) scene().destroy(*impactEffect, kImpactLife);
  scene().destroy(object(), 0.0f);  // at the end of this frame
}

LIANA_COMPONENT(PlantProjectile)

}  // namespace game
