// The Box2D world behind Physics: the step (sync, Box2D, write-back, events), the contact filter
// and listener, and the collision switches. Colliders, bodies and joints keep their own parts of
// Impl in Collider.cpp, RigidBody.cpp and Joint.cpp; queries and the debug view are in
// PhysicsQueries.cpp.

#include "platform/physics/Physics.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsInternals.h"
#include "platform/physics/RigidBody.h"

namespace engine {

namespace {

Collider* colliderOf(b2Fixture* f) {
  return reinterpret_cast<Collider*>(f->GetUserData().pointer);
}

bool sameBits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

void checkLayer(int layer) {
  if (layer < 0 || layer >= ProjectSettings::kLayers) {
    throw std::out_of_range("physics layer " + std::to_string(layer) + " is not in 0..15");
  }
}

}  // namespace

// ---- Physics ----

Physics::Physics(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {}

Physics::~Physics() = default;

void Physics::step(float dt) {
  impl_->step(dt);
}

void Physics::ignoreLayerCollision(int layerA, int layerB, bool ignore) {
  checkLayer(layerA);
  checkLayer(layerB);
  auto& matrix = impl_->scene.settings().collisionMatrix;
  const auto bitA = static_cast<std::uint16_t>(1u << layerA);
  const auto bitB = static_cast<std::uint16_t>(1u << layerB);
  if (ignore) {
    matrix[static_cast<std::size_t>(layerA)] &= static_cast<std::uint16_t>(~bitB);
    matrix[static_cast<std::size_t>(layerB)] &= static_cast<std::uint16_t>(~bitA);
  } else {
    matrix[static_cast<std::size_t>(layerA)] |= bitB;
    matrix[static_cast<std::size_t>(layerB)] |= bitA;
  }
  for (Collider* c : impl_->colliders) {
    const int layer = c->state_->layer;
    if (layer == layerA || layer == layerB) impl_->refilter(*c);
  }
}

bool Physics::isLayerCollisionIgnored(int layerA, int layerB) const {
  checkLayer(layerA);
  checkLayer(layerB);
  const auto& matrix = impl_->scene.settings().collisionMatrix;
  return ((matrix[static_cast<std::size_t>(layerA)] >> layerB) & 1u) == 0;
}

void Physics::ignoreCollision(Collider& a, Collider& b, bool ignore) {
  auto& pairs = impl_->ignoredPairs;
  const auto key = detail::PairKey::of(&a, &b);
  const auto it = std::find(pairs.begin(), pairs.end(), key);
  if (ignore == (it != pairs.end())) return;
  if (ignore) {
    pairs.push_back(key);
  } else {
    pairs.erase(it);
  }
  if (a.state_) impl_->refilter(a);
  if (b.state_) impl_->refilter(b);
}

bool Physics::isCollisionIgnored(const Collider& a, const Collider& b) const {
  const auto& pairs = impl_->ignoredPairs;
  return std::find(pairs.begin(), pairs.end(), detail::PairKey::of(&a, &b)) != pairs.end();
}

void Physics::beginTeardown() {
  impl_->tearingDown = true;
  impl_->events.clear();
  impl_->undelivered = 0;
  impl_->touching.clear();
  impl_->ignoredPairs.clear();
}

bool Physics::renewWorldIfEmpty() {
  Impl& p = *impl_;
  if (p.world.GetBodyCount() != 1 || p.world.GetJointCount() != 0 || !p.bodies.empty() ||
      !p.colliders.empty() || !p.joints.empty())
    return false;
  if (p.freeSlots.size() != p.watched.size()) return false;  // an object is still watched
  const b2Vec2 gravity = p.world.GetGravity();
  p.world.~b2World();
  new (&p.world) b2World(gravity);
  p.attachWorld();
  // The objects' sync slots are all free: they are handed out from the first again, as in a new
  // world, so the sync visits the new scene's objects in the same order.
  p.watched.clear();
  p.freeSlots.clear();
  std::fill(p.marks.begin(), p.marks.end(), std::uint8_t{0});
  return true;
}

int Physics::bodyCount() const {
  return impl_->world.GetBodyCount() - 1;
}  // less the ground
int Physics::contactCount() const {
  return impl_->world.GetContactCount();
}
int Physics::pairEntriesMade() const {
  return impl_->pairEntriesMade;
}
int Physics::jointCount() const {
  return impl_->world.GetJointCount();
}

void PhysicsLink::set(Physics::Impl& impl) {
  impl_ = &impl;
  life_ = impl.alive;
}

// ---- Impl: life ----

Physics::Impl::Impl(Scene& s) : scene(s), world(toB2(s.settings().gravity)) {
  attachWorld();
  // A layer change reaches the object's colliders at once (contacts refiltered).
  scene.onObjectLayerChanged = [this](SceneObject& o) {
    o.markForSync();  // the sync takes the new layer too
    for (const auto& c : o.components()) {
      auto* collider = dynamic_cast<Collider*>(c.get());
      if (collider != nullptr && collider->state_ && collider->state_->layer != o.layer()) {
        collider->state_->layer = o.layer();
        listOnLayer(*collider);
        refilter(*collider);
      }
    }
  };
}

void Physics::Impl::attachWorld() {
  world.SetContactListener(this);
  world.SetContactFilter(this);
  world.SetDestructionListener(this);
  world.SetAllowSleeping(true);
  b2BodyDef def;
  ground = world.CreateBody(&def);
}

Physics::Impl::~Impl() {
  // The scene runtime tears physics down before its objects: the components that outlive the
  // world must find it gone and keep their hands off Box2D.
  alive->alive = false;
  scene.onObjectLayerChanged = nullptr;
  for (const WatchedObject& w : watched) {
    if (w.object != nullptr) w.object->setSyncMark(nullptr);
  }
  for (Collider* c : colliders) c->state_.reset();
  for (const BodyEntry& b : bodies) b.rb->state_.reset();
  for (Joint* j : joints) j->state_.reset();
  world.SetContactListener(nullptr);
  world.SetDestructionListener(nullptr);
}

Physics::Impl::WatchedObject& Physics::Impl::watchObject(SceneObject& o) {
  int found = slotOf(o);
  if (found < 0) {
    if (freeSlots.empty()) {
      // The marks grow a word at a time; the objects are told where theirs moved.
      found = static_cast<int>(watched.size());
      watched.emplace_back();
      if (marks.size() < watched.size()) {
        marks.resize(std::max<std::size_t>(64, 2 * marks.size()), 0);
        for (std::size_t i = 0; i < watched.size(); ++i) {
          if (watched[i].object != nullptr) watched[i].object->setSyncMark(&marks[i]);
        }
      }
    } else {
      found = freeSlots.back();
      freeSlots.pop_back();
    }
    const auto slot = static_cast<std::size_t>(found);
    watched[slot].object = &o;
    o.setSyncMark(&marks[slot]);
  }
  const auto slot = static_cast<std::size_t>(found);
  marks[slot] = 1;  // the first sync looks at everything
  return watched[slot];
}

void Physics::Impl::unwatchCollider(Collider& c) {
  const int slot = slotOf(c.object());
  if (slot < 0) return;
  std::erase(watched[static_cast<std::size_t>(slot)].colliders, &c);
  releaseSlotIfUnused(slot);
}

void Physics::Impl::unwatchBody(RigidBody& rb) {
  const int slot = slotOf(rb.object());
  if (slot < 0) return;
  std::erase(watched[static_cast<std::size_t>(slot)].bodies, &rb);
  releaseSlotIfUnused(slot);
}

void Physics::Impl::releaseSlotIfUnused(int slot) {
  WatchedObject& w = watched[static_cast<std::size_t>(slot)];
  if (!w.colliders.empty() || !w.bodies.empty()) return;
  w.object->setSyncMark(nullptr);
  w.object = nullptr;
  marks[static_cast<std::size_t>(slot)] = 0;
  freeSlots.push_back(slot);
}

void Physics::Impl::queueJoint(Joint& j) {
  if (!j.state_ || j.state_->queued) return;
  j.state_->queued = true;
  jointsToSync.push_back(&j);
}

// ---- Impl: the step ----

void Physics::Impl::step(float dt) {
  const b2Vec2 gravity = toB2(scene.settings().gravity);
  if (!(world.GetGravity() == gravity)) world.SetGravity(gravity);
  syncBeforeStep();
  if (const auto& hook = scene.physics().beforeBox2DStep) hook(world, *this);
  world.Step(dt, kVelocityIterations, kPositionIterations);
  if (!carriedPairs.empty()) settleCarriedPairs();
  checkJointBreaks(dt);
  writeBack();
  deliverEvents();
}

void Physics::Impl::syncBeforeStep() {
  // The raised marks, a word of eight at a time: most steps find none.
  raisedSlots.clear();
  for (std::size_t base = 0; base < marks.size(); base += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, &marks[base], sizeof word);
    if (word == 0) continue;
    for (std::size_t i = base; i < base + 8; ++i) {
      if (marks[i] != 0) raisedSlots.push_back(static_cast<int>(i));
    }
  }
  // Bodies first, then the colliders, whose shapes sit in their bodies' frames. A sync may make
  // a new body (a collider re-parented under one) and so a new slot: indices stay valid.
  for (const int slot : raisedSlots) {
    const auto i = static_cast<std::size_t>(slot);
    marks[i] = 0;
    for (std::size_t k = 0; k < watched[i].bodies.size(); ++k) syncBody(*watched[i].bodies[k]);
  }
  for (const int slot : raisedSlots) {
    const auto i = static_cast<std::size_t>(slot);
    for (std::size_t k = 0; k < watched[i].colliders.size(); ++k) {
      syncCollider(*watched[i].colliders[k]);
    }
  }
  // Joints: those that wait for a body stay in the list.
  jointsSyncing.swap(jointsToSync);
  jointsToSync.clear();
  for (std::size_t i = 0; i < jointsSyncing.size(); ++i) {
    Joint* j = jointsSyncing[i];
    if (j == nullptr) continue;  // taken out of the world meanwhile
    syncJoint(*j);
    j->state_->queued = false;
    if (j->state_->dirty) queueJoint(*j);
  }
  jointsSyncing.clear();
}

void Physics::Impl::writeBack() {
  // First every new local pose, computed against the parents' poses from before the step, then
  // the writes: a child body under a parent body that moved rides along with it (the parent's
  // move reaches the child's body at the next sync), whatever the order of the list.
  writeBacks.clear();
  const SceneObject* cachedParent = nullptr;
  Vec2 parentPos;
  float parentRot = 0.0f;
  Vec2 parentScale{1.0f, 1.0f};
  b2Rot parentTurn(0.0f);  // the inverse rotation, once per parent
  for (const BodyEntry& entry : bodies) {
    const b2Body* body = entry.body;
    if (!body->IsAwake() || !body->IsEnabled() || body->GetType() == b2_staticBody) continue;
    const b2Vec2 p = body->GetPosition();
    const float rot = body->GetAngle() * kRadToDeg;
    const SceneObject* parent = entry.object->parent();
    WriteBack w{entry.object, entry.state, {p.x, p.y}, rot, p, rot};
    if (parent != nullptr) {
      if (parent != cachedParent) {  // rope links share one holder: look it up once
        cachedParent = parent;
        parentPos = parent->position().xy();
        parentRot = parent->rotation();
        const Vec3 s = parent->lossyScale();
        parentScale = {s.x, s.y};
        parentTurn.Set(-parentRot * kDegToRad);
      }
      const Vec2 d = fromB2(b2Mul(parentTurn, p - toB2(parentPos)));
      w.localPos = {parentScale.x != 0.0f ? d.x / parentScale.x : 0.0f,
                    parentScale.y != 0.0f ? d.y / parentScale.y : 0.0f};
      w.localRot = rot - parentRot;
    }
    writeBacks.push_back(w);
  }
  for (const WriteBack& w : writeBacks) {
    SceneObject& o = *w.object;
    // An awake body that did not move (one resting, or kept awake by a shape moved on it) would
    // write the pose its object has: that write, and the marking of every descendant for the
    // next sync, is left out. Compared bit for bit, so that not even the sign of a zero changes.
    const Vec3 local = o.localPosition();
    if (!sameBits(local.x, w.localPos.x) || !sameBits(local.y, w.localPos.y) ||
        !sameBits(o.localRotation(), w.localRot)) {
      // The body's own record is brought up to date here, so the write leaves its object's mark
      // as it was (raised only if a parent body's write moved it); the descendants' marks go up.
      std::uint8_t* mark = o.syncMark();
      const std::uint8_t wasTouched = mark != nullptr ? *mark : std::uint8_t{1};
      o.setLocalPoseFromPhysics({w.localPos.x, w.localPos.y, local.z}, w.localRot);
      if (mark != nullptr) *mark = wasTouched;
    }
    detail::BodyState& s = *w.state;
    s.watch.captureSelf(o);
    if (s.watch.deep()) {
      s.syncedPos = o.position().xy();
      s.syncedRot = o.rotation();
    } else {
      s.syncedPos = fromB2(w.worldPos);
      s.syncedRot = w.worldRot;
    }
  }
}

void Physics::Impl::checkJointBreaks(float dt) {
  if (dt <= 0.0f || breakableJoints == 0) return;
  std::vector<Joint*>& broken = jointScratch;
  broken.clear();
  for (Joint* j : joints) {
    b2Joint* joint = j->state_->joint;
    if (joint == nullptr || j->breakForce() <= 0.0f) continue;
    if (joint->GetReactionForce(1.0f / dt).Length() > j->breakForce()) broken.push_back(j);
  }
  for (Joint* j : broken) {
    j->broken_ = true;
    j->setEnabled(false);
  }
}

// ---- Impl: Box2D callbacks ----

bool Physics::Impl::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
  const Collider* a = colliderOf(fa);
  const Collider* b = colliderOf(fb);
  if (a == nullptr || b == nullptr) return true;
  return collidersShouldCollide(*a, *b);
}

