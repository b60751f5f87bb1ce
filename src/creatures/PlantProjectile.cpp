#include "creatures/PlantProjectile.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleEffect.h"
#include "player/PlayerState.h"

namespace game {

using engine::SceneObject;
using engine::Vec2;

namespace {
// How long the parts left behind stay to fade out: the named trail parts, the flying effect,
// the impact effect, and the effects named "Trail".
constexpr float kTrailFade = 3.0f;
constexpr float kFlyingFade = 3.0f;
constexpr float kImpactLife = 5.0f;
constexpr float kTrailEffectFade = 2.0f;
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
  leaveTrails();
  if (flyingEffect) scene().destroy(*flyingEffect, kFlyingFade);
  if (impactEffect) scene().destroy(*impactEffect, kImpactLife);
  scene().destroy(object(), 0.0f);  // at the end of this frame
}

// The named trail parts of the flying effect, and every "Trail" effect but the first effect on
// the shot (its own), are detached to fade out where they are.
void PlantProjectile::leaveTrails() {
  engine::Scene& s = scene();
  if (flyingEffect) {
    for (const std::string& part : trailParticles) {
      if (SceneObject* trail = object().find(flyingEffect->name() + "/" + part)) {
        trail->setParent(nullptr, true);
        s.destroy(*trail, kTrailFade);
      }
    }
  }
  std::vector<engine::ParticleEffect*> effects =
      object().getComponentsInChildren<engine::ParticleEffect>(true);
  for (std::size_t i = 1; i < effects.size(); ++i) {
    SceneObject& o = effects[i]->object();
    if (o.name().find("Trail") == std::string::npos || o.isDestroyed() || !o.parent()) continue;
    o.setParent(nullptr, true);
    s.destroy(o, kTrailEffectFade);
  }
}

LIANA_COMPONENT(PlantProjectile)

}  // namespace game
