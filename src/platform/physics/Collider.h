#pragma once

// The base of every collider component (box, circle, capsule, polygon, edge) and the solid-contact
// record the collision hooks receive.
//
// A collider belongs to the RigidBody on its object or on the nearest ancestor that has one; its
// shape is placed in that body's frame (a collider on a child object moves with the body). With no
// body above it, a collider is static: its shape sits, in world coordinates, on a static body it
// shares with its siblings (a level of a thousand static shapes is a few bodies to Box2D). Once
// code moves, turns or rescales it (or a parent), it gets a static body of its own that follows
// the object from then on; contacts that still touch live on through the change, without events.
// Contacts, queries and the debug view always name the collider itself. The object's layer selects
// what the collider meets; its scale applies to the shape (a negative x scale mirrors the offset,
// sizes use the absolute scale).
//
// Its settings may be changed at any time through their setters; the change reaches Box2D before
// the next step (a setter marks the object, so the step looks only at what changed). Switching the
// component off, or deactivating or destroying its object, ends its contacts with end events.

#include <array>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/data/Reflect.h"
#include "platform/physics/Physics.h"

namespace engine {

class RigidBody;

namespace detail {
struct Placement;
struct ShapeBuild;
struct ColliderState;
}  // namespace detail

/// A solid contact, as seen from the side that receives it.
struct Collision {
  Collider* ownCollider = nullptr;    ///< the receiving side's collider
  Collider* otherCollider = nullptr;  ///< the collider it touched
  /// Unit contact normal pointing from the other collider toward the own one (the direction the
  /// own side is pushed). Zero in end events.
  Vec2 normal;
  int pointCount = 0;          ///< 0 in end events, else 1 or 2
  std::array<Vec2, 2> points;  ///< world contact points
  /// Velocity of the other side minus the own side at the first contact point, when it began.
  Vec2 relativeVelocity;

  SceneObject& otherObject() const;
  /// The body the other collider belongs to, or null for a static collider.
  RigidBody* otherRigidBody() const;
};

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  /// A trigger (Box2D sensor) reports overlaps and pushes nothing.
  // Each setter checks the value against the field's rules first: a value that breaks them is
  // refused with one error line naming the object, and the last valid value stays.
  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool trigger);
  /// At least 0.
  float friction() const { return friction_; }
  void setFriction(float friction);
  /// Restitution, 0 (no bounce) to 1.
  float bounciness() const { return bounciness_; }
  void setBounciness(float bounciness);
  /// Centre of the shape in the object's local coordinates (within kMaxSize of the origin).
  Vec2 offset() const { return offset_; }
  void setOffset(Vec2 offset);

  /// Whether the collider (enabled, on an active object) contains the world point.
  bool overlapPoint(Vec2 worldPoint) const;
  /// The world bounding box of the shape; an empty box at the object when switched off.
  Rect bounds() const;
  /// The body the collider belongs to, or null when it is static.
  RigidBody* attachedRigidBody() const;
  /// Whether the two colliders touch now (as of the last step).
  bool isTouching(const Collider& other) const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 protected:
  /// Writes the shape, placed by `placement` into the body frame, into `out`.
  virtual void buildShape(const detail::Placement& placement, detail::ShapeBuild& out) const = 0;

  template <class T>
  static void describeCommon(TypeBuilder<T>& t) {
    t.template field<bool>("isTrigger", &Collider::isTrigger_, setter(&Collider::setTrigger))
        .template field<float>("friction", &Collider::friction_, nonNegative(),
                               setter(&Collider::setFriction))
        .template field<float>("bounciness", &Collider::bounciness_, nonNegative(), atMost(1.0),
                               setter(&Collider::setBounciness))
        .template field<Vec2>("offset", &Collider::offset_, within(kMaxSize),
                              setter(&Collider::setOffset));
  }
  /// What a setting's change asks of the next step's sync.
  enum Change : std::uint8_t { kTriggerChange = 1, kMaterialChange = 2, kShapeChange = 4 };
  /// Writes a setting; a change is noted and marks the object for the next step's sync, which
  /// then looks at what the notes say and nothing else.
  template <class V>
  void assign(V& field, const V& value, Change change) {
    if (field == value) return;
    field = value;
    changes_ |= change;
    markForSync();
  }
  /// Writes a setting of the type's own shape.
  template <class V>
  void assignShape(V& field, const V& value) {
    assign(field, value, kShapeChange);
  }
  void markForSync() const;

 private:
  friend class Physics;
  friend struct Physics::Impl;
  std::uint8_t changes_ = 0;  // Change bits since the fixtures were last built
  int touchingPairs_ = 0;     // entries in the world's table of touching pairs
  int pendingEvents_ = 0;     // queued contact events of its that are not handed out yet
  bool isTrigger_ = false;
  float friction_ = 0.4f;
  float bounciness_ = 0.0f;
  Vec2 offset_;
  std::unique_ptr<detail::ColliderState> state_;  // present while the collider is in the world
  PhysicsLink world_;                             // the world it joined, also once out of it
};

}  // namespace engine