bool Physics::Impl::collidersShouldCollide(const Collider& a, const Collider& b) const {
  const auto& matrix = scene.settings().collisionMatrix;
  const int la = a.state_->layer;
  const int lb = b.state_->layer;
  if (((matrix[static_cast<std::size_t>(la)] >> lb) & 1u) == 0) return false;
  if (!ignoredPairs.empty()) {
    const auto key = detail::PairKey::of(&a, &b);
    if (std::find(ignoredPairs.begin(), ignoredPairs.end(), key) != ignoredPairs.end())
      return false;
  }
  return true;
}

void Physics::Impl::BeginContact(b2Contact* contact) {
  Collider* a = colliderOf(contact->GetFixtureA());
  Collider* b = colliderOf(contact->GetFixtureB());
  if (a == nullptr || b == nullptr || a == b) return;
  bool added = false;
  const auto it = pairOf(detail::PairKey::of(a, b), added);
  if (added) {
    ++a->touchingPairs_;
    ++b->touchingPairs_;
  }
  PairState& pair = it->second;
  if (pair.count++ > 0) return;  // the pair already touches through another fixture
  const bool trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
  using Kind = detail::ContactEvent::Kind;
  if (pair.carried) {
    pair.carried = false;
    if (pair.trigger == trigger) return;  // touches again through the fixtures made anew
    // The other side turned trigger or solid meanwhile: the old contact ends, a new one begins.
    queue(pair.trigger ? Kind::TriggerEnd : Kind::CollisionEnd, a, b, nullptr);
  }
  pair.trigger = trigger;
  queue(pair.trigger ? Kind::TriggerBegin : Kind::CollisionBegin, a, b, contact);
}

