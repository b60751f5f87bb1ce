#pragma once

// The base of the joint components (HingeJoint, DistanceJoint). A joint ties the RigidBody on its
// own object to `connectedBody`, or to a fixed point in the world when there is none. Switching the
// component off removes the constraint and keeps its settings; switching it on makes it again.
// Its settings (the connected body included) may be changed at any time through their setters: the
// joint is made again from them before the next step. A joint whose connected body is destroyed
// holds nothing until it is given a new one.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/data/Reflect.h"
#include "platform/physics/Physics.h"

class b2Joint;
class b2Body;
class b2World;

namespace engine {

class RigidBody;

namespace detail {
struct JointState;
}

class Joint : public Component {
 public:
  Joint();
  ~Joint() override;

  /// The other body; null for a fixed point in the world (and once the body is destroyed).
  RigidBody* connectedBody() const;
  /// Made again at once when both bodies are there.
  void setConnectedBody(RigidBody* body);
  // Each setter checks the value against the field's rules first: a value that breaks them is
  // refused with one error line naming the object, and the last valid value stays.
  /// The joint point in this object's local coordinates (within kMaxCoordinate).
  Vec2 anchor() const { return anchor_; }
  void setAnchor(Vec2 anchor);
  /// The joint point in the connected object's local coordinates (world coordinates when there
  /// is no connected body); within kMaxCoordinate. Taken when the joint is made next unless
  /// autoConfigureConnectedAnchor measures it.
  Vec2 connectedAnchor() const { return connectedAnchor_; }
  void setConnectedAnchor(Vec2 anchor);
  /// Computes connectedAnchor from `anchor` when the joint is made, so nothing jumps.
  bool autoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }
  void setAutoConfigureConnectedAnchor(bool on) { assign(autoConfigureConnectedAnchor_, on); }
  /// Whether the two bodies still collide with each other.
  bool enableCollision() const { return enableCollision_; }
  void setEnableCollision(bool on) { assign(enableCollision_, on); }
  /// The joint breaks (switches itself off) when its reaction force exceeds this; 0 never breaks.
  /// At least 0.
  float breakForce() const { return breakForce_; }
  void setBreakForce(float force);
  /// Whether a Box2D constraint exists now.
  bool isConstraintActive() const;
  /// Set when the joint broke under `breakForce`.
  bool broken() const { return broken_; }
  /// The constraint's reaction force during the last step (newtons).
  Vec2 reactionForce() const;
  /// World positions of the two joint points.
  Vec2 worldAnchor() const;
  Vec2 connectedWorldAnchor() const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 protected:
  template <class T>
  static void describeCommon(TypeBuilder<T>& t) {
    t.template field<Ref<RigidBody>>("connectedBody", &Joint::connectedBody_)
        .template field<Vec2>("anchor", &Joint::anchor_, within(kMaxCoordinate),
                              setter(&Joint::setAnchor))
        .template field<Vec2>("connectedAnchor", &Joint::connectedAnchor_, within(kMaxCoordinate),
                              setter(&Joint::setConnectedAnchor))
        .template field<bool>("autoConfigureConnectedAnchor", &Joint::autoConfigureConnectedAnchor_,
                              setter(&Joint::setAutoConfigureConnectedAnchor))
        .template field<bool>("enableCollision", &Joint::enableCollision_,
                              setter(&Joint::setEnableCollision))
        .template field<float>("breakForce", &Joint::breakForce_, nonNegative(),
                               setter(&Joint::setBreakForce));
  }
  /// Writes a setting; a change has the joint made again before the next step.
  template <class V>
  void assign(V& field, const V& value) {
    if (field == value) return;
    field = value;
    requestSync();
  }
  /// Notes a change of the settings; the joint is made again before the next step.
  void requestSync();

  /// The bodies and anchors a joint type builds from.
  struct Frame {
    b2Body* own;        // this object's body
    b2Body* connected;  // the connected body, or the world's fixed body
    Vec2 worldAnchor;
    Vec2 connectedWorldAnchor;
  };
  /// The Box2D joint, or null.
  const b2Joint* constraint() const;
  /// Makes the Box2D joint of this type.
  virtual b2Joint* createJoint(b2World& world, const Frame& frame) = 0;

 private:
  friend struct Physics::Impl;

  Ref<RigidBody> connectedBody_;
  Vec2 anchor_;
  Vec2 connectedAnchor_;
  bool autoConfigureConnectedAnchor_ = true;
  bool enableCollision_ = false;
  float breakForce_ = 0.0f;
  std::unique_ptr<detail::JointState> state_;
  bool broken_ = false;
  bool changed_ = false;  // a setting changed since the joint was made
};

}  // namespace engine
