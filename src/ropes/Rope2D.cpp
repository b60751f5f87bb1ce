/*
 * Builds a rope link by link from end A to end B and takes it apart again. Both build forms gather
 * their arguments into one Build and repeat placeLink until it marks the rope connected; one does
 * so in a single loop, the other pauses between links. placeLink positions a link, joins the
 * previous link to it and estimates anew how many are left, so each step relies on what the step
 * before stored in Build. Remove works on the holder that the latest build put in objHolder, and
 * gives back to the pool only inner links that the special steps at the two ends did not alter.
 */
#include "ropes/Rope2D.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/DistanceJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Renderer.h"
#include "ropes/UseLineRenderer.h"

namespace game {

using engine::DistanceJoint;
using engine::HingeJoint;
using engine::Ref;
using engine::RigidBody;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// Just under the two half-widths of a whole link, so neighbours one unit apart overlap slightly: a
// link 1.0 wide has a spacing unit of 0.95.
constexpr float kSpacingFactor = 1.9f;
constexpr float kEndJointDistance = 0.01f;
// Far more links than any scene holds; keeps the estimate finite for absurd inputs.
constexpr double kMaxEstimate = 1e6;

void makeTrigger(SceneObject& link) {
  if (auto* c = link.getComponent<engine::Collider>()) c->setTrigger(true);
}

void showRenderer(SceneObject& link, bool on) {
  if (auto* r = link.getComponent<engine::Renderer>()) r->setEnabled(on);
}

void setKinematic(SceneObject& o, bool kinematic) {
  if (auto* rb = o.getComponent<RigidBody>()) rb->setKinematic(kinematic);
}

Vec2 localPoint(const SceneObject& o, Vec3 world) {
  return o.inverseTransformPoint(world).xy();
}

// The end object holds link `body` by a distance joint of length 0.01; the end itself is moved
// only by code from then on.
void tieEnd(SceneObject& end, DistanceJoint& joint, RigidBody* body) {
  joint.setAutoConfigureDistance(false);
  joint.setDistance(kEndJointDistance);
  joint.setConnectedBody(body);
  setKinematic(end, true);
}

}  // namespace

/// One rope being built: its arguments and how far it got.
struct Rope2D::Build {
  Ref<SceneObject> holder, chainObject, pointA, pointB;
  bool lockFirstChain = false, lockLastChain = false, connectToA = true, connectToB = true;
  bool hideEndObjects = true, useLineRenderer = false;
  engine::MaterialAsset ropeMat;
  float ropeWidth = 0.0f;
  int ropeLength = 1;
  bool timed = false;

  float e = 0.0f;  // half-width of a link
  float s = 0.0f;  // spacing unit
  // Links still to place, estimated from the last placed link. placeLink divides by it, and a
  // value below 1 ends the rope before it can be used as a divisor.
  int remainChainCount = 0;
  // Links placed so far, which is also the number of the last one.
  int chainIndex = 0;
  bool connected = false;
  Ref<SceneObject> tempChain;
  Ref<UseLineRenderer> useLinerend;
  bool lineLost = false;

  // trunc(distance(P, B) / s) x ropeLength
  int estimate(Vec3 from) const {
    // A template without a renderer or with zero width gives s = 0; the estimate of 0 then ends
    // the rope at link 1 instead of dividing by zero. The negated test catches NaN as well.
    if (!(s > 0.0f)) return 0;
    // The cut to a whole number comes before the factor, so with a positive ropeLength the result
    // falls below 1 exactly when B is nearer than s. For distance 10 and s 0.95, 10.53 becomes 10;
    // a ropeLength of 2 makes that 20 and halves the step.
    const double n = std::trunc(static_cast<double>(Vec3::distance(from, pointB->position())) / s);
    return static_cast<int>(std::clamp(n * ropeLength, -kMaxEstimate, kMaxEstimate));
  }
};

float Rope2D::halfWidth(const SceneObject& chainObject) {
  const auto* r = chainObject.getComponent<engine::Renderer>();
  return r != nullptr ? r->bounds().size().x * 0.5f : 0.0f;
}

float Rope2D::spacing(const SceneObject& chainObject) {
  return kSpacingFactor * halfWidth(chainObject);
}

