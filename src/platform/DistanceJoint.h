#pragma once

// Keeps the two joint points at `distance` (a rigid rod), or, with maxDistanceOnly, at most that
// far apart (a rope).

#include "platform/Joint.h"

namespace engine {

class DistanceJoint : public Joint {
 public:
  /// The connected anchor stays where it is set (the connected object's origin by default).
  DistanceJoint() { autoConfigureConnectedAnchor = false; }

  float distance = 1.0f;
  /// Measures `distance` between the joint points when the joint is made (and writes it here);
  /// a `distance` written meanwhile is not used.
  bool autoConfigureDistance = true;
  bool maxDistanceOnly = false;

  static void describe(TypeBuilder<DistanceJoint>& t);

  /// The current distance between the two joint points.
  float currentDistance() const;

 protected:
  b2Joint* createJoint(b2World& world, const Frame& frame) override;
  bool typeFieldsChanged() const override;
  void rememberTypeFields() override;

 private:
  float builtDistance_ = 0.0f;
  bool builtAutoDistance_ = true, builtMaxOnly_ = false;
};

}  // namespace engine