void Physics::Impl::EndContact(b2Contact* contact) {
  Collider* a = colliderOf(contact->GetFixtureA());
  Collider* b = colliderOf(contact->GetFixtureB());
  if (a == nullptr || b == nullptr || a == b) return;
  const auto it = touching.find(detail::PairKey::of(a, b));
  if (it == touching.end() || --it->second.count > 0) return;
  if (it->second.carried) return;  // settled after the step
  const bool trigger = it->second.trigger;
  erasePair(it);
  using Kind = detail::ContactEvent::Kind;
  queue(trigger ? Kind::TriggerEnd : Kind::CollisionEnd, a, b, nullptr);
}

void Physics::Impl::SayGoodbye(b2Joint* joint) {
  // A body went and took this joint with it.
  auto* j = reinterpret_cast<Joint*>(joint->GetUserData().pointer);
  if (j != nullptr && j->state_ && j->state_->joint == joint) {
    j->state_->joint = nullptr;
    j->state_->dirty = true;
    queueJoint(*j);
  }
}

void Physics::Impl::SayGoodbye(b2Fixture* fixture) {
  Collider* c = colliderOf(fixture);
  if (c == nullptr || !c->state_) return;
  auto& fixtures = c->state_->fixtures;
  const auto it = std::find(fixtures.begin(), fixtures.end(), fixture);
  if (it == fixtures.end()) return;
  auto& masses = c->state_->masses;
  if (masses.size() == fixtures.size()) masses.erase(masses.begin() + (it - fixtures.begin()));
  fixtures.erase(it);
}

