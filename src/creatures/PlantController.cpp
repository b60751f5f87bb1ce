#include "creatures/PlantController.h"

#include "creatures/PlantProjectile.h"

#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

namespace {

// The character within this distance gets the low attack.
constexpr float kLowAttackReach = 4.0f;
// The aim's animation lasts this long before the shot leaves.
constexpr float kAimTime = 0.68f;
constexpr float kMuzzleLife = 1.5f;
constexpr float kSleepTime = 4.0f;
constexpr float kWakeUpTime = 0.3f;
// Upward part of the launch force, for a forward part of 1.
constexpr float kLift = 0.75f;

// How hard and in which direction a shot leaves, by the character's distance.
struct Launch {
  float strength;    // multiplier of speed x distance
  float angleRight;  // aim angle when the plant faces right
  float angleLeft;   // aim angle when it faces left
};

Launch launchFor(float d) {
  if (d <= 4.0f) return {1.8f, -180.0f, -5.0f};
  if (d <= 6.0f) return {1.3f, -150.0f, -40.0f};
  if (d <= 8.0f) return {1.17f, -150.0f, -40.0f};
  return {1.02f, -150.0f, -40.0f};
}

// An aim angle a turns the shot's nose to the heading (-cos a, -sin a) in the view plane, the
// direction the shot's 3D turn (a, -90, 90) shows from the camera: a heading of a + 180 degrees.
float headingOf(float aimAngle) {
  float h = aimAngle + 180.0f;
  if (h > 180.0f) h -= 360.0f;
  return h;
}

}  // namespace

void PlantController::describe(engine::TypeBuilder<PlantController>& t) {
  t.field("player", &PlantController::player, engine::required())
      .field("projectile", &PlantController::projectile, engine::required())
      .field("muzzleParticle", &PlantController::muzzleParticle, engine::required())
      .field("spawnPosition", &PlantController::spawnPosition, engine::required())
      .field("speed", &PlantController::speed, engine::nonNegative())
      .field("startSight", &PlantController::startSight, engine::required())
      .field("endSight", &PlantController::endSight, engine::required())
      .field("isFacingLeft", &PlantController::isFacingLeft);
}

void PlantController::onEnable() {
  plantAnim = object().getComponent<engine::Animator>();
  playerLayer = scene().settings().layer("Player");
  startSequence(StartAnim());
}

engine::Sequence PlantController::StartAnim() {
  detected = false;
  isSleeping = false;
  oneShoot = false;
  co_await engine::wait(scene().random().range(0.0f, 3.0f));
  trigger("start");
}

void PlantController::onFrame() {
  returnDue();
  if (!isSleeping) detected = lookAlongSight();
  if (detected && !oneShoot) startSequence(PlantAttack());
}

// Whether the segment between the sight line's ends meets a collider of the character's layer.
// A plant without its sight line sees nothing (one warning).
bool PlantController::lookAlongSight() {
  engine::SceneObject* from = startSight.get();
  engine::SceneObject* to = endSight.get();
  if (!from || !to) {
    warnOnce(toldNoSight, "its sight line (startSight, endSight) is gone; the plant stays still");
    return false;
  }
  const int layer = playerLayer;
  if (layer < 0) {
    warnOnce(toldNoPlayerLayer,
             "the project has no layer named \"Player\"; the plant sees nothing");
    return false;
  }
  return scene().physics().linecastAny(from->position().xy(), to->position().xy(),
                                       engine::LayerMask::of(layer));
}

engine::Sequence PlantController::PlantAttack() {
  oneShoot = true;
  const float w =
      firstShoot ? scene().random().range(3.0f, 4.0f) : scene().random().range(1.5f, 2.5f);
  firstShoot = true;
  timeToShoot = w;
  co_await engine::wait(w);
  // The character left the line (or the plant fell asleep) during the wait: no shot.
  if (!detected || !aim()) {
    oneShoot = false;
    co_return;
  }
  co_await engine::wait(kAimTime);
  if (!isSleeping) fire();
  oneShoot = false;
}

// Measures the character's distance (in the view plane: the depth is only drawing order) and
// moves the shot's start for a low or a high attack. Without the character there is nothing to
// aim at and the cycle ends.
bool PlantController::aim() {
  engine::SceneObject* target = needed(player, "player");
  if (!target) return false;
  dist = (target->position().xy() - object().position().xy()).length();
  engine::SceneObject* spawn = needed(spawnPosition, "spawnPosition");
  if (dist <= kLowAttackReach) {
    if (spawn) spawn->setLocalPosition(Vec3(0.4f, -0.48f, 0.2f));
    trigger("attackLow");
  } else {
    if (spawn) spawn->setLocalPosition(Vec3(-0.18f, -0.07f, 0.2f));
    trigger("attackHigh");
  }
  return true;
}

