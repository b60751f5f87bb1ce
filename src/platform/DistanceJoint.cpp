/*
 * Builds a Box2D distance joint from the component's fields and reports when they no longer match
 * the ones it was built with. createJoint may overwrite `distance` with a measured length;
 * rememberTypeFields takes the copies that typeFieldsChanged compares against.
 */
#include "platform/DistanceJoint.h"

#include "platform/PhysicsInternals.h"
#include "platform/RigidBody.h"

namespace engine {

LIANA_COMPONENT(DistanceJoint)

void DistanceJoint::describe(TypeBuilder<DistanceJoint>& t) {
  describeCommon(t);
  t.field("distance", &DistanceJoint::distance)
      .field("autoConfigureDistance", &DistanceJoint::autoConfigureDistance)
      .field("maxDistanceOnly", &DistanceJoint::maxDistanceOnly);
}

float DistanceJoint::currentDistance() const {
  return Vec2::distance(worldAnchor(), connectedWorldAnchor());
}

b2Joint* DistanceJoint::createJoint(b2World& world, const Frame& f) {
  if (autoConfigureDistance) distance = Vec2::distance(f.worldAnchor, f.connectedWorldAnchor);
  b2DistanceJointDef def;
  def.bodyA = f.connected;
  def.bodyB = f.own;
  // World points become body-local ones, so each anchor travels with its body.
  def.localAnchorA = f.connected->GetLocalPoint(toB2(f.connectedWorldAnchor));
  def.localAnchorB = f.own->GetLocalPoint(toB2(f.worldAnchor));
  def.collideConnected = enableCollision;
  // No spring: a rigid rod at `distance`, or, with only a maximum, a slack rope.
  def.length = distance;
  def.maxLength = distance;
  // A `distance` of 2 allows lengths 2 to 2 as a rod and 0 to 2 as a rope.
  def.minLength = maxDistanceOnly ? 0.0f : distance;
  return world.CreateJoint(&def);
}

bool DistanceJoint::typeFieldsChanged() const {
  // A measured `distance` is left out, since createJoint would overwrite it anyway.
  return (!autoConfigureDistance && distance != builtDistance_) ||
         autoConfigureDistance != builtAutoDistance_ || maxDistanceOnly != builtMaxOnly_;
}

void DistanceJoint::rememberTypeFields() {
  builtDistance_ = distance;
  builtAutoDistance_ = autoConfigureDistance;
  builtMaxOnly_ = maxDistanceOnly;
}

}  // namespace engine
