#include "presentation/Camera2DFollow.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace game {

using engine::Vec3;

namespace {
// The height at which a snap onto the character stops, whatever the scene's band says.
constexpr float kFocusMaxHeight = 8.0f;
// The camera's depth while following normally.
constexpr float kFollowDepth = -10.0f;
}  // namespace

namespace {
// The spring's rate and its decay over one step: the same for every axis the camera damps with
// one smoothing time, so one exponential serves all three.
struct Spring {
  float w;
  float decay;
};

Spring springOf(float smoothTime, float dt) {
  // w = 2 / smoothTime makes smoothTime the usual "time to settle" of a smooth-damp follow.
  const float w = 2.0f / std::max(smoothTime, 0.0001f);
  return {w, std::exp(-w * dt)};
}

float springStep(float current, float target, float& velocity, Spring spring, float dt) {
  // Exact solution of x'' = -w^2 x - 2 w x' (critical damping), x measured from the target.
  const float w = spring.w;
  const float x0 = current - target;
  const float k = (velocity + w * x0) * dt;
  velocity = (velocity - w * k) * spring.decay;
  return target + (x0 + k) * spring.decay;
}
}  // namespace

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  return springStep(current, target, velocity, springOf(smoothTime, dt), dt);
}

void Camera2DFollow::describe(engine::TypeBuilder<Camera2DFollow>& t) {
  t.field("target", &Camera2DFollow::target)
      .field("damping", &Camera2DFollow::damping, engine::nonNegative(),
             engine::atMost(engine::kMaxSeconds))
      .field("lookAheadFactor", &Camera2DFollow::lookAheadFactor, engine::within(engine::kMaxSize))
      .field("lookAheadReturnSpeed", &Camera2DFollow::lookAheadReturnSpeed, engine::nonNegative(),
             engine::atMost(engine::kMaxSize))
      .field("lookAheadMoveThreshold", &Camera2DFollow::lookAheadMoveThreshold,
             engine::nonNegative(), engine::atMost(engine::kMaxSize))
      .field("offset", &Camera2DFollow::offset)
      .field("minPosY", &Camera2DFollow::minPosY, engine::within(engine::kMaxCoordinate))
      .field("maxPosY", &Camera2DFollow::maxPosY, engine::within(engine::kMaxCoordinate))
      .field("onceStopFollow", &Camera2DFollow::onceStopFollow)
      .field("followPlayer", &Camera2DFollow::followPlayer)
      .field("playerOnLimit", &Camera2DFollow::playerOnLimit)
      .op("ForcePlayerFocus", &Camera2DFollow::ForcePlayerFocus);
}

void Camera2DFollow::seedFromTarget() {
  // The reference starts at the target plus the offset but is then updated with the target's own
  // position, so the first frame sees a movement of minus the offset and leads the other way.
  const Vec3 targetPos = target->position();
  m_LastTargetPosition = targetPos + offset;
  m_OffsetZ = (object().position() - targetPos + offset).z;
  object().setParent(nullptr, true);
}

void Camera2DFollow::onStart() {
  if (!target) {
    scene().log().warning("Camera2DFollow on '" + object().name() +
                          "': no target; the camera stays");
    return;
  }
  seedFromTarget();
}

Vec3 Camera2DFollow::aimPoint() const {
  return target->position() + offset + m_LookAheadPos + Vec3(0.0f, 0.0f, m_OffsetZ);
}

void Camera2DFollow::updateLookAhead(float dx, float dt) {
  if (std::fabs(dx) > lookAheadMoveThreshold) {
    m_LookAheadPos = Vec3(lookAheadFactor * (dx > 0.0f ? 1.0f : -1.0f), 0.0f, 0.0f);
    return;
  }
  // Shrink toward zero without passing it.
  const float step = lookAheadReturnSpeed * dt;
  const float x = m_LookAheadPos.x;
  m_LookAheadPos.x = std::fabs(x) <= step ? 0.0f : x - std::copysign(step, x);
}

Vec3 Camera2DFollow::dampedStep(Vec3 from, Vec3 to, float dt) {
  const Spring spring = springOf(damping, dt);
  return Vec3(springStep(from.x, to.x, m_CurrentVelocity.x, spring, dt),
              springStep(from.y, to.y, m_CurrentVelocity.y, spring, dt),
              springStep(from.z, to.z, m_CurrentVelocity.z, spring, dt));
}

void Camera2DFollow::onFrame() {
  if (!target) return;
  const float dt = scene().time().deltaTime;
  const Vec3 targetPos = target->position();
  updateLookAhead(targetPos.x - m_LastTargetPosition.x, dt);

  if (!playerOnLimit) {
    const Vec3 current = object().position();
    if (followPlayer) {
      const Vec3 p = dampedStep(current, aimPoint(), dt);
      object().setPosition(Vec3(p.x, engine::clamp(p.y, minPosY, maxPosY), kFollowDepth));
    } else {
      if (!onceStopFollow) {
        onceStopFollow = true;
        stopFollowCurrY = current.y;
      }
      Vec3 aim = aimPoint();
      aim.y = stopFollowCurrY;
      object().setPosition(dampedStep(current, aim, dt));
    }
  }
  m_LastTargetPosition = targetPos;
}

void Camera2DFollow::ForcePlayerFocus() {
  if (!target) return;
  seedFromTarget();
  Vec3 p = aimPoint();
  if (p.y > kFocusMaxHeight) p.y = kFocusMaxHeight;
  object().setPosition(p);
}

LIANA_COMPONENT(Camera2DFollow)

}  // namespace game
