#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/data/Reflect.h"

namespace game {

/// The main camera's follow: it leads the character horizontally in the direction it last moved,
/// eases toward its aim with a critically damped spring and keeps its height inside the scene's
/// band. `playerOnLimit` holds it still; `followPlayer` false freezes its height.
class Camera2DFollow : public engine::Component {
 public:
  /// What the camera follows: the character.
  engine::Ref<engine::SceneObject> target;
  /// Smoothing time of the damped follow, seconds.
  float damping = 0.5f;
  /// Horizontal look-ahead distance, world units.
  float lookAheadFactor = 3.0f;
  /// Speed at which the look-ahead shrinks back to zero while the target rests, units per second.
  float lookAheadReturnSpeed = 0.2f;
  /// Horizontal movement of the target in one frame above which the look-ahead is re-aimed.
  float lookAheadMoveThreshold = 0.05f;
  /// Aim offset from the target; the character's code flips and lowers it.
  engine::Vec3 offset{1.3f, 2.2f, 0.0f};
  /// Height band while following normally.
  float minPosY = 0.0f;
  float maxPosY = 0.0f;
  /// The frozen height has been captured in the height-frozen mode.
  bool onceStopFollow = false;
  /// False selects the height-frozen mode.
  bool followPlayer = true;
  /// True holds the camera still; wins over `followPlayer`.
  bool playerOnLimit = true;

  void onStart() override;
  void onFrame() override;

  /// Snaps the camera onto the target at once (after a checkpoint restore moved the character).
  void ForcePlayerFocus();

  static void describe(engine::TypeBuilder<Camera2DFollow>& t);

 private:
  /// Seeds the movement reference and the depth offset, and frees the camera from any parent.
  void seedFromTarget();
  void updateLookAhead(float dx, float dt);
  engine::Vec3 aimPoint() const;
  engine::Vec3 dampedStep(engine::Vec3 from, engine::Vec3 to, float dt);

  float m_OffsetZ = 0.0f;
  engine::Vec3 m_LastTargetPosition;
  engine::Vec3 m_CurrentVelocity;
  engine::Vec3 m_LookAheadPos;
  float stopFollowCurrY = 0.0f;
};

/// One step of a critically damped spring from `current` toward `target` with smoothing time
/// `smoothTime`, no speed limit; `velocity` carries the spring's speed from step to step.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

}  // namespace game
