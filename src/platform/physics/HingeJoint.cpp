/*
 * Keeps a hinge's limits and motor settings in degrees and builds a Box2D revolute joint from them
 * in radians. A setter that changes a value goes through assign, which queues the joint; syncJoint
 * then destroys the old constraint and calls createJoint with the bodies and anchors of that
 * moment. Settings therefore never reach a live constraint directly, only the next one made.
 */
#include "platform/physics/HingeJoint.h"

#include <algorithm>

#include "platform/physics/PhysicsInternals.h"
#include "platform/physics/RigidBody.h"

namespace engine {

LIANA_COMPONENT(HingeJoint)

void HingeJoint::describe(TypeBuilder<HingeJoint>& t) {
  describeCommon(t);
  // The bounds go in whole turns' worth of degrees; the loader writes them directly (the rule
  // over both is checked once both are in).
  t.field("useLimits", &HingeJoint::useLimits_, setter(&HingeJoint::setUseLimits))
      .field("lowerAngle", &HingeJoint::lowerAngle_, within(kMaxRotation))
      .field("upperAngle", &HingeJoint::upperAngle_, within(kMaxRotation))
      .field("useMotor", &HingeJoint::useMotor_, setter(&HingeJoint::setUseMotor))
      .field("motorSpeed", &HingeJoint::motorSpeed_, within(kMaxRotation),
             setter(&HingeJoint::setMotorSpeed))
      .field("maxMotorTorque", &HingeJoint::maxMotorTorque_, nonNegative(),
             setter(&HingeJoint::setMaxMotorTorque))
      .rule("upperAngle",
            [](const HingeJoint& j) { return limitsProblem(j.lowerAngle_, j.upperAngle_); });
}

std::string HingeJoint::limitsProblem(float lower, float upper) {
  if (lower <= upper) return {};
  return "expected at least lowerAngle (" + numberText(lower) + "), found " + numberText(upper);
}

// Checked against the upper bound as it stands, so order matters: going from 0..0 to 30..60,
// setting the lower bound first is refused because 30 > 0. setLimits moves both together.
void HingeJoint::setLowerAngle(float degrees) {
  setLimits(degrees, upperAngle_);
}

void HingeJoint::setUpperAngle(float degrees) {
  setLimits(lowerAngle_, degrees);
}

void HingeJoint::setLimits(float lowerDegrees, float upperDegrees) {
  if (!acceptField(*this, "lowerAngle", lowerDegrees) ||
      !acceptField(*this, "upperAngle", upperDegrees))
    return;
  if (std::string problem = limitsProblem(lowerDegrees, upperDegrees); !problem.empty()) {
    refuseFieldValue(*this, "upperAngle", problem);
    return;
  }
  // Both values have passed by now, so a refusal never leaves half a pair. Two changes still cost
  // one remake, since queueJoint skips a joint already queued.
  assign(lowerAngle_, lowerDegrees);
  assign(upperAngle_, upperDegrees);
}

void HingeJoint::setMotorSpeed(float degreesPerSecond) {
  if (acceptField(*this, "motorSpeed", degreesPerSecond)) assign(motorSpeed_, degreesPerSecond);
}

void HingeJoint::setMaxMotorTorque(float torque) {
  if (acceptField(*this, "maxMotorTorque", torque)) assign(maxMotorTorque_, torque);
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
  // Taking the present difference as reference makes the angle start at 0: bodies at 90 and 30
  // degrees give a reference of 60. A remake after a changed setting measures it afresh, so the
  // limits then count from the new pose.
  def.referenceAngle = f.own->GetAngle() - f.connected->GetAngle();
  def.collideConnected = enableCollision();
  def.enableLimit = useLimits_;
  // Fields written without the setters can be in reverse order; 30 and -30 still reach Box2D as
  // -30..30.
  def.lowerAngle = std::min(lowerAngle_, upperAngle_) * kDegToRad;
  def.upperAngle = std::max(lowerAngle_, upperAngle_) * kDegToRad;
  def.enableMotor = useMotor_;
  def.motorSpeed = motorSpeed_ * kDegToRad;
  def.maxMotorTorque = maxMotorTorque_;
  return world.CreateJoint(&def);
}

}  // namespace engine
