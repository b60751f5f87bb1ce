#pragma once

// A revolute joint: the two bodies turn about one shared point. The joint angle is this body's
// rotation relative to the connected body, 0 when the joint was made; limits apply to it.

#include "platform/physics/Joint.h"

namespace engine {

class HingeJoint : public Joint {
 public:
  bool useLimits() const { return useLimits_; }
  void setUseLimits(bool on) { assign(useLimits_, on); }
  /// Degrees.
  float lowerAngle() const { return lowerAngle_; }
  void setLowerAngle(float degrees) { assign(lowerAngle_, degrees); }
  /// Degrees.
  float upperAngle() const { return upperAngle_; }
  void setUpperAngle(float degrees) { assign(upperAngle_, degrees); }
  bool useMotor() const { return useMotor_; }
  void setUseMotor(bool on) { assign(useMotor_, on); }
  /// Degrees per second.
  float motorSpeed() const { return motorSpeed_; }
  void setMotorSpeed(float degreesPerSecond) { assign(motorSpeed_, degreesPerSecond); }
  /// Newton metres.
  float maxMotorTorque() const { return maxMotorTorque_; }
  void setMaxMotorTorque(float torque) { assign(maxMotorTorque_, torque); }

  static void describe(TypeBuilder<HingeJoint>& t);

  /// The current joint angle in degrees (0 when there is no constraint).
  float jointAngle() const;

 protected:
  b2Joint* createJoint(b2World& world, const Frame& frame) override;
  bool typeFieldsChanged() const override;
  void rememberTypeFields() override;

 private:
  bool useLimits_ = false;
  float lowerAngle_ = 0.0f;
  float upperAngle_ = 0.0f;
  bool useMotor_ = false;
  float motorSpeed_ = 0.0f;
  float maxMotorTorque_ = 0.0f;
  bool builtLimits_ = false, builtMotor_ = false;
  float builtLower_ = 0, builtUpper_ = 0, builtSpeed_ = 0, builtTorque_ = 0;
};

}  // namespace engine