DistanceJoint* Rope2D::lastFreeDistanceJoint(const SceneObject& end) {
  DistanceJoint* found = nullptr;
  for (DistanceJoint* j : end.getComponentsInChildren<DistanceJoint>())
    if (j->connectedBody() == nullptr) found = j;
  return found;
}

void Rope2D::Initialize(SceneObject& chainObject, int count) {
  engine::Scene& scene = chainObject.scene();
  SceneObject* holder = scene.find("Available Chains Holder");
  if (holder == nullptr) holder = &scene.createObject("Available Chains Holder");
  availableChainsHolder = holder;
  ropePool = std::make_unique<PoolingSystem>(chainObject, count, "availableChain", holder);
}

SceneObject* Rope2D::takeLink(SceneObject& chainObject) {
  if (ropePool) return ropePool->Create();
  SceneObject& copy = chainObject.scene().instantiate(chainObject, {}, 0.0f);
  copy.setActive(true);
  return &copy;
}

// ---- one link ----

SceneObject* Rope2D::placeLink(Build& b) {
  // The template can be destroyed during a timed build; the pool may still have a free copy then.
  SceneObject* link =
      b.chainObject ? takeLink(*b.chainObject) : (ropePool ? ropePool->Create() : nullptr);
  if (link == nullptr) return nullptr;
  // Set both ways, because a pooled link may come from a rope that was drawn the other way.
  showRenderer(*link, !b.useLineRenderer);
  const int k = b.chainIndex + 1;
  SceneObject* previous = b.tempChain.get();
  if (previous == nullptr) {
    placeFirst(b, *link);
  } else {
    const Vec3 p = previous->position();
    // One equal share of the way left to B. With A at 0, B at 10, s 0.95 and ropeLength 1, the
    // estimate is 10 and link 2 lands at 1; from there 9 / 0.95 gives 9 and link 3 lands at 2,
    // until link 11 reaches 10.
    link->setPosition(p + (b.pointB->position() - p) / static_cast<float>(b.remainChainCount));
    link->setName("chain " + std::to_string(k));
  }
  link->setRotation(engine::lookRotationAboutZ(b.pointA->position() - b.pointB->position()));
  if (b.timed && b.useLineRenderer) {
    if (!b.useLinerend) {
      b.lineLost = true;
      return link;
    }
    b.useLinerend->AddChain(*link);
  }
  // Has to run before chainIndex is raised, since it recognises link 2 by chainIndex + 1, and
  // before placeLast, which replaces anchors set here.
  if (previous != nullptr) connectPrevious(b, *previous, *link);
  b.chainIndex = k;
  b.remainChainCount = b.estimate(link->position());
  if (b.remainChainCount < 1) {
    placeLast(b, previous, *link);
    b.connected = true;
  }
  b.tempChain = link;
  return link;
}

void Rope2D::placeFirst(Build& b, SceneObject& link) {
  link.setPosition(b.pointA->position());
  link.setName("chain 1");
  makeTrigger(link);
  if (b.hideEndObjects) showRenderer(link, false);
  // Without a tie to A, lockFirstChain alone decides whether link 1 is fixed in place or moves
  // with the physics.
  if (!b.connectToA) {
    setKinematic(link, b.lockFirstChain);
    return;
  }
  if (DistanceJoint* j = lastFreeDistanceJoint(*b.pointA))
    tieEnd(*b.pointA, *j, link.getComponent<RigidBody>());
}

