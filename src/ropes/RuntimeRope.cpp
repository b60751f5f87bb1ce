/*
 * Turns the component's settings into timed rope builds, each run as a sequence on this component.
 * A request from a key, the start option or the "Create" op goes through CreateRequested, which
 * picks the pairs of points and hands them to Create one at a time through the shared fields
 * pointA and pointB. Create checks the pair, prepares the end objects and gives a new holder to
 * rope_, whose pool onStart has set up from the template.
 */
#include "ropes/RuntimeRope.h"

#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/DistanceJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Renderer.h"

namespace game {

using engine::Key;
using engine::SceneObject;

namespace {

constexpr int kPoolSize = 50;

}  // namespace

void RuntimeRope::describe(engine::TypeBuilder<RuntimeRope>& t) {
  t.field("chainObject", &RuntimeRope::chainObject)
      .field("pointsHolder", &RuntimeRope::pointsHolder)
      .field("connectEndPoints", &RuntimeRope::connectEndPoints)
      .field("pointA", &RuntimeRope::pointA)
      .field("pointB", &RuntimeRope::pointB)
      .field("lockFirstChain", &RuntimeRope::lockFirstChain)
      .field("lockLastChain", &RuntimeRope::lockLastChain)
      .field("connectToA", &RuntimeRope::connectToA)
      .field("connectToB", &RuntimeRope::connectToB)
      .field("hideEndChains", &RuntimeRope::hideEndChains)
      .field("ropeLength", &RuntimeRope::ropeLength)
      .field("useLineRenderer", &RuntimeRope::useLineRenderer)
      .field("ropeMat", &RuntimeRope::ropeMat)
      .field("delay", &RuntimeRope::delay, engine::nonNegative())
      .field("ropeWidth", &RuntimeRope::ropeWidth)
      .field("followCamera", &RuntimeRope::followCamera)
      .field("leavesEffect", &RuntimeRope::leavesEffect)
      .field("createOnStart", &RuntimeRope::createOnStart)
      .op("Create", &RuntimeRope::CreateRequested)
      .op("Remove", &RuntimeRope::RemoveRequested);
}

LIANA_COMPONENT(RuntimeRope)

void RuntimeRope::onStart() {
  if (!chainObject) {
    scene().log().warning("Chain Object Isn't Assigned");
  } else {
    // The result is ignored: this call only logs early warnings, and Create tests the template
    // again before each rope.
    templateReady(true);
    // Switched off before Initialize, so the pool is prepared from a template whose hinge is
    // disabled.
    if (auto* hinge = chainObject->getComponent<engine::HingeJoint>()) hinge->setEnabled(false);
    rope_.Initialize(*chainObject, kPoolSize);
  }
  if (ropeLength < 1) ropeLength = 1;
  if (createOnStart) CreateRequested();
}

void RuntimeRope::onFrame() {
  const engine::Input& input = scene().input();
  if (input.keyDown(Key::C)) CreateRequested();
  if (input.keyDown(Key::R)) RemoveRequested();
}

// Warns about a template that cannot make links: without a collider, without a hinge joint.
bool RuntimeRope::templateReady(bool warn) {
  // Callers must have checked chainObject, which is dereferenced here untested. Both warnings can
  // appear in one call.
  engine::Log& log = scene().log();
  const bool collider = chainObject->getComponent<engine::Collider>() != nullptr;
  const bool hinge = chainObject->getComponent<engine::HingeJoint>() != nullptr;
  if (warn && !collider) log.warning("Chain Object Has No Collider");
  if (warn && !hinge) log.warning("Chain Object Has No Hinge Joint");
  return collider && hinge;
}

void RuntimeRope::CreateRequested() {
  engine::Log& log = scene().log();
  if (!pointA && !pointsHolder) {
    log.warning("PointA Isn't Assigned");
    return;
  }
  if (!pointB && !pointsHolder) {
    log.warning("PointB Isn't Assigned");
    return;
  }
  if (!chainObject) {
    log.warning("Chain Object Isn't Assigned");
    return;
  }
  if (pointA && pointB && pointA == pointB) {
    log.warning("Same Object Is Assigned For Both PointA and PointB");
    return;
  }
  if (!pointsHolder) {
    Create();
    return;
  }
  // Listed afresh on each request, so points added or destroyed since the last one are taken into
  // account.
  pointsHolderArray_.clear();
  for (SceneObject* child : pointsHolder->children())
    if (child->isAlive()) pointsHolderArray_.emplace_back(child);
  const std::size_t k = pointsHolderArray_.size();
  // Written as i + 1 < k because k is unsigned: with no points, k - 1 would wrap to a huge number.
  // Four points give the pairs 0-1, 1-2 and 2-3, and the closing rope below adds 3-0. A pair that
  // Create refuses does not stop the ones after it.
  for (std::size_t i = 0; i + 1 < k; ++i) {
    pointA = pointsHolderArray_[i];
    pointB = pointsHolderArray_[i + 1];
    Create();
  }
  if (connectEndPoints && k > 0) {
    pointA = pointsHolderArray_[k - 1];
    pointB = pointsHolderArray_[0];
    Create();
  }
}

void RuntimeRope::RemoveRequested() {
  rope_.Remove();
}

void RuntimeRope::Create() {
  engine::Log& log = scene().log();
  // Create is public and can be called without CreateRequested, so it repeats the checks on its
  // references.
  if (!chainObject) {
    log.warning("Chain Object Isn't Assigned");
    return;
  }
  if (!templateReady(true)) return;
  if (!pointA || !pointB) {
    log.warning(!pointA ? "PointA Isn't Assigned" : "PointB Isn't Assigned");
    return;
  }
  // Checked before anything is touched, so a request that fails changes nothing.
  const float s = Rope2D::spacing(*chainObject);
  const float d = engine::Vec3::distance(pointA->position(), pointB->position());
  // The span must hold at least two whole spacings: with s = 0.5, a distance of 0.9 gives 1 and is
  // refused, while 1.0 gives 2 and passes. Testing s first keeps a zero spacing out of the
  // division.
  if (!(s > 0.0f) || std::trunc(d / s) < 2.0f) {
    log.warning("Distance from " + pointA->name() + " (PointA) to " + pointB->name() +
                " (PointB) is very small, increase distance");
    return;
  }
  // The derived width is stored in the field, so later ropes reuse it even if the template
  // changes.
  if (ropeWidth <= 0.0f) ropeWidth = 2.0f * Rope2D::halfWidth(*chainObject);
  // This engine has one physics world, so an end object carries no collider of another one.
  if (connectToA) prepareEnd(*pointA);
  if (connectToB) prepareEnd(*pointB);
  // Each rope gets a holder of its own; after a ring, chainsHolder_ refers to that of the last
  // rope started.
  SceneObject& holder = scene().createObject("Chains Holder");
  chainsHolder_ = holder;
  rope_.lineSettings = {followCamera, leavesEffect};
  startSequence(rope_.CreateRopeWithDelay(holder, *chainObject, *pointA, *pointB, lockFirstChain,
                                          lockLastChain, connectToA, connectToB, hideEndChains,
                                          useLineRenderer, ropeMat, ropeWidth, ropeLength, delay));
}

// The end holds its link with a distance joint of its own; a second rope from the same end gets
// a joint of its own too. An end without a physics body gets a kinematic one, which the joint
// needs to hold anything.
void RuntimeRope::prepareEnd(SceneObject& end) {
  const auto joints = end.getComponents<engine::DistanceJoint>();
  // A first joint that is still unconnected is left for the new rope, and the end's body then
  // stays as it is.
  if (!joints.empty() && joints.front()->connectedBody() == nullptr) return;
  scene().build([&] {
    if (end.getComponent<engine::RigidBody>() == nullptr)
      end.addComponent<engine::RigidBody>().setBodyType(engine::BodyType::Kinematic);
    end.addComponent<engine::DistanceJoint>();
  });
  // This also turns a dynamic body the end already had into a kinematic one, and nothing here
  // turns it back.
  if (auto* body = end.getComponent<engine::RigidBody>()) body->setKinematic(true);
}

}  // namespace game
