#pragma once

// A Box2D body on a scene object. Dynamic bodies move under forces and contacts and write their
// pose back into the object after every step; kinematic bodies move by their velocity (or by code
// moving the object); static bodies only move when code moves the object. Colliders on the object
// and on its descendants (down to the next RigidBody) belong to the body.
//
// A body under a parent that moves is carried by the parent's move on top of its own physics: a
// character made the child of a platform moved by position rides it. (One resting on a parent
// moved by velocity is carried by friction already, and would be carried twice.)
//
// Its settings may be changed at any time through their setters and reach Box2D before the next
// step (a setter marks the object, so the step looks only at what changed). Switching the component
// off takes the body and its colliders out of the simulation (their contacts end); switching it on
// puts it back at the object's pose.

#include <initializer_list>
#include <memory>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/data/Reflect.h"
#include "platform/physics/Physics.h"

class b2Body;

namespace engine {

namespace detail {
struct BodyState;
}

enum class BodyType { Dynamic, Kinematic, Static };

class RigidBody : public Component {
 public:
  RigidBody();
  ~RigidBody() override;

  // Each setter checks the value against the field's rules first: a value that breaks them is
  // refused with one error line naming the object, and the last valid value stays.
  BodyType bodyType() const { return bodyType_; }
  void setBodyType(BodyType type) { assign(bodyType_, type); }
  /// Mass of the whole body in kilograms, more than 0, whatever the size of its colliders (their
  /// density is scaled to match); the rotational inertia follows the shapes.
  float mass() const { return mass_; }
  void setMass(float mass);
  /// Within kMaxGravityScale of 0 (negative floats up).
  float gravityScale() const { return gravityScale_; }
  void setGravityScale(float scale);
  /// At least 0.
  float linearDamping() const { return linearDamping_; }
  void setLinearDamping(float damping);
  /// At least 0.
  float angularDamping() const { return angularDamping_; }
  void setAngularDamping(float damping);
  bool fixedRotation() const { return fixedRotation_; }
  void setFixedRotation(bool fixed) { assign(fixedRotation_, fixed); }
  /// Continuous collision against other moving bodies too (fast small bodies such as shots).
  bool bullet() const { return bullet_; }
  void setBullet(bool bullet) { assign(bullet_, bullet); }

  static constexpr double kMaxMass = 1e6;
  static constexpr double kMaxGravityScale = 1e3;
  static constexpr double kMaxDamping = 1e4;

  static void describe(TypeBuilder<RigidBody>& t);

  // ---- pose and motion (world units, degrees) ----
  // Values that are not finite (and positions beyond kMaxCoordinate) are refused with one error
  // line naming the object; Box2D never sees them.
  Vec2 position() const;
  /// Moves the body and its object at once (z kept).
  void setPosition(Vec2 p);
  float rotation() const;
  void setRotation(float degrees);
  Vec2 velocity() const;
  void setVelocity(Vec2 v);
  /// Degrees per second, counter-clockwise.
  float angularVelocity() const;
  void setAngularVelocity(float degreesPerSecond);
  /// The centre of mass in world coordinates.
  Vec2 worldCenterOfMass() const;
  /// The mass Box2D uses (equals `mass` for a dynamic body once applied).
  float currentMass() const;

  bool isKinematic() const { return bodyType_ == BodyType::Kinematic; }
  /// Kinematic (true) or dynamic (false), applied at once.
  void setKinematic(bool kinematic);

  // ---- forces (applied during the next step) and impulses (change the velocity now) ----
  void addForce(Vec2 force);
  void addForceAtPosition(Vec2 force, Vec2 worldPoint);
  void addTorque(float torque);
  void addImpulse(Vec2 impulse);
  void addImpulseAtPosition(Vec2 impulse, Vec2 worldPoint);

  // ---- sleep ----
  void sleep();
  void wakeUp();
  bool isAwake() const;

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend struct Physics::Impl;
  friend class Joint;
  /// Writes a setting; a change is noted and marks the object for the next step's sync.
  template <class V>
  void assign(V& field, const V& value) {
    if (field == value) return;
    field = value;
    fieldsChanged_ = true;
    markForSync();
  }
  void markForSync() const;
  /// Whether each part is finite and within `radius`; logs the refusal of `what` otherwise.
  bool acceptMotion(std::string_view what, std::initializer_list<float> parts,
                    double radius = kFiniteOnly) const;
  static constexpr double kFiniteOnly = 3.4e38;
  /// The Box2D body, made on first need (disabled until the component is active).
  b2Body* ensureBody();
  void applyFields();
  void applyMass();
  void destroyBody();
  BodyType bodyType_ = BodyType::Dynamic;
  float mass_ = 1.0f;
  float gravityScale_ = 1.0f;
  float linearDamping_ = 0.0f;
  float angularDamping_ = 0.05f;
  bool fixedRotation_ = false;
  bool bullet_ = false;
  bool fieldsChanged_ = false;  // a setting changed since Box2D last had them
  std::unique_ptr<detail::BodyState> state_;
};

}  // namespace engine

LIANA_ENUM_NAMES(engine::BodyType, {"Dynamic", 0}, {"Kinematic", 1}, {"Static", 2})
