#pragma once

// tests/scenes/creatures/creature_world.json: the character off to the side at x = -20 (marker
// "Clear"); an insect ("Master_Insect", from the Insect template) on the ground at x = 5,
// patrolling between "InsectStart" (x 4) and "InsectEnd" (x 8); a frog ("Frog", from the Frog
// template) at x = 20 making 2 jumps each way, its croaks on its child "Voice". Markers
// "OnInsect" and "OnFrog" put the character on top of each creature.

#include <string>

#include "creatures/FrogController.h"
#include "creatures/InsectController.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "player/PlayerState.h"
#include "support/Harness.h"

namespace test {

struct CreatureWorld : Harness {
  CreatureWorld() : Harness(setup(), "creature_world") {}
  static Setup setup() {
    Setup s;
    s.folders = {"tests/scenes/creatures", "scenes"};
    return s;
  }
  game::InsectController& insect() { return component<game::InsectController>("Master_Insect"); }
  game::FrogController& frog() { return component<game::FrogController>("Frog"); }
  engine::SceneObject& insectObj() { return object("Master_Insect"); }
  engine::SceneObject& frogObj() { return object("Frog"); }
  engine::RigidBody& body(const std::string& path) { return component<engine::RigidBody>(path); }
  /// The creature's own (first) collider: the trigger that kills, off while it sleeps.
  engine::Collider& detect(const std::string& path) { return component<engine::Collider>(path); }
  engine::Animator& anim(const std::string& path) { return component<engine::Animator>(path); }
  bool dead() { return component<game::PlayerState>("Player").playerDeath; }
  double now() const { return scene().time().time; }
  float seconds(int frames) const { return frames / 60.0f; }
  /// Whether the creature's colliders are kept from touching the character's body (and arm).
  bool ignoresCharacter(const std::string& creature, engine::Collider* impact) {
    engine::Physics& physics = scene().physics();
    engine::Collider& body = component<engine::Collider>("Player");
    return physics.isCollisionIgnored(detect(creature), body) &&
           physics.isCollisionIgnored(*impact, body);
  }
  int warningsAbout(const std::string& name) {
    int n = 0;
    for (const engine::Log::Line& line : log().lines())
      if (line.level == engine::Log::Level::Warning && line.text.find(name) != std::string::npos)
        ++n;
    return n;
  }
};

}  // namespace test
