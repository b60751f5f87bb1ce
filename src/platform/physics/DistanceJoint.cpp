/*
 * Holds two anchor points at a set length, or within it, through a Box2D distance joint. The
 * setters only store settings; createJoint turns them into length limits, first overwriting the
 * stored distance with a measured one when auto-configuration is on.
 */
#include "platform/physics/DistanceJoint.h"

#include "platform/physics/PhysicsInternals.h"
#include "platform/physics/RigidBody.h"

namespace engine {

LIANA_COMPONENT(DistanceJoint)

void DistanceJoint::describe(TypeBuilder<DistanceJoint>& t) {
  describeCommon(t);
  t.field("distance", &DistanceJoint::distance_, nonNegative(), atMost(kMaxCoordinate),
          setter(&DistanceJoint::setDistance))
      .field("autoConfigureDistance", &DistanceJoint::autoConfigureDistance_,
             setter(&DistanceJoint::setAutoConfigureDistance))
      .field("maxDistanceOnly", &DistanceJoint::maxDistanceOnly_,
             setter(&DistanceJoint::setMaxDistanceOnly));
}

void DistanceJoint::setDistance(float distance) {
  if (!acceptField(*this, "distance", distance)) return;
  if (autoConfigureDistance_) {
    distance_ = distance;  // measured anew when the joint is made: no remake for it
    return;
  }
  assign(distance_, distance);
}

float DistanceJoint::currentDistance() const {
  return Vec2::distance(worldAnchor(), connectedWorldAnchor());
}

b2Joint* DistanceJoint::createJoint(b2World& world, const Frame& f) {
  // Must come before the lengths below are filled in, since they read distance_; anchors at (0, 0)
  // and (3, 4) store 5.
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
  // Equal limits make the rod rigid. With a zero minimum and distance 5, the anchors may draw
  // closer but are stopped at 5.
  def.minLength = maxDistanceOnly_ ? 0.0f : distance_;
  return world.CreateJoint(&def);
}

}  // namespace engine
