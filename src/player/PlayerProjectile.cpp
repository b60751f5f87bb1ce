/*
 * Gives the thrown projectile its flying effect and sound, then ends it either at its first
 * collision or when a timer runs out. Starting creates the effect and the timer; a collision
 * creates the impact effect, passes the struck object on by tag and name, and then cleans up. Both
 * endings meet in one clean-up step, whose flag tells whether an impact took place. Missing audio
 * sources or rock colliders are logged and the rest still runs.
 */
#include "player/PlayerProjectile.h"

#include <set>
#include <utility>

#include "creatures/FrogController.h"
#include "creatures/InsectController.h"
#include "creatures/PlantController.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PolygonCollider.h"
#include "player/ProjectileTrails.h"

namespace game {

using engine::SceneObject;
using engine::Vec2;

void PlayerProjectile::describe(engine::TypeBuilder<PlayerProjectile>& t) {
  t.field("impactParticle", &PlayerProjectile::impactParticle, engine::required())
      .field("projectileParticle", &PlayerProjectile::projectileParticle, engine::required())
      .field("trailParticles", &PlayerProjectile::trailParticles)
      .field("impactNormal", &PlayerProjectile::impactNormal);
}

// A new projectile is made at every throw: a fault in its data is told once per scene, not
// at every throw.
void PlayerProjectile::reportOnce(const std::string& what) {
  // The set is static, so all projectiles share it. The text is part of the key, so two different
  // faults in one scene are each logged once.
  static std::set<std::pair<const engine::Scene*, std::string>> told;
  if (told.emplace(&scene(), what).second)
    scene().log().error("PlayerProjectile on '" + object().name() + "': " + what);
}

void PlayerProjectile::onStart() {
  SceneObject* flying =
      scene().instantiate(projectileParticle, object().position(), object().rotation());
  if (flying) {
    impactParticleObj = flying;
    projectileSound = flying->getComponentInChildren<engine::AudioSource>();
    if (projectileSound) {
      // A random pitch between 0.8 and 1.2 keeps repeated throws from sounding identical.
      projectileSound->setPitch(scene().random().range(0.8f, 1.2f));
      projectileSound->play();
    } else {
      reportOnce("the flying effect '" + projectileParticle.name + "' has no AudioSource");
    }
    flying->setParent(&object(), true);  // it flies along
  }
  startSequence(DestroyProjectile());
}

void PlayerProjectile::onCollisionBegin(const engine::Collision& collision) {
  // Later contacts are ignored, so one projectile cannot start a second impact or affect two
  // objects.
  if (hasCollided) return;
  hasCollided = true;
  // The angle comes from the impactNormal field, not from the contact. With its default of (0, 1,
  // 0) both directions agree and the effect is not turned.
  const float turn = engine::fromToRotation(Vec2(0.0f, 1.0f), impactNormal.xy());
  SceneObject* impact = scene().instantiate(impactParticle, object().position(), turn);
  if (impact) {
    impactEffect = impact;
    impactSound = impact->getComponentInChildren<engine::AudioSource>();
    if (impactSound) {
      impactSound->setPitch(scene().random().range(0.9f, 1.0f));
      impactSound->play();
    } else {
      reportOnce("the impact effect '" + impactParticle.name + "' has no AudioSource");
    }
  }
  affect(collision.otherObject());
  cleanUp(true);
}

// Only the names "Frog" and "Master_Insect" count among objects tagged "Enemie".
void PlayerProjectile::affect(SceneObject& hit) {
  // Objects with other tags, or without the expected controller, are left alone; the projectile is
  // still used up, because the caller cleans up afterwards.
  if (hit.compareTag("PlantEnemie")) {
    plantController = hit.getComponent<PlantController>();
    if (plantController) plantController->SleepPlant();
  } else if (hit.compareTag("Enemie")) {
    if (hit.name() == "Frog") {
      frogController = hit.getComponent<FrogController>();
      if (frogController) frogController->SleepFrog();
    } else if (hit.name() == "Master_Insect") {
      insectController = hit.getComponent<InsectController>();
      if (insectController) insectController->SleepInsect();
    }
  } else if (hit.compareTag("Rock")) {
    makeRockFall(hit);
  }
}

void PlayerProjectile::makeRockFall(SceneObject& rock) {
  // Animator and sound are looked up through the parents, but the collider on the rock itself,
  // since that is the one to be switched off.
  if (auto* anim = rock.getComponentInParent<engine::Animator>()) anim->setTrigger("fall");
  if (auto* sound = rock.getComponentInParent<engine::AudioSource>()) sound->play();
  if (auto* hold = rock.getComponent<engine::PolygonCollider>()) {
    hold->setEnabled(false);  // the rock drops
  } else {
    reportOnce("the rock '" + rock.name() + "' has no PolygonCollider to let go");
  }
}

engine::Sequence PlayerProjectile::DestroyProjectile() {
  co_await engine::wait(2.0f);
  cleanUp(false);
}

void PlayerProjectile::cleanUp(bool withImpact) {
  engine::Scene& s = scene();
  // Trails are handled before anything is destroyed, while the flying effect that holds them still
  // exists.
  leaveTrails(object(), impactParticleObj.get(), trailParticles);
  if (impactParticleObj) s.destroy(*impactParticleObj, kProjectileFlyingFade);
  if (withImpact && impactEffect) s.destroy(*impactEffect, kProjectileImpactLife);
  s.destroy(object());
}

LIANA_COMPONENT(PlayerProjectile)

}  // namespace game