// The previous link's hinge joint takes the new link, half a link width from the previous one.
void Rope2D::connectPrevious(Build& b, SceneObject& previous, SceneObject& link) {
  const Vec3 p = previous.position();
  Vec3 d = link.position() - p;
  const float length = d.length();
  // Two links at the same spot have no direction; the zero vector then puts the joint on the
  // previous link itself.
  d = length > 0.0f ? d / length : Vec3{};
  const Vec3 joint = p + d * b.e;
  if (auto* hinge = previous.getComponent<HingeJoint>()) {
    // Both anchors are one world point, each expressed in its own link's space: links at 0 and 1
    // with e = 0.5 meet at 0.5.
    hinge->setAnchor(localPoint(previous, joint));
    hinge->setConnectedAnchor(localPoint(link, joint));
    hinge->setConnectedBody(link.getComponent<RigidBody>());
    // Remove switches off the hinges of the links it pools, so a reused link needs its hinge
    // turned on again.
    hinge->setEnabled(true);
  }
  if (b.chainIndex + 1 != 2) return;

  // Link 2 also hangs on link 1 by a hinge of its own; link 1 keeps none.
  HingeJoint* first = previous.getComponent<HingeJoint>();
  HingeJoint* back = nullptr;
  link.scene().build([&] {
    back = &link.addComponent<HingeJoint>();
    if (!b.connectToA) {
      if (first != nullptr) {
        // Negation gives the same joint seen from link 2. For unscaled, equally turned links 1
        // apart with e = 0.5, the first hinge has anchors 0.5 and -0.5 along the rope, so this one
        // gets -0.5 and 0.5.
        back->setAnchor(-first->anchor());
        back->setConnectedAnchor(-first->connectedAnchor());
      }
    } else {
      // Here the pivot is link 1's own position, not the midpoint between the links.
      back->setAnchor(localPoint(link, p));
    }
    back->setConnectedBody(previous.getComponent<RigidBody>());
  });
  // Comes last because the mirrored anchors above are read from this joint.
  if (first != nullptr) previous.removeComponent(*first);
}

void Rope2D::placeLast(Build& b, SceneObject* previous, SceneObject& link) {
  if (previous != nullptr) {
    if (auto* hinge = previous->getComponent<HingeJoint>()) {
      hinge->setUseLimits(false);
      if (b.connectToB) {
        // Moves the joint from the midpoint onto link N's own position, the point that B holds.
        hinge->setConnectedAnchor({0.0f, 0.0f});
        hinge->setAnchor(localPoint(*previous, link.position()));
      }
    }
  }
  makeTrigger(link);
  if (b.hideEndObjects) showRenderer(link, false);
  if (!b.connectToB && b.lockLastChain) setKinematic(link, true);
  if (b.connectToB) {
    DistanceJoint* j = lastFreeDistanceJoint(*b.pointB);
    // Only the timed build makes a joint when B has no free one; otherwise link N stays untied.
    if (j == nullptr && b.timed) {
      SceneObject& end = *b.pointB;
      end.scene().build([&] { j = &end.addComponent<DistanceJoint>(); });
    }
    if (j != nullptr) tieEnd(*b.pointB, *j, link.getComponent<RigidBody>());
  }
  // No link follows link N, so its hinge would have nothing to hold.
  if (auto* own = link.getComponent<HingeJoint>()) link.removeComponent(*own);
}

// ---- the two forms ----

Rope2D::Build Rope2D::makeBuild(SceneObject& holder, SceneObject& chainObject, SceneObject& pointA,
                                SceneObject& pointB, bool lockFirstChain, bool lockLastChain,
                                bool connectToA, bool connectToB, bool hideEndObjects,
                                bool useLineRenderer, engine::MaterialAsset ropeMat,
                                float ropeWidth, int ropeLength, bool timed) {
  Build b;
  b.holder = holder;
  b.chainObject = chainObject;
  b.pointA = pointA;
  b.pointB = pointB;
  b.lockFirstChain = lockFirstChain;
  b.lockLastChain = lockLastChain;
  b.connectToA = connectToA;
  b.connectToB = connectToB;
  b.hideEndObjects = hideEndObjects;
  b.useLineRenderer = useLineRenderer;
  b.ropeMat = std::move(ropeMat);
  b.ropeWidth = ropeWidth;
  b.ropeLength = ropeLength;
  b.timed = timed;
  b.e = halfWidth(chainObject);
  b.s = kSpacingFactor * b.e;
  b.remainChainCount = b.estimate(pointA.position());
  return b;
}

UseLineRenderer& Rope2D::addLine(SceneObject& holder, const Build& b) const {
  UseLineRenderer* line = nullptr;
  holder.scene().build([&] {
    line = &holder.addComponent<UseLineRenderer>();
    line->ropeMaterial = b.ropeMat;
    line->width = b.ropeWidth;
    line->followCamera = lineSettings.followCamera;
    line->leavesEffect = lineSettings.leavesEffect;
    line->useLeaves = static_cast<bool>(lineSettings.leavesEffect);
  });
  return *line;
}

