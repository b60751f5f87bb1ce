#pragma once

// The base of the joint components (HingeJoint, DistanceJoint). A joint ties the RigidBody on its
// own object to `connectedBody`, or to a fixed point in the world when there is none. Switching the
// component off removes the constraint and keeps its settings; switching it on makes it again.
// Fields (the connected body included) may be changed at any time: the joint is made again from
// them before the next step. A joint whose connected body is destroyed holds nothing until it is
// given a new one.

#include <memory>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Physics.h"
#include "platform/Reflect.h"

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

  /// The other body; empty for a fixed point in the world.
  Ref<RigidBody> connectedBody;
  /// The joint point in this object's local coordinates.
  Vec2 anchor;
  /// The joint point in the connected object's local coordinates (world coordinates when there
  /// is no connected body).
  Vec2 connectedAnchor;
  /// Computes connectedAnchor from `anchor` when the joint is made, so nothing jumps.
  bool autoConfigureConnectedAnchor = true;
  /// Whether the two bodies still collide with each other.
  bool enableCollision = false;
  /// The joint breaks (switches itself off) when its reaction force exceeds this; 0 never breaks.
  float breakForce = 0.0f;

  /// The connected body, also as a call (writing the field does the same).
  RigidBody* getConnectedBody() const;
  void setConnectedBody(RigidBody* body);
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
    t.template field<Ref<RigidBody>>("connectedBody", &T::connectedBody)
        .template field<Vec2>("anchor", &T::anchor)
        .template field<Vec2>("connectedAnchor", &T::connectedAnchor)
        .template field<bool>("autoConfigureConnectedAnchor", &T::autoConfigureConnectedAnchor)
        .template field<bool>("enableCollision", &T::enableCollision)
        .template field<float>("breakForce", &T::breakForce);
  }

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
  /// Whether the type's own fields differ from the ones the joint was made with.
  virtual bool typeFieldsChanged() const = 0;
  virtual void rememberTypeFields() = 0;

 private:
  friend struct Physics::Impl;
  bool fieldsChanged() const;
  void rememberFields();

  std::unique_ptr<detail::JointState> state_;
  bool broken_ = false;
  // As last built.
  std::shared_ptr<Lifetime> builtConnected_;  // kept, so a new body never looks like the old one
  Vec2 builtAnchor_, builtConnectedAnchor_;
  bool builtAuto_ = true, builtCollision_ = false;
};

}  // namespace engine