void PlantController::fire() {
  engine::SceneObject* spawn = needed(spawnPosition, "spawnPosition");
  if (!spawn || projectile.empty()) return;
  bool made = false;
  engine::SceneObject* shot = take(shots_, projectile, spawn->position(), 0.0f, made);
  if (!shot) return;  // the template could not be built; the loader said why
  if (made) passThroughOwnColliders(*shot);
  if (auto* flying = shot->getComponent<PlantProjectile>()) flying->launchedBy(*this);
  const Launch launch = launchFor(dist);
  const float side = isFacingLeft ? -1.0f : 1.0f;
  if (auto* body = shot->getComponent<engine::RigidBody>()) {
    body->setVelocity(Vec2(0.0f, 0.0f));
    body->addForce(Vec2(side, kLift) * (speed * dist * launch.strength));
  } else {
    warnOnce(toldNoBody, "the shot '" + projectile.name + "' has no RigidBody and is not launched");
  }
  const float heading = headingOf(isFacingLeft ? launch.angleLeft : launch.angleRight);
  shot->setRotation(heading);
  if (engine::SceneObject* muzzle =
          take(muzzles_, muzzleParticle, object().position(), heading, made)) {
    rest(*muzzle, kMuzzleLife);
  }
}

// A resting copy from the pool, placed and switched on; or a new one when all are in use.
engine::SceneObject* PlantController::take(std::vector<engine::Ref<engine::SceneObject>>& pool,
                                           const engine::TemplateRef& from, Vec3 at, float rotation,
                                           bool& made) {
  made = false;
  for (engine::Ref<engine::SceneObject>& entry : pool) {
    engine::SceneObject* o = entry.get();
    if (!o || o->activeSelf()) continue;
    o->setPosition(at);
    o->setRotation(rotation);
    o->setActive(true);
    return o;
  }
  engine::SceneObject* o = scene().instantiate(from, at, rotation);
  if (!o) return nullptr;
  made = true;
  // A slot left by a copy destroyed from outside is used again before the pool grows.
  for (engine::Ref<engine::SceneObject>& entry : pool) {
    if (!entry) {
      entry = o;
      return o;
    }
  }
  pool.emplace_back(*o);
  return o;
}

engine::SceneObject* PlantController::takeImpact(const engine::TemplateRef& impactTemplate, Vec3 at,
                                                 float rotation, float life) {
  bool made = false;
  engine::SceneObject* impact = take(impacts_, impactTemplate, at, rotation, made);
  if (impact) rest(*impact, life);
  return impact;
}

void PlantController::rest(engine::SceneObject& o, float life) {
  Resting r;
  r.object = &o;
  r.until = scene().time().time + life;
  resting_.push_back(std::move(r));
}

void PlantController::parkTrail(engine::SceneObject& trail, engine::SceneObject& home, float life) {
  Resting r;
  r.object = &trail;
  r.until = scene().time().time + life;
  r.home = &home;
  r.localPosition = trail.localPosition();
  r.localRotation = trail.localRotation();
  trail.setParent(nullptr, true);  // it fades where it is
  resting_.push_back(std::move(r));
}

// Effects whose time is up go back to rest; a trail part goes home first.
void PlantController::returnDue() {
  const double now = scene().time().time;
  for (std::size_t i = 0; i < resting_.size();) {
    Resting& r = resting_[i];
    if (r.object && r.until > now) {
      ++i;
      continue;
    }
    if (engine::SceneObject* o = r.object.get()) {
      if (engine::SceneObject* home = r.home.get()) {
        o->setParent(home, false);
        o->setLocalPosition(r.localPosition);
        o->setLocalRotation(r.localRotation);
      } else {
        o->setActive(false);
      }
    }
    r = std::move(resting_.back());
    resting_.pop_back();
  }
}

// A shot starts inside or against its own plant; it never explodes on a plant, and it does not
// bounce off the one that fired it either.
void PlantController::passThroughOwnColliders(engine::SceneObject& shot) {
  for (engine::Collider* mine : object().getComponentsInChildren<engine::Collider>())
    for (engine::Collider* its : shot.getComponentsInChildren<engine::Collider>())
      scene().physics().ignoreCollision(*mine, *its);
}

void PlantController::SleepPlant() {
  if (isSleeping) return;
  isSleeping = true;
  detected = false;
  trigger("sleep");
  startSequence(WakeUpPlant());
}

engine::Sequence PlantController::WakeUpPlant() {
  co_await engine::wait(kSleepTime);
  trigger("wakeUp");
  co_await engine::wait(kWakeUpTime);
  isSleeping = false;
}

void PlantController::warnOnce(bool& told, const std::string& what) {
  if (!told) scene().log().warning("PlantController on '" + object().name() + "': " + what);
  told = true;
}

// A plant without an Animator still watches and fires; it only shows nothing.
void PlantController::trigger(const char* name) {
  if (plantAnim) plantAnim->setTrigger(name);
}

LIANA_COMPONENT(PlantController)

}  // namespace game