// ---- Impl: events ----

void Physics::Impl::queue(detail::ContactEvent::Kind kind, Collider* a, Collider* b,
                          b2Contact* contact) {
  detail::ContactEvent& e = events.emplace_back();
  ++a->pendingEvents_;
  ++b->pendingEvents_;
  ++undelivered;
  e.kind = kind;
  e.a = a;
  e.b = b;
  e.refA.reset(a);
  e.refB.reset(b);
  auto ownerOf = [](Collider* c) -> SceneObject* {
    RigidBody* rb = c->state_ ? c->state_->rigid : nullptr;
    return rb != nullptr && &rb->object() != &c->object() ? &rb->object() : nullptr;
  };
  e.ownerA.reset(ownerOf(a));
  e.ownerB.reset(ownerOf(b));
  if (contact == nullptr || kind != detail::ContactEvent::Kind::CollisionBegin) return;
  b2WorldManifold wm;
  contact->GetWorldManifold(&wm);
  e.normal = wm.normal;
  e.pointCount = contact->GetManifold()->pointCount;
  for (int i = 0; i < e.pointCount; ++i) e.points[static_cast<std::size_t>(i)] = wm.points[i];
  if (e.pointCount > 0) {
    const b2Body* ba = contact->GetFixtureA()->GetBody();
    const b2Body* bb = contact->GetFixtureB()->GetBody();
    e.relativeVelocity = bb->GetLinearVelocityFromWorldPoint(wm.points[0]) -
                         ba->GetLinearVelocityFromWorldPoint(wm.points[0]);
  }
}

