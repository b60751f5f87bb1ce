#pragma once

#include <algorithm>

#include "platform/core/Math.h"

namespace game {

/// Scripted movement toward an end point, shared by every carrier and mover of the game. Each
/// update blends from where the object stands now toward the end:
///   position = current + (end - current) * f,  f = (now - start) * speed / length, in [0, 1],
/// where length is the distance measured when the journey began. Because the blend starts from
/// the current position every time, the motion eases in toward the end rather than moving at a
/// constant pace; f reaches 1 after length / speed seconds and then lands exactly on the end.
/// Each user states its own end test on the coordinate it watches (most allow 0.1 of slack).
struct Journey {
  engine::Vec3 end;
  double startTime = 0.0;
  float speed = 1.0f;
  float length = 0.0f;

  /// A journey from `from` to `to` at `speed`, begun at scaled time `now`.
  static Journey begin(engine::Vec3 from, engine::Vec3 to, float speed, double now) {
    return {to, now, speed, engine::Vec3::distance(from, to)};
  }

  /// The blend factor at scaled time `now`, limited to [0, 1]; 1 for a journey of no length.
  float fraction(double now) const {
    if (!(length > 0.0f)) return 1.0f;
    return std::clamp(static_cast<float>((now - startTime) * speed / length), 0.0f, 1.0f);
  }

  /// The next position of an object standing at `current`.
  engine::Vec3 step(engine::Vec3 current, double now) const {
    const float f = fraction(now);
    return current + (end - current) * f;
  }
};

}  // namespace game
