#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Sequence.h"
#include "platform/data/Reflect.h"

namespace engine {
class Animator;
}

namespace game {

/// A stationary plant that watches a sight line. While the character stands on the line it
/// attacks again and again: after a random wait it aims low (character within 4 units) or high,
/// and 0.68 s later fires a copy of its shot template along an arc whose strength grows with the
/// distance. The character's projectile puts it to sleep for 4.3 s, during which it neither
/// sees nor fires.
class PlantController : public engine::Component {
 public:
  /// The character.
  engine::Ref<engine::SceneObject> player;
  /// The shot copied at each attack; carries a RigidBody and a PlantProjectile.
  engine::TemplateRef projectile;
  /// The muzzle effect shown at each shot for 1.5 s.
  engine::TemplateRef muzzleParticle;
  /// Child of the plant where shots start; the aim moves it.
  engine::Ref<engine::SceneObject> spawnPosition;
  /// Strength factor of the shot.
  float speed = 40.0f;
  /// The two ends of the sight line.
  engine::Ref<engine::SceneObject> startSight;
  engine::Ref<engine::SceneObject> endSight;
  /// The plant faces left: shots fly towards -x.
  bool isFacingLeft = false;

  void onEnable() override;
  void onFrame() override;

  /// Puts the plant to sleep for 4.3 s; a sleeping plant is not put to sleep again.
  void SleepPlant();

  /// Whether the plant sleeps (it neither sees nor fires).
  bool sleeping() const { return isSleeping; }
  /// Whether the character was on the sight line at the last look.
  bool sees() const { return detected; }

  static void describe(engine::TypeBuilder<PlantController>& t);

  /// An impact effect for one of this plant's shots: a resting copy of `impactTemplate` when
  /// there is one, else a new one; it goes back to rest `life` seconds later.
  engine::SceneObject* takeImpact(const engine::TemplateRef& impactTemplate, engine::Vec3 at,
                                  float rotation, float life);
  /// A trail part left behind by one of this plant's shots: `life` seconds later it goes back
  /// under `home` (the shot's flying effect), at its old local place, resting with the shot.
  void parkTrail(engine::SceneObject& trail, engine::SceneObject& home, float life);

 private:
  engine::Sequence StartAnim();
  engine::Sequence PlantAttack();
  engine::Sequence WakeUpPlant();
  bool lookAlongSight();
  bool aim();
  void fire();
  void passThroughOwnColliders(engine::SceneObject& shot);
  engine::SceneObject* take(std::vector<engine::Ref<engine::SceneObject>>& pool,
                            const engine::TemplateRef& from, engine::Vec3 at, float rotation,
                            bool& made);
  void rest(engine::SceneObject& object, float life);
  void returnDue();
  void trigger(const char* name);
  void warnOnce(bool& told, const std::string& what);

  engine::Ref<engine::Animator> plantAnim;
  bool detected = false;
  bool oneShoot = false;
  bool firstShoot = false;
  float dist = 0.0f;
  float timeToShoot = 0.0f;
  bool isSleeping = false;
  /// The scene has no layer named "Player": told once, then the plant sees nothing.
  bool toldNoPlayerLayer = false;
  /// The "Player" layer's number (-1: none), looked up by name when the plant is switched on: the
  /// project's layers do not change while the game runs, and the sight line is cast every frame.
  int playerLayer = -1;
  /// The shot template has no RigidBody: told once; such shots are not launched.
  bool toldNoBody = false;
  /// An end of the sight line is gone: told once; the plant then sees nothing.
  bool toldNoSight = false;

  // Shots and effects are made once and used again: each pool holds every copy this plant made;
  // the inactive ones are at rest and free. Once every template has been used, firing allocates
  // nothing.
  std::vector<engine::Ref<engine::SceneObject>> shots_, muzzles_, impacts_;
  /// Effects and trail parts waiting to go back to rest, when the game time reaches `until`.
  struct Resting {
    engine::Ref<engine::SceneObject> object;
    double until = 0.0;
    /// A trail part goes back under its flying effect, where it was.
    engine::Ref<engine::SceneObject> home;
    engine::Vec3 localPosition;
    float localRotation = 0.0f;
  };
  std::vector<Resting> resting_;
};

}  // namespace game
