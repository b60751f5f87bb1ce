/*
 * Lets the pointer pull a dynamic body. Each frame finds the pointer in the world, stores it as
 * the target and grabs a body there if none is held. Physics steps turn the stored target into a
 * force until a frame finds no pointer and lets go.
 */
#include "ropes/Drag.h"

#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"

namespace game {

using engine::Vec2;

void Drag::describe(engine::TypeBuilder<Drag>& t) {
  t.field("stiffness", &Drag::stiffness, engine::nonNegative())
      .field("damping", &Drag::damping, engine::nonNegative());
}

LIANA_COMPONENT(Drag)

// Where the pointer is in the world, when the mouse button or a finger is down.
bool Drag::pointer(Vec2& world) const {
  const engine::Input& input = scene().input();
  const engine::Camera* camera = scene().mainCamera();
  if (camera == nullptr) return false;
  if (input.mouseButton(engine::MouseButton::Left)) {
    world = camera->screenToWorldPoint(input.mousePosition()).xy();
    return true;
  }
  if (input.touchCount() > 0) {
    world = camera->screenToWorldPoint(input.touch(0).position).xy();
    return true;
  }
  return false;
}

void Drag::onFrame() {
  Vec2 at;
  if (!pointer(at)) {
    held_ = nullptr;
    return;
  }
  target_ = at;
  // A held body is kept even when the pointer runs ahead of it or crosses another.
  if (held_) return;
  for (engine::Collider* c : scene().physics().overlapPointAll(at)) {
    engine::RigidBody* body = c->attachedRigidBody();
    if (body != nullptr && body->bodyType() == engine::BodyType::Dynamic) {
      held_ = body;
      return;
    }
  }
}

void Drag::onPhysicsStep() {
  engine::RigidBody* body = held_.get();
  if (body == nullptr) return;
  // Scaling both terms by mass gives light and heavy bodies the same acceleration: at rest 0.5
  // units away, stiffness 80 gives 40.
  const float mass = body->currentMass();
  const Vec2 pull = (target_ - body->position()) * (stiffness * mass);
  body->addForce(pull - body->velocity() * (damping * mass));
}

}  // namespace game
