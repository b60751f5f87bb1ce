#include "platform/physics/HingeJoint.h"

#include <algorithm>

#include "platform/physics/PhysicsInternals.h"
#include "platform/physics/RigidBody.h"

namespace engine {

LIANA_COMPONENT(HingeJoint)

void HingeJoint::describe(TypeBuilder<HingeJoint>& t) {
  describeCommon(t);
  t.field("useLimits", &HingeJoint::useLimits_)
      .field("lowerAngle", &HingeJoint::lowerAngle_)
      .field("upperAngle", &HingeJoint::upperAngle_)
      .field("useMotor", &HingeJoint::useMotor_)
      .field("motorSpeed", &HingeJoint::motorSpeed_)
      .field("maxMotorTorque", &HingeJoint::maxMotorTorque_);
}

float HingeJoint::jointAngle() const {
  if (!isConstraintActive()) return 0.0f;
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
  def.referenceAngle = f.own->GetAngle() - f.connected->GetAngle();
  def.collideConnected = enableCollision();
  def.enableLimit = useLimits_;
  def.lowerAngle = std::min(lowerAngle_, upperAngle_) * kDegToRad;
  def.upperAngle = std::max(lowerAngle_, upperAngle_) * kDegToRad;
  def.enableMotor = useMotor_;
  def.motorSpeed = motorSpeed_ * kDegToRad;
  def.maxMotorTorque = maxMotorTorque_;
  return world.CreateJoint(&def);
}

bool HingeJoint::typeFieldsChanged() const {
  return useLimits_ != builtLimits_ || lowerAngle_ != builtLower_ || upperAngle_ != builtUpper_ ||
         useMotor_ != builtMotor_ || motorSpeed_ != builtSpeed_ || maxMotorTorque_ != builtTorque_;
}

void HingeJoint::rememberTypeFields() {
  builtLimits_ = useLimits_;
  builtLower_ = lowerAngle_;
  builtUpper_ = upperAngle_;
  builtMotor_ = useMotor_;
  builtSpeed_ = motorSpeed_;
  builtTorque_ = maxMotorTorque_;
}

}  // namespace engine
