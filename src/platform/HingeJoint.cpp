/*
 * Builds a Box2D revolute joint from the component's fields and reads its angle back. The fields
 * are in degrees and Box2D works in radians, so values are converted on the way in and out.
 * rememberTypeFields copies the raw fields for typeFieldsChanged to compare.
 */
#include "platform/HingeJoint.h"

#include <algorithm>

#include "platform/PhysicsInternals.h"
#include "platform/RigidBody.h"

namespace engine {

LIANA_COMPONENT(HingeJoint)

void HingeJoint::describe(TypeBuilder<HingeJoint>& t) {
  describeCommon(t);
  t.field("useLimits", &HingeJoint::useLimits)
      .field("lowerAngle", &HingeJoint::lowerAngle)
      .field("upperAngle", &HingeJoint::upperAngle)
      .field("useMotor", &HingeJoint::useMotor)
      .field("motorSpeed", &HingeJoint::motorSpeed)
      .field("maxMotorTorque", &HingeJoint::maxMotorTorque);
}

float HingeJoint::jointAngle() const {
  if (!isConstraintActive()) return 0.0f;
  // The cast holds because createJoint makes only revolute joints.
  return static_cast<const b2RevoluteJoint*>(constraint())->GetJointAngle() * kRadToDeg;
}

b2Joint* HingeJoint::createJoint(b2World& world, const Frame& f) {
  // Box2D measures bodyB relative to bodyA: with the connected body as A the joint angle is this
  // body's turn relative to it.
  b2RevoluteJointDef def;
  def.bodyA = f.connected;
  def.bodyB = f.own;
  def.localAnchorA = f.connected->GetLocalPoint(toB2(f.connectedWorldAnchor));
  def.localAnchorB = f.own->GetLocalPoint(toB2(f.worldAnchor));
  // The present relative turn becomes angle 0: with this body at 50 degrees and the connected one
  // at 20, the reference is 30 degrees, in radians.
  def.referenceAngle = f.own->GetAngle() - f.connected->GetAngle();
  def.collideConnected = enableCollision;
  def.enableLimit = useLimits;
  // Limits given in the wrong order are swapped: 45 and -30 become -30 to 45.
  def.lowerAngle = std::min(lowerAngle, upperAngle) * kDegToRad;
  def.upperAngle = std::max(lowerAngle, upperAngle) * kDegToRad;
  def.enableMotor = useMotor;
  def.motorSpeed = motorSpeed * kDegToRad;
  def.maxMotorTorque = maxMotorTorque;
  return world.CreateJoint(&def);
}

bool HingeJoint::typeFieldsChanged() const {
  return useLimits != builtLimits_ || lowerAngle != builtLower_ || upperAngle != builtUpper_ ||
         useMotor != builtMotor_ || motorSpeed != builtSpeed_ || maxMotorTorque != builtTorque_;
}

void HingeJoint::rememberTypeFields() {
  builtLimits_ = useLimits;
  builtLower_ = lowerAngle;
  builtUpper_ = upperAngle;
  builtMotor_ = useMotor;
  builtSpeed_ = motorSpeed;
  builtTorque_ = maxMotorTorque;
}

}  // namespace engine
