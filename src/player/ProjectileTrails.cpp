/*
 * Detaches trail objects from a projectile and hands each to the scene for delayed destruction.
 * The named parts of the flying effect go first, so the later search below the projectile no
 * longer finds them.
 */
#include "player/ProjectileTrails.h"

#include "platform/core/Scene.h"
#include "platform/render/ParticleEffect.h"

namespace game {

namespace {
constexpr float kTrailPartFade = 3.0f;
constexpr float kTrailEffectFade = 2.0f;
}  // namespace

void leaveTrails(engine::SceneObject& projectile, const engine::SceneObject* flyingEffect,
                 const std::vector<std::string>& trailParts) {
  engine::Scene& scene = projectile.scene();
  if (flyingEffect) {
    for (const std::string& part : trailParts) {
      // A flying effect "Fire" with part "Smoke" is looked up as "Fire/Smoke"; a part not found is
      // skipped.
      if (engine::SceneObject* trail = projectile.find(flyingEffect->name() + "/" + part)) {
        trail->setParent(nullptr, true);
        scene.destroy(*trail, kTrailPartFade);
      }
    }
  }
  // Collected before any is detached: detaching changes the subtree being walked.
  std::vector<engine::ParticleEffect*> effects =
      projectile.getComponentsInChildren<engine::ParticleEffect>(true);
  std::vector<engine::SceneObject*> fading;
  for (std::size_t i = 1; i < effects.size(); ++i) {
    engine::SceneObject& o = effects[i]->object();
    // Case-sensitive substring match: "SmokeTrail2" qualifies, "trail" does not.
    if (o.name().find("Trail") != std::string::npos) fading.push_back(&o);
  }
  for (engine::SceneObject* o : fading) {
    // An object listed twice is already parentless the second time and is skipped.
    if (o->isDestroyed() || o->parent() == nullptr) continue;
    o->setParent(nullptr, true);
    scene.destroy(*o, kTrailEffectFade);
  }
}

}  // namespace game
