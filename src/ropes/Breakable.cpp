/*
 * Tests a rope link on physics steps against the link its joint holds, and breaks it when the
 * angle or distance passes its limit. Enabling resets the state and starts the grace time; the
 * neighbour is looked up at the first test after that and then kept. Break is also exposed as an
 * operation, so it makes its own checks before it detaches the link, plays effect and sound, and
 * splits the rope. The links share one sound source.
 */
#include "ropes/Breakable.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "ropes/LinkCut.h"

namespace game {

using engine::SceneObject;

namespace {

// A new link does not break before this many seconds: the rope settles first.
constexpr double kGrace = 1.0;

float angleBetweenDegrees(engine::Vec2 a, engine::Vec2 b) {
  // Both vectors are taken as unit length, so their dot product is the cosine. Rounding can push
  // it just past 1, where acos gives NaN and the test against the limit would fail; hence the
  // clamp.
  const float cosine = std::clamp(a.x * b.x + a.y * b.y, -1.0f, 1.0f);
  return std::acos(cosine) * 180.0f / 3.14159265358979f;
}

}  // namespace

engine::Ref<engine::AudioSource> Breakable::audioSrc;

void Breakable::describe(engine::TypeBuilder<Breakable>& t) {
  t.field("breakAngle", &Breakable::breakAngle, engine::positive(), engine::atMost(180.0))
      .field("breakDistance", &Breakable::breakDistance, engine::positive(),
             engine::atMost(engine::kMaxSize))
      .field("newMatPerChunk", &Breakable::newMatPerChunk)
      .field("limitBreakCount", &Breakable::limitBreakCount)
      .field("maxBreakCount", &Breakable::maxBreakCount, engine::atLeast(1))
      .field("chainBreakSound", &Breakable::chainBreakSound)
      .field("breakFX", &Breakable::breakFX)
      .field("breakCount", &Breakable::breakCount, engine::nonNegative())
      .op("Break", &Breakable::Break);
}

LIANA_COMPONENT(Breakable)

void Breakable::onCreate() {
  if (audioSrc) return;
  const engine::Camera* camera = scene().mainCamera();
  SceneObject& player = scene().createObject("Break Sound Player");
  if (camera != nullptr) player.setPosition(camera->object().position());
  auto& source = player.addComponent<engine::AudioSource>();
  source.playOnAwake = false;
  audioSrc = &source;
}

void Breakable::onEnable() {
  breakCount = 0;
  broken_ = jointGot_ = false;
  if (!joint_) joint_ = getComponent<engine::HingeJoint>();
  // Without a limit the count never grows, so it never reaches the allowance.
  if (!limitBreakCount) maxBreakCount = breakCount + 1;
  time_ = scene().time().time;
}

void Breakable::GetConnectedObject() {
  const engine::HingeJoint* joint = joint_.get();
  const engine::RigidBody* body = joint != nullptr ? joint->connectedBody() : nullptr;
  connectedObject_ = body != nullptr ? &body->object() : nullptr;
  connectedJoint_ = body != nullptr ? body->object().getComponent<engine::HingeJoint>() : nullptr;
  jointGot_ = true;
}

bool Breakable::bentTooFar() const {
  const SceneObject* next = connectedObject_.get();
  // A next body without a hinge of its own has no angle limit; only the distance test applies to
  // it.
  if (!connectedJoint_ || next == nullptr) return false;
  return angleBetweenDegrees(object().up(), next->up()) > breakAngle;
}

bool Breakable::stretchedTooFar() const {
  const SceneObject* next = connectedObject_.get();
  if (next == nullptr) return false;
  const engine::Vec3 d = object().position() - next->position();
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) > breakDistance;
}

void Breakable::onPhysicsStep() {
  // A link enabled at 12.0 is first tested on a step later than 13.0.
  if (!(scene().time().time > time_ + kGrace) || breakCount >= maxBreakCount || broken_) return;
  const engine::HingeJoint* joint = joint_.get();
  // A link whose joint is already off (cut by other means) is not tested again: it only stops.
  if (joint != nullptr && joint->enabled() && joint->connectedBody() != nullptr) {
    if (!jointGot_) GetConnectedObject();
    // A link bent and stretched at once breaks once: the first break has already taken it out
    // of its rope.
    if (bentTooFar() || stretchedTooFar()) Break();
  }
  const engine::HingeJoint* own = joint_.get();
  // The joint can go off without Break. Once the neighbour has been looked up, that marks the link
  // broken and ends the tests; a missing joint does so at once.
  if (own == nullptr || (jointGot_ && !own->enabled())) broken_ = true;
}

void Breakable::Break() {
  if (broken_) return;
  SceneObject& link = object();
  engine::HingeJoint* joint = joint_.get();
  // The layout is checked before anything changes. A refused link is still marked broken, or the
  // same refusal would come back on each step.
  if (joint != nullptr && !linkCutAllowed(link)) {
    broken_ = true;
    return;
  }
  // The count is raised on this link and its siblings, so each can compare its own number with the
  // allowance: with maxBreakCount 3, a link whose count reaches 3 is no longer tested.
  if (limitBreakCount && link.parent() != nullptr) {
    for (SceneObject* sibling : link.parent()->children())
      if (auto* b = sibling->getComponent<Breakable>()) ++b->breakCount;
  }
  // A link without a joint still gets its effect and sound, but is neither detached nor split.
  if (joint != nullptr) detachLink(link, *joint);
  playLinkEffect(link, breakFX);
  // A sound still playing is left to finish, so links breaking close together do not restart it.
  if (engine::AudioSource* audio = audioSrc.get(); audio != nullptr && !audio->isPlaying()) {
    audio->setEnabled(true);
    audio->setClip(chainBreakSound);
    audio->play();
  }
  broken_ = true;
  if (joint != nullptr) splitRopeAt(link, newMatPerChunk);
}

}  // namespace game
