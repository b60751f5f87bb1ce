#pragma once

// Keeps the two joint points at `distance` (a rigid rod), or, with maxDistanceOnly, at most that
// far apart (a rope).

#include "platform/physics/Joint.h"

namespace engine {

class DistanceJoint : public Joint {
 public:
  /// The connected anchor stays where it is set (the connected object's origin by default).
  DistanceJoint() { setAutoConfigureConnectedAnchor(false); }

  /// At least 0, at most kMaxCoordinate; refused otherwise (one error line, the last valid value
  /// stays).
  float distance() const { return distance_; }
  void setDistance(float distance);
  /// Measures `distance` between the joint points when the joint is made (and writes it here);
  /// a `distance` set meanwhile is not used.
  bool autoConfigureDistance() const { return autoConfigureDistance_; }
  void setAutoConfigureDistance(bool on) { assign(autoConfigureDistance_, on); }
  bool maxDistanceOnly() const { return maxDistanceOnly_; }
  void setMaxDistanceOnly(bool on) { assign(maxDistanceOnly_, on); }

  static void describe(TypeBuilder<DistanceJoint>& t);

  /// The current distance between the two joint points.
  float currentDistance() const;

 protected:
  b2Joint* createJoint(b2World& world, const Frame& frame) override;

 private:
  float distance_ = 1.0f;
  bool autoConfigureDistance_ = true;
  bool maxDistanceOnly_ = false;
};

}  // namespace engine
