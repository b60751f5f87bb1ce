#pragma once

// A revolute joint: the two bodies turn about one shared point. The joint angle is this body's
// rotation relative to the connected body, 0 when the joint was made; limits apply to it.

#include <string>

#include "platform/physics/Joint.h"

namespace engine {

class HingeJoint : public Joint {
 public:
  // Each setter checks the value against the field's rules first (lowerAngle <= upperAngle among
  // them): a value that breaks them is refused with one error line naming the object, and the
  // last valid value stays. setLimits moves both bounds at once.
  bool useLimits() const { return useLimits_; }
  void setUseLimits(bool on) { assign(useLimits_, on); }
  /// Degrees, at most upperAngle.
  float lowerAngle() const { return lowerAngle_; }
  void setLowerAngle(float degrees);
  /// Degrees, at least lowerAngle.
  float upperAngle() const { return upperAngle_; }
  void setUpperAngle(float degrees);
  void setLimits(float lowerDegrees, float upperDegrees);
  bool useMotor() const { return useMotor_; }
  void setUseMotor(bool on) { assign(useMotor_, on); }
  /// Degrees per second.
  float motorSpeed() const { return motorSpeed_; }
  void setMotorSpeed(float degreesPerSecond);
  /// Newton metres, at least 0.
  float maxMotorTorque() const { return maxMotorTorque_; }
  void setMaxMotorTorque(float torque);

  static void describe(TypeBuilder<HingeJoint>& t);

  /// The current joint angle in degrees (0 when there is no constraint).
  float jointAngle() const;

  /// "" when lower <= upper, else the message.
  static std::string limitsProblem(float lower, float upper);

 protected:
  b2Joint* createJoint(b2World& world, const Frame& frame) override;

 private:
  bool useLimits_ = false;
  float lowerAngle_ = 0.0f;
  float upperAngle_ = 0.0f;
  bool useMotor_ = false;
  float motorSpeed_ = 0.0f;
  float maxMotorTorque_ = 0.0f;
};

}  // namespace engine
