#include "platform/physics/DistanceJoint.h"

#include "platform/physics/PhysicsInternals.h"
#include "platform/physics/RigidBody.h"

namespace engine {

LIANA_COMPONENT(DistanceJoint)

void DistanceJoint::describe(TypeBuilder<DistanceJoint>& t) {
  describeCommon(t);
  t.field("distance", &DistanceJoint::distance_)
      .field("autoConfigureDistance", &DistanceJoint::autoConfigureDistance_)
      .field("maxDistanceOnly", &DistanceJoint::maxDistanceOnly_);
}

float DistanceJoint::currentDistance() const {
  return Vec2::distance(worldAnchor(), connectedWorldAnchor());
}

b2Joint* DistanceJoint::createJoint(b2World& world, const Frame& f) {
  if (autoConfigureDistance_) distance_ = Vec2::distance(f.worldAnchor, f.connectedWorldAnchor);
  b2DistanceJointDef def;
  def.bodyA = f.connected;
  def.bodyB = f.own;
  def.localAnchorA = f.connected->GetLocalPoint(toB2(f.connectedWorldAnchor));
  def.localAnchorB = f.own->GetLocalPoint(toB2(f.worldAnchor));
  def.collideConnected = enableCollision();
  // No spring: a rigid rod at `distance`, or, with only a maximum, a slack rope.
  def.length = distance_;
  def.maxLength = distance_;
  def.minLength = maxDistanceOnly_ ? 0.0f : distance_;
  return world.CreateJoint(&def);
}

bool DistanceJoint::typeFieldsChanged() const {
  return (!autoConfigureDistance_ && distance_ != builtDistance_) ||
         autoConfigureDistance_ != builtAutoDistance_ || maxDistanceOnly_ != builtMaxOnly_;
}

void DistanceJoint::rememberTypeFields() {
  builtDistance_ = distance_;
  builtAutoDistance_ = autoConfigureDistance_;
  builtMaxOnly_ = maxDistanceOnly_;
}

}  // namespace engine