void Physics::Impl::deliverEvents() {
  if (events.empty()) return;
  // Handlers may add events (a collider switched off ends its contacts at once): they are handed
  // out in the same pass, after the ones already queued.
  delivering = true;
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (events[i].done) continue;
    const detail::ContactEvent e = events[i];  // a copy: the list may grow under the handlers
    markDone(events[i]);
    deliver(e);
  }
  delivering = false;
  events.clear();
}

void Physics::Impl::deliver(const detail::ContactEvent& e) {
  // A collider alive when its event starts stays in memory until the end of the frame, even if a
  // handler of the first side destroys it: the second side still hears of it.
  const bool aInMemory = e.refA || e.a == flushing;
  const bool bInMemory = e.refB || e.b == flushing;
  if (!aInMemory || !bInMemory) return;
  deliverSide(e, true);
  deliverSide(e, false);
}

void Physics::Impl::deliverSide(const detail::ContactEvent& e, bool sideA) {
  Collider* own = sideA ? e.a : e.b;
  Collider* other = sideA ? e.b : e.a;

  Collision collision;
  if (!e.trigger()) {
    collision.ownCollider = own;
    collision.otherCollider = other;
    const b2Vec2 n = sideA ? -e.normal : e.normal;  // e.normal points from a toward b
    collision.normal = fromB2(n);
    collision.pointCount = e.pointCount;
    for (int i = 0; i < e.pointCount; ++i) {
      collision.points[static_cast<std::size_t>(i)] = fromB2(e.points[static_cast<std::size_t>(i)]);
    }
    collision.relativeVelocity = fromB2(sideA ? e.relativeVelocity : -e.relativeVelocity);
  }

  // Only components whose type takes this kind of contact are called; the others' hooks are
  // Component's own, which do nothing.
  const std::uint8_t hook = [&] {
    switch (e.kind) {
      case detail::ContactEvent::Kind::TriggerBegin:
        return kHookTriggerBegin;
      case detail::ContactEvent::Kind::TriggerEnd:
        return kHookTriggerEnd;
      case detail::ContactEvent::Kind::CollisionBegin:
        return kHookCollisionBegin;
      case detail::ContactEvent::Kind::CollisionEnd:
        return kHookCollisionEnd;
    }
    return kHookAll;
  }();
  SceneObject* receivers[2] = {&own->object(), (sideA ? e.ownerA : e.ownerB).get()};
  for (SceneObject* obj : receivers) {
    if (obj == nullptr) continue;
    for (std::size_t k = 0; k < obj->components().size(); ++k) {
      // A handler may destroy or deactivate the object, or add components to it.
      if (!obj->isAlive() || !obj->activeInHierarchy()) break;
      Component* c = obj->components()[k].get();
      if (!c->isAlive() || c->isDestroyed() || !c->takesHooks(hook)) continue;
      try {
        switch (e.kind) {
          case detail::ContactEvent::Kind::TriggerBegin:
            c->onTriggerBegin(*other);
            break;
          case detail::ContactEvent::Kind::TriggerEnd:
            c->onTriggerEnd(*other);
            break;
          case detail::ContactEvent::Kind::CollisionBegin:
            c->onCollisionBegin(collision);
            break;
          case detail::ContactEvent::Kind::CollisionEnd:
            c->onCollisionEnd(collision);
            break;
        }
      } catch (const std::exception& ex) {
        scene.reportException(c, ex.what());
      } catch (...) {
        scene.reportException(c, "unknown exception");
      }
    }
  }
}

