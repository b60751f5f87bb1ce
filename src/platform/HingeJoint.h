#pragma once

// A revolute joint: the two bodies turn about one shared point. The joint angle is this body's
// rotation relative to the connected body, 0 when the joint was made; limits apply to it.

#include "platform/Joint.h"

namespace engine {

class HingeJoint : public Joint {
 public:
  bool useLimits = false;
  float lowerAngle = 0.0f;  ///< degrees
  float upperAngle = 0.0f;  ///< degrees
  bool useMotor = false;
  float motorSpeed = 0.0f;      ///< degrees per second
  float maxMotorTorque = 0.0f;  ///< newton metres

  static void describe(TypeBuilder<HingeJoint>& t);

  /// The current joint angle in degrees (0 when there is no constraint).
  float jointAngle() const;

 protected:
  b2Joint* createJoint(b2World& world, const Frame& frame) override;
  bool typeFieldsChanged() const override;
  void rememberTypeFields() override;

 private:
  bool builtLimits_ = false, builtMotor_ = false;
  float builtLower_ = 0, builtUpper_ = 0, builtSpeed_ = 0, builtTorque_ = 0;
};

}  // namespace engine
