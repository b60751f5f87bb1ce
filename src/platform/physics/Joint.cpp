#include "platform/physics/Joint.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/physics/PhysicsInternals.h"
#include "platform/physics/RigidBody.h"

namespace engine {

LIANA_COMPONENT(Joint)

Joint::Joint() = default;

Joint::~Joint() {
  if (state_) state_->phys->removeJoint(*this);
}

void Joint::onEnable() {
  if (state_) return;
  Physics::Impl& p = scene().physics().impl();
  state_ = p.takeJointState();
  state_->phys = &p;
  state_->index = static_cast<int>(p.joints.size());
  p.joints.push_back(this);
  if (breakForce_ > 0.0f) ++p.breakableJoints;
  broken_ = false;
  p.syncJoint(*this);                      // made at once when both bodies are there
  if (state_->dirty) p.queueJoint(*this);  // or as soon as they are
}

void Joint::onDisable() {
  if (state_) state_->phys->removeJoint(*this);
}

void Joint::onDestroy() {
  if (state_) state_->phys->removeJoint(*this);
}

RigidBody* Joint::connectedBody() const {
  return connectedBody_.get();
}

void Joint::setConnectedBody(RigidBody* body) {
  connectedBody_.reset(body);
  changed_ = true;
  if (!state_) return;
  state_->phys->syncJoint(*this);
  if (state_->dirty) state_->phys->queueJoint(*this);
}

void Joint::setAnchor(Vec2 anchor) {
  if (acceptField(*this, "anchor", anchor)) assign(anchor_, anchor);
}

void Joint::setConnectedAnchor(Vec2 anchor) {
  if (!acceptField(*this, "connectedAnchor", anchor)) return;
  if (autoConfigureConnectedAnchor_) {
    connectedAnchor_ = anchor;  // measured anew when the joint is made: no remake for it
    return;
  }
  assign(connectedAnchor_, anchor);
}

void Joint::setBreakForce(float force) {
  if (!acceptField(*this, "breakForce", force)) return;
  if (state_) {
    state_->phys->breakableJoints += (force > 0.0f ? 1 : 0) - (breakForce_ > 0.0f ? 1 : 0);
  }
  breakForce_ = force;
}

void Joint::requestSync() {
  changed_ = true;
  if (state_) state_->phys->queueJoint(*this);
}

const b2Joint* Joint::constraint() const {
  return state_ ? state_->joint : nullptr;
}

bool Joint::isConstraintActive() const {
  return state_ && state_->joint != nullptr;
}

Vec2 Joint::reactionForce() const {
  if (!isConstraintActive()) return {};
  const float dt = scene().settings().fixedStep;
  return fromB2(state_->joint->GetReactionForce(dt > 0.0f ? 1.0f / dt : 0.0f));
}

Vec2 Joint::worldAnchor() const {
  if (isConstraintActive()) return fromB2(state_->joint->GetAnchorB());
  return object().transformPoint(Vec3(anchor_)).xy();
}

Vec2 Joint::connectedWorldAnchor() const {
  if (isConstraintActive()) return fromB2(state_->joint->GetAnchorA());
  const RigidBody* cb = connectedBody_.get();
  return cb != nullptr ? cb->object().transformPoint(Vec3(connectedAnchor_)).xy()
                       : connectedAnchor_;
}

// ---- Impl: joints ----

b2Joint* Physics::Impl::constraintOf(const Joint& j) {
  return j.state_ ? j.state_->joint : nullptr;
}

void Physics::Impl::syncJoint(Joint& j) {
  detail::JointState& s = *j.state_;
  // Made again only when a setter noted a change, or when it waits to be made (new, its body
  // gone, no body on its object yet). A connected body that dies takes the Box2D joint with it
  // (SayGoodbye), which marks it waiting.
  if (!s.dirty && !j.changed_) return;
  destroyJoint(j);
  s.dirty = false;
  j.changed_ = false;

  RigidBody* own = j.object().getComponent<RigidBody>();
  if (own == nullptr) {
    if (!s.warned) {
      s.warned = true;
      logWarning(std::string(j.typeName()) + " on '" + j.object().name() +
                 "' has no RigidBody on its object: it holds nothing");
    }
    s.dirty = true;  // try again once a body is there
    return;
  }
  RigidBody* other = j.connectedBody_.get();
  if (other == nullptr && j.connectedBody_.lifetimeUnchecked() != nullptr) return;  // target gone
  if (other == own) return;
  b2Body* a = own->ensureBody();
  b2Body* b = other != nullptr ? other->ensureBody() : ground;
  // A joint made between steps (added or rewired at run time) reads the bodies' poses: those
  // that code moved since the last step reach Box2D first, so the anchors match the objects.
  syncBody(*own);
  if (other != nullptr) syncBody(*other);
  const Vec2 worldAnchor = j.object().transformPoint(Vec3(j.anchor_)).xy();
  if (j.autoConfigureConnectedAnchor_) {
    j.connectedAnchor_ = other != nullptr
                             ? other->object().inverseTransformPoint(Vec3(worldAnchor)).xy()
                             : worldAnchor;
  }
  const Vec2 connectedWorld = other != nullptr
                                  ? other->object().transformPoint(Vec3(j.connectedAnchor_)).xy()
                                  : j.connectedAnchor_;
  s.joint = j.createJoint(world, {a, b, worldAnchor, connectedWorld});
  s.joint->GetUserData().pointer = reinterpret_cast<std::uintptr_t>(&j);
  a->SetAwake(true);
  b->SetAwake(true);
}

void Physics::Impl::destroyJoint(Joint& j) {
  detail::JointState& s = *j.state_;
  if (s.joint == nullptr) return;
  if (tearingDown) {  // goes with the world
    s.joint = nullptr;
    return;
  }
  s.joint->GetBodyA()->SetAwake(true);
  s.joint->GetBodyB()->SetAwake(true);
  world.DestroyJoint(s.joint);
  s.joint = nullptr;
}

void Physics::Impl::removeJoint(Joint& j) {
  destroyJoint(j);
  if (j.breakForce_ > 0.0f) --breakableJoints;
  if (j.state_->queued) {
    std::erase(jointsToSync, &j);
    std::replace(jointsSyncing.begin(), jointsSyncing.end(), &j, static_cast<Joint*>(nullptr));
  }
  const auto i = static_cast<std::size_t>(j.state_->index);
  Joint* last = joints.back();
  joints[i] = last;
  last->state_->index = static_cast<int>(i);
  joints.pop_back();
  spareJointStates.push_back(std::move(j.state_));
}

std::unique_ptr<detail::JointState> Physics::Impl::takeJointState() {
  if (spareJointStates.empty()) return std::make_unique<detail::JointState>();
  std::unique_ptr<detail::JointState> s = std::move(spareJointStates.back());
  spareJointStates.pop_back();
  *s = detail::JointState{};
  return s;
}

}  // namespace engine