void Physics::Impl::flushEventsOf(const Collider& c) {
  if (c.pendingEvents_ == 0) return;
  const Collider* previous = flushing;
  flushing = &c;
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (events[i].done || !events[i].involves(&c)) continue;
    const detail::ContactEvent e = events[i];
    markDone(events[i]);
    deliver(e);
  }
  flushing = previous;
}

void Physics::Impl::forget(const Collider& c) {
  if (tearingDown) return;  // nothing is looked at again
  if (!ignoredPairs.empty())
    std::erase_if(ignoredPairs, [&](const detail::PairKey& k) { return k.a == &c || k.b == &c; });
  for (std::size_t i = 0; c.pendingEvents_ > 0 && i < events.size(); ++i) {
    if (!events[i].done && events[i].involves(&c)) markDone(events[i]);
  }
  // Its pairs ended with its fixtures, as a rule: the walk is for the rare one left over.
  for (auto it = touching.begin(); c.touchingPairs_ > 0 && it != touching.end();) {
    const auto here = it++;
    if (here->first.a == &c || here->first.b == &c) erasePair(here);
  }
}

void Physics::Impl::markDone(detail::ContactEvent& e) {
  e.done = true;
  --e.a->pendingEvents_;
  --e.b->pendingEvents_;
  // Colliders leaving one by one (a scene switch) queue their end events here and hand them out
  // at once: once none is left to hand out, the list starts again empty, so that each leaving
  // collider looks only at what is still pending.
  if (--undelivered == 0 && !delivering) events.clear();
}