void Rope2D::CreateRope(SceneObject& objectsHolder, SceneObject& chainObject, SceneObject& pointA,
                        SceneObject& pointB, bool lockFirstChain, bool lockLastChain,
                        bool connectToA, bool connectToB, bool hideEndObjects, bool useLineRenderer,
                        engine::MaterialAsset ropeMat, float ropeWidth, int ropeLength) {
  Build b = makeBuild(objectsHolder, chainObject, pointA, pointB, lockFirstChain, lockLastChain,
                      connectToA, connectToB, hideEndObjects, useLineRenderer, std::move(ropeMat),
                      ropeWidth, ropeLength, false);
  objHolder = objectsHolder;
  while (!b.connected) {
    SceneObject* link = placeLink(b);
    // Stopping here skips placeLast, so the links placed so far stay as a rope without a finished
    // end.
    if (link == nullptr) break;
    link->setParent(&objectsHolder);
  }
  if (useLineRenderer) addLine(objectsHolder, b);
}

engine::Sequence Rope2D::CreateRopeWithDelay(SceneObject& objectsHolder, SceneObject& chainObject,
                                             SceneObject& pointA, SceneObject& pointB,
                                             bool lockFirstChain, bool lockLastChain,
                                             bool connectToA, bool connectToB, bool hideEndObjects,
                                             bool useLineRenderer, engine::MaterialAsset ropeMat,
                                             float ropeWidth, int ropeLength, float delay) {
  // The references are turned into handles here, before the sequence first runs. timedBuild takes
  // the Build by value, so it lives in the coroutine's own frame across the waits.
  return timedBuild(makeBuild(objectsHolder, chainObject, pointA, pointB, lockFirstChain,
                              lockLastChain, connectToA, connectToB, hideEndObjects,
                              useLineRenderer, std::move(ropeMat), ropeWidth, ropeLength, true),
                    delay);
}

engine::Sequence Rope2D::timedBuild(Build b, float delay) {
  objHolder = b.holder;
  if (b.useLineRenderer && b.holder) b.useLinerend = addLine(*b.holder, b);
  while (!b.connected) {
    // A holder or end objects destroyed meanwhile end the build; what is placed stays, and no
    // link is taken from the pool for a rope that is gone.
    if (!b.holder || !b.pointA || !b.pointB) co_return;
    SceneObject* link = placeLink(b);
    if (link == nullptr || b.lineLost || !b.holder) co_return;
    link->setParent(b.holder.get());
    co_await engine::wait(delay);
  }
}

void Rope2D::Remove() {
  SceneObject* holder = objHolder.get();
  if (holder == nullptr) return;
  // Whatever hangs from a link and is not part of the rope (the character holding it) is put
  // back at the root first, so that it is neither pooled nor destroyed with the link.
  for (SceneObject* link : holder->children()) {
    // Counts down because unparenting a child shifts the indices of those after it.
    for (int i = link->childCount() - 1; i >= 0; --i) {
      SceneObject* carried = link->child(i);
      if (!carried->compareTag("rope2D")) carried->setParent(nullptr, true);
    }
  }
  // Collected before any link is moved to the pool, so the indices below stay valid while the
  // hierarchy changes.
  const std::vector<HingeJoint*> joints = holder->getComponentsInChildren<HingeJoint>();
  const int m = static_cast<int>(joints.size());
  // Link 1 and link N have no hinge and link 2 has two, so joint i sits on link i + 1. A rope of
  // 11 links has 10 hinges; i runs from 2 to 7 and links 3 to 8 are pooled. The links near the
  // ends had hinges, colliders or limits changed and are not reused.
  for (int i = 2; i <= m - 3; ++i) {
    joints[static_cast<std::size_t>(i)]->setEnabled(false);
    if (ropePool) ropePool->Remove(joints[static_cast<std::size_t>(i)]->object());
  }
  if (ropePool) {
    std::vector<SceneObject*> rest{holder};
    // The list grows while it is walked, level by level, so it needs an index; push_back could
    // invalidate an iterator.
    for (std::size_t i = 0; i < rest.size(); ++i)
      for (SceneObject* child : rest[i]->children()) rest.push_back(child);
    // Runs after the inner links have moved out from under the holder, so they stay tracked, while
    // the links about to be destroyed can no longer be handed out by Create.
    for (SceneObject* o : rest) ropePool->RemoveFromList(*o);
  }
  holder->scene().destroy(*holder);
}

}  // namespace game