Physics::Impl::PairMap::iterator Physics::Impl::pairOf(const detail::PairKey& key, bool& added) {
  added = false;
  if (const auto found = touching.find(key); found != touching.end()) return found;
  added = true;
  if (spareNodes.empty()) {
    ++pairEntriesMade;
    return touching.try_emplace(key).first;
  }
  PairMap::node_type node = std::move(spareNodes.back());
  spareNodes.pop_back();
  node.key() = key;
  node.mapped() = PairState{};
  return touching.insert(std::move(node)).position;
}

void Physics::Impl::erasePair(PairMap::iterator it) {
  --const_cast<Collider*>(it->first.a)->touchingPairs_;
  --const_cast<Collider*>(it->first.b)->touchingPairs_;
  // Every node is kept for the next pair that starts. A node is made only when none is spare,
  // so the spares and the touching pairs together never outnumber the pairs that touched at once
  // at the most: the world allocates again only when more pairs touch at once than ever before.
  // (Keeping only as many spares as pairs still touching freed half the nodes whenever the
  // contacts thinned out, and made them anew when they came back.)
  spareNodes.push_back(touching.extract(it));
}

// ---- Impl: helpers ----

void Physics::Impl::wakeTouching(b2Body* body) {
  for (b2ContactEdge* ce = body->GetContactList(); ce != nullptr; ce = ce->next) {
    ce->other->SetAwake(true);
  }
}

void Physics::Impl::wakeTouching(const Collider& c) {
  if (!c.state_ || c.state_->body == nullptr) return;
  for (b2ContactEdge* ce = c.state_->body->GetContactList(); ce != nullptr; ce = ce->next) {
    if (colliderOf(ce->contact->GetFixtureA()) == &c ||
        colliderOf(ce->contact->GetFixtureB()) == &c)
      ce->other->SetAwake(true);
  }
}

namespace {
// Wakes every sleeping body other than its own whose fixtures overlap the bounds of `f`.
void wakeAround(b2World& world, b2Fixture* f) {
  struct Waker : b2QueryCallback {
    const b2Body* self = nullptr;
    bool ReportFixture(b2Fixture* other) override {
      b2Body* b = other->GetBody();
      if (b != self && b->GetType() != b2_staticBody && !b->IsAwake()) b->SetAwake(true);
      return true;
    }
  } waker;
  waker.self = f->GetBody();
  const b2Shape* shape = f->GetShape();
  for (int32 child = 0; child < shape->GetChildCount(); ++child) {
    b2AABB box;
    shape->ComputeAABB(&box, f->GetBody()->GetTransform(), child);
    world.QueryAABB(&waker, box);
  }
}
}  // namespace

void Physics::Impl::wakeOverlapping(std::span<b2Fixture* const> fixtures) {
  for (b2Fixture* f : fixtures) wakeAround(world, f);
}

void Physics::Impl::wakeOverlapping(b2Body* body) {
  for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) wakeAround(world, f);
}

void Physics::Impl::findNewContactsSoon(b2Body* body) {
  // Setting a body's transform makes Box2D look for new pairs at the start of the next step;
  // a refilter alone would wait until the end of it.
  body->SetTransform(body->GetPosition(), body->GetAngle());
}

void Physics::Impl::logWarning(const std::string& line) {
  scene.log().warning(line);
}

}  // namespace engine
