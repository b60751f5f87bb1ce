#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsInternals.h"
#include "platform/physics/RigidBody.h"

namespace engine {

namespace {

/// The body a collider belongs to: the RigidBody on its object or on the nearest ancestor,
/// passing over `excluded` (a body on its way out).
RigidBody* resolveBody(const Collider& c, const RigidBody* excluded) {
  for (const SceneObject* o = &c.object(); o != nullptr; o = o->parent()) {
    for (const auto& comp : o->components()) {
      auto* rb = dynamic_cast<RigidBody*>(comp.get());
      if (rb != nullptr && rb != excluded && rb->isAlive() && !rb->isDestroyed()) return rb;
    }
  }
  return nullptr;
}

/// Where the collider's object sits in its body's frame, from the local transforms between the
/// two objects and the body object's own scale (a body's frame has its pose, not its scale).
/// `levels` receives the number of objects between them.
detail::Placement placementOf(const Collider& c, const RigidBody* rb, int& levels) {
  const SceneObject* bodyObject = rb != nullptr ? &rb->object() : &c.object();
  detail::Placement p;
  levels = 0;
  for (const SceneObject* o = &c.object(); o != bodyObject && o != nullptr; o = o->parent()) {
    const Vec3 pos = o->localPosition();
    const Vec3 scale = o->localScale();
    p = detail::Placement{{pos.x, pos.y}, o->localRotation(), {scale.x, scale.y}}.then(p);
    ++levels;
  }
  const Vec3 s = bodyObject->lossyScale();
  return detail::Placement{{}, 0.0f, {s.x, s.y}}.then(p);
}

constexpr float kTouching = 1e-5f;

}  // namespace

LIANA_COMPONENT(Collider)

// ---- Collision ----

SceneObject& Collision::otherObject() const {
  return otherCollider->object();
}

RigidBody* Collision::otherRigidBody() const {
  return otherCollider->attachedRigidBody();
}

// ---- Collider ----

Collider::Collider() = default;

void Collider::markForSync() const {
  object().markForSync();
}

void Collider::setTrigger(bool trigger) {
  assign(isTrigger_, trigger, kTriggerChange);
}

void Collider::setFriction(float friction) {
  if (acceptField(*this, "friction", friction)) assign(friction_, friction, kMaterialChange);
}

void Collider::setBounciness(float bounciness) {
  if (acceptField(*this, "bounciness", bounciness))
    assign(bounciness_, bounciness, kMaterialChange);
}

void Collider::setOffset(Vec2 offset) {
  if (acceptField(*this, "offset", offset)) assign(offset_, offset, kShapeChange);
}

Collider::~Collider() {
  if (Physics::Impl* p = world_.get()) {
    if (state_) p->removeCollider(*this);
    p->forget(*this);
  }
}

void Collider::onEnable() {
  if (state_) return;
  Physics::Impl& p = scene().physics().impl();
  world_.set(p);
  p.addCollider(*this);
}

void Collider::onDisable() {
  if (Physics::Impl* p = world_.get(); p != nullptr && state_) p->removeCollider(*this);
}

void Collider::onDestroy() {
  Physics::Impl* p = world_.get();
  if (p == nullptr) return;
  if (state_) p->removeCollider(*this);
  // The memory goes at the end of the frame: its end events are handed out now, while the other
  // side can still look at it.
  p->flushEventsOf(*this);
}

bool Collider::overlapPoint(Vec2 worldPoint) const {
  if (!state_ || state_->body == nullptr || !state_->body->IsEnabled()) return false;
  const b2Vec2 local = b2MulT(state_->body->GetTransform(), toB2(worldPoint));
  return std::any_of(state_->parts.begin(), state_->parts.end(),
                     [&](const detail::ExactPart& part) {
                       return detail::distanceToPart(part, local) <= kTouching;
                     });
}

Rect Collider::bounds() const {
  if (!state_ || state_->body == nullptr || state_->parts.empty()) {
    const Vec2 p = object().position().xy();
    return {p, p};
  }
  const b2Transform& xf = state_->body->GetTransform();
  Rect r{{b2_maxFloat, b2_maxFloat}, {-b2_maxFloat, -b2_maxFloat}};
  for (const detail::ExactPart& part : state_->parts) {
    for (int i = 0; i < part.count; ++i) {
      const b2Vec2 w = b2Mul(xf, part.v[static_cast<std::size_t>(i)]);
      r.min = {std::min(r.min.x, w.x - part.radius), std::min(r.min.y, w.y - part.radius)};
      r.max = {std::max(r.max.x, w.x + part.radius), std::max(r.max.y, w.y + part.radius)};
    }
  }
  return r;
}

RigidBody* Collider::attachedRigidBody() const {
  return state_ ? state_->rigid : resolveBody(*this, nullptr);
}

bool Collider::isTouching(const Collider& other) const {
  Physics::Impl* p = world_.get();
  return p != nullptr && p->touching.contains(detail::PairKey::of(this, &other));
}

// ---- Impl: colliders ----

std::unique_ptr<detail::ColliderState> Physics::Impl::takeColliderState() {
  if (spareColliderStates.empty()) return std::make_unique<detail::ColliderState>();
  std::unique_ptr<detail::ColliderState> s = std::move(spareColliderStates.back());
  spareColliderStates.pop_back();
  auto fixtures = std::move(s->fixtures);
  auto masses = std::move(s->masses);
  auto parts = std::move(s->parts);
  *s = detail::ColliderState{};
  fixtures.clear();
  masses.clear();
  parts.clear();
  s->fixtures = std::move(fixtures);
  s->masses = std::move(masses);
  s->parts = std::move(parts);
  return s;
}

void Physics::Impl::addCollider(Collider& c) {
  c.state_ = takeColliderState();
  c.state_->index = static_cast<int>(colliders.size());
  colliders.push_back(&c);
  watchObject(c.object()).colliders.push_back(&c);
  attach(c);
}

static_assert(std::tuple_size_v<decltype(Physics::Impl::layerColliders)> ==
              ProjectSettings::kLayers);

void Physics::Impl::listOnLayer(Collider& c) {
  detail::ColliderState& s = *c.state_;
  if (s.listedLayer == s.layer) return;
  unlistFromLayer(c);
  std::vector<Collider*>& list = layerColliders[static_cast<std::size_t>(s.layer)];
  s.listedLayer = s.layer;
  s.listedAt = static_cast<int>(list.size());
  list.push_back(&c);
}

void Physics::Impl::unlistFromLayer(Collider& c) {
  detail::ColliderState& s = *c.state_;
  if (s.listedLayer < 0) return;
  std::vector<Collider*>& list = layerColliders[static_cast<std::size_t>(s.listedLayer)];
  const auto i = static_cast<std::size_t>(s.listedAt);
  Collider* last = list.back();
  list[i] = last;
  last->state_->listedAt = static_cast<int>(i);
  list.pop_back();
  s.listedLayer = -1;
  s.listedAt = -1;
}

void Physics::Impl::removeCollider(Collider& c) {
  unlistFromLayer(c);
  detach(c);
  const auto i = static_cast<std::size_t>(c.state_->index);
  Collider* last = colliders.back();
  colliders[i] = last;
  last->state_->index = static_cast<int>(i);
  colliders.pop_back();
  unwatchCollider(c);
  spareColliderStates.push_back(std::move(c.state_));
}

void Physics::Impl::attach(Collider& c) {
  attachExcluding(c, nullptr);
}

void Physics::Impl::attachExcluding(Collider& c, const RigidBody* excluded) {
  detail::ColliderState& s = *c.state_;
  SceneObject& o = c.object();
  RigidBody* rb = resolveBody(c, excluded);
  s.bodiesSeen = bodyChanges;
  if (rb == nullptr && !s.movedByCode) {
    attachShared(c);
    return;
  }
  s.rigid = rb;
  if (rb != nullptr) {
    s.body = rb->ensureBody();
    s.ownsBody = false;
    rb->state_->colliders.push_back(&c);
  } else {
    const Vec3 p = o.position();
    const float r = o.rotation();
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = {p.x, p.y};
    def.angle = r * kDegToRad;
    s.body = world.CreateBody(&def);
    s.ownsBody = true;
    s.bodyPos = p.xy();
    s.bodyRot = r;
  }
  s.placement = placementOf(c, rb, s.fullLevels);
  s.layer = o.layer();
  listOnLayer(c);
  c.changes_ = 0;  // built from the settings as they are

  detail::ShapeBuild& build = shapeScratch;
  build.shapes.clear();
  build.parts.clear();
  buildWithinReach(c, s.placement, build);
  createFixtures(c, build);
  s.watch.capture(o);
  if (rb != nullptr) rb->applyMass();
  // Whatever sleeps where the new shape is must notice it.
  if (s.body->GetType() == b2_staticBody) {
    wakeOverlapping(s.fixtures);
  } else {
    s.body->SetAwake(true);
  }
}

void Physics::Impl::createFixtures(Collider& c, detail::ShapeBuild& build) {
  detail::ColliderState& s = *c.state_;
  for (detail::ShapeBuild::Shape& shape : build.shapes) {
    b2FixtureDef def;
    switch (shape.type) {
      case b2Shape::e_circle:
        def.shape = &shape.circle;
        break;
      case b2Shape::e_edge:
        def.shape = &shape.edge;
        break;
      default:
        def.shape = &shape.polygon;
        break;
    }
    // The body's mass is RigidBody::applyMass's own: Box2D never sums fixtures itself, so a small
    // shape far from its body's origin cannot leave it a rotational inertia rounded to nothing.
    def.density = 0.0f;
    def.friction = c.friction_;
    def.restitution = c.bounciness_;
    def.isSensor = c.isTrigger_;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
    s.fixtures.push_back(s.body->CreateFixture(&def));
    s.masses.push_back(detail::centredMass(*s.fixtures.back()->GetShape()));
  }
  s.parts.assign(build.parts.begin(), build.parts.end());
}

detail::Placement Physics::Impl::worldPlacementOf(const SceneObject& o) {
  const Vec3 p = o.position();
  const Vec3 scale = o.lossyScale();
  return {{p.x, p.y}, o.rotation(), {scale.x, scale.y}};
}

void Physics::Impl::attachShared(Collider& c) {
  detail::ColliderState& s = *c.state_;
  SceneObject& o = c.object();
  s.rigid = nullptr;
  s.ownsBody = false;
  // The shared body sits at the origin: the shape is placed straight into world coordinates.
  s.placement = worldPlacementOf(o);
  s.fullLevels = detail::PoseWatch::kAll;
  s.layer = o.layer();
  listOnLayer(c);
  c.changes_ = 0;

  detail::ShapeBuild& build = shapeScratch;
  build.shapes.clear();
  build.parts.clear();
  buildWithinReach(c, s.placement, build);
  detail::SharedStatic& shared = sharedBodyFor(o.parent(), static_cast<int>(build.shapes.size()));
  s.shared = &shared;
  s.body = shared.body;
  createFixtures(c, build);
  s.watch.capture(o);
  wakeOverlapping(s.fixtures);
}

detail::SharedStatic& Physics::Impl::sharedBodyFor(const SceneObject* parent, int fixtures) {
  detail::SharedStatic*& open = openShared[parent];
  if (open == nullptr || open->fixtures + fixtures > detail::SharedStatic::kFixtures) {
    auto fresh = std::make_unique<detail::SharedStatic>();
    b2BodyDef def;
    def.type = b2_staticBody;
    fresh->body = world.CreateBody(&def);
    fresh->parent = parent;
    fresh->index = static_cast<int>(sharedStatics.size());
    open = fresh.get();
    sharedStatics.push_back(std::move(fresh));
  }
  open->fixtures += fixtures;
  ++open->members;
  return *open;
}

void Physics::Impl::releaseShared(detail::SharedStatic& shared, int fixtures) {
  shared.fixtures -= fixtures;
  if (--shared.members > 0) return;
  world.DestroyBody(shared.body);
  const auto open = openShared.find(shared.parent);
  if (open != openShared.end() && open->second == &shared) openShared.erase(open);
  const auto i = static_cast<std::size_t>(shared.index);
  std::swap(sharedStatics[i], sharedStatics.back());
  sharedStatics[i]->index = static_cast<int>(i);
  sharedStatics.pop_back();  // frees `shared`
}

void Physics::Impl::rebuildCarrying(Collider& c) {
  detail::ColliderState& s = *c.state_;
  if (s.body != nullptr) {
    for (b2ContactEdge* ce = s.body->GetContactList(); ce != nullptr; ce = ce->next) {
      b2Contact* contact = ce->contact;
      if (!contact->IsTouching()) continue;
      const auto* a =
          reinterpret_cast<const Collider*>(contact->GetFixtureA()->GetUserData().pointer);
      const auto* b =
          reinterpret_cast<const Collider*>(contact->GetFixtureB()->GetUserData().pointer);
      if (a != &c && b != &c) continue;
      const auto it = touching.find(detail::PairKey::of(a, b));
      if (it == touching.end() || it->second.carried) continue;
      it->second.carried = true;
      carriedPairs.push_back(it->first);
    }
  }
  detach(c);
  attach(c);
}

void Physics::Impl::settleCarriedPairs() {
  for (const detail::PairKey& key : carriedPairs) {
    const auto it = touching.find(key);
    if (it == touching.end() || !it->second.carried) continue;
    it->second.carried = false;
    if (it->second.count > 0) continue;
    const bool trigger = it->second.trigger;
    erasePair(it);
    using Kind = detail::ContactEvent::Kind;
    queue(trigger ? Kind::TriggerEnd : Kind::CollisionEnd, const_cast<Collider*>(key.a),
          const_cast<Collider*>(key.b), nullptr);
  }
  carriedPairs.clear();
}

void Physics::Impl::buildWithinReach(const Collider& c, const detail::Placement& placement,
                                     detail::ShapeBuild& out) {
  c.buildShape(placement, out);
  if (out.withinReach()) return;
  out = {};
  scene.log().error(std::string(c.typeName()) + " on '" + c.object().name() +
                    "': its shape reaches beyond what the world can hold (the scales of its "
                    "parents multiply); left out");
}

void Physics::Impl::detach(Collider& c) {
  detail::ColliderState& s = *c.state_;
  if (s.body == nullptr) return;
  if (tearingDown) {
    // The world frees its bodies and fixtures at once when it goes.
  } else if (s.shared != nullptr) {
    wakeTouching(c);
    auto doomed = std::move(s.fixtures);
    for (b2Fixture* f : doomed) s.body->DestroyFixture(f);
    releaseShared(*s.shared, static_cast<int>(doomed.size()));
    doomed.clear();
    s.fixtures = std::move(doomed);
  } else if (s.ownsBody) {
    wakeTouching(s.body);  // what rests on the shape falls when it goes
    world.DestroyBody(s.body);
  } else {
    wakeTouching(s.body);
    // Walked out of the state, which keeps the list's room for when the collider is back.
    auto doomed = std::move(s.fixtures);
    for (b2Fixture* f : doomed) s.body->DestroyFixture(f);
    doomed.clear();
    s.fixtures = std::move(doomed);
    s.masses.clear();
    if (s.rigid != nullptr && s.rigid->state_) {
      std::erase(s.rigid->state_->colliders, &c);
      s.rigid->applyMass();
    }
  }
  s.fixtures.clear();
  s.masses.clear();
  s.parts.clear();
  s.body = nullptr;
  s.rigid = nullptr;
  s.ownsBody = false;
  s.shared = nullptr;
  s.watch.forget();
}

void Physics::Impl::reshape(Collider& c, const detail::Placement& placement, int levels) {
  detail::ColliderState& s = *c.state_;
  // Built into a scratch kept between calls: a flip (a mirrored scale) reshapes every time a
  // creature turns round, and should not allocate.
  detail::ShapeBuild& build = reshapeScratch;
  build.shapes.clear();
  build.parts.clear();
  buildWithinReach(c, placement, build);
  bool sameLayout = build.shapes.size() == s.fixtures.size();
  for (std::size_t i = 0; sameLayout && i < s.fixtures.size(); ++i) {
    sameLayout = s.fixtures[i]->GetType() == build.shapes[i].type;
  }
  if (!sameLayout) {
    detach(c);
    attach(c);
    return;
  }
  // Same fixtures, new geometry: the contacts live on, so a flip or a resize sends no events.
  for (std::size_t i = 0; i < s.fixtures.size(); ++i) {
    b2Shape* shape = s.fixtures[i]->GetShape();
    const detail::ShapeBuild::Shape& built = build.shapes[i];
    switch (built.type) {
      case b2Shape::e_circle:
        *static_cast<b2CircleShape*>(shape) = built.circle;
        break;
      case b2Shape::e_edge:
        *static_cast<b2EdgeShape*>(shape) = built.edge;
        break;
      default:
        *static_cast<b2PolygonShape*>(shape) = built.polygon;
        break;
    }
    if (s.masses.size() == s.fixtures.size()) s.masses[i] = detail::centredMass(*shape);
  }
  std::swap(s.parts, build.parts);  // both keep their room
  s.placement = placement;
  s.fullLevels = levels;
  if (s.rigid != nullptr) {
    s.body->ResetMassData();
    s.rigid->applyMass();
  }
  s.body->SetTransform(s.body->GetPosition(), s.body->GetAngle());  // new broad-phase bounds
  if (s.body->GetType() == b2_staticBody) {
    wakeOverlapping(s.body);
  } else {
    s.body->SetAwake(true);
  }
}

b2MassData Physics::Impl::shapeMassOf(const b2Fixture& f) {
  const auto* c =
      reinterpret_cast<const Collider*>(const_cast<b2Fixture&>(f).GetUserData().pointer);
  if (c != nullptr && c->state_ && c->state_->masses.size() == c->state_->fixtures.size()) {
    const auto& fixtures = c->state_->fixtures;
    const auto it = std::find(fixtures.begin(), fixtures.end(), &f);
    if (it != fixtures.end())
      return c->state_->masses[static_cast<std::size_t>(it - fixtures.begin())];
  }
  return detail::centredMass(*f.GetShape());  // a fixture the colliders do not keep
}

void Physics::Impl::syncCollider(Collider& c) {
  detail::ColliderState& s = *c.state_;
  SceneObject& o = c.object();
  const std::uint8_t changes = c.changes_;
  c.changes_ = 0;
  if ((changes & Collider::kTriggerChange) != 0) {
    // Solid and trigger contacts are different events: end the old ones, begin anew.
    detach(c);
    attach(c);
    return;
  }
  if ((changes & Collider::kMaterialChange) != 0) updateMaterial(c);
  bool reshapeNeeded = (changes & Collider::kShapeChange) != 0;
  detail::Placement placement;
  int levels = 0;
  bool placed = false;  // `placement` worked out for the chain as it is now
  if (s.watch.changed(o, s.ownsBody ? detail::PoseWatch::kAll : s.fullLevels)) {
    // Only a new chain of parents, or a body made or gone, can change the body it belongs to;
    // an animated arm moves every step and needs no walk up its parents' components.
    if (!s.watch.sameChain(o) || s.bodiesSeen != bodyChanges) {
      if (resolveBody(c, nullptr) != s.rigid) {  // re-parented under another body (or none)
        detach(c);
        attach(c);
        return;
      }
      s.bodiesSeen = bodyChanges;
    }
    if (s.shared != nullptr) {
      // Moved, turned or rescaled by code (itself or a parent): from now on it has a body of its
      // own, which follows further moves as they come.
      if (!(worldPlacementOf(o) == s.placement)) {
        s.movedByCode = true;
        rebuildCarrying(c);
        return;
      }
    } else {
      if (s.ownsBody) moveOwnBody(c);
      placement = placementOf(c, s.rigid, levels);
      placed = true;
      if (!(placement == s.placement)) reshapeNeeded = true;
    }
    s.watch.capture(o);
  }
  if (reshapeNeeded && s.shared != nullptr) {
    rebuildCarrying(c);  // built anew on the shared body, with the layer as it is now
    return;
  }
  if (reshapeNeeded) {
    if (!placed) placement = placementOf(c, s.rigid, levels);
    reshape(c, placement, levels);
  }
  if (o.layer() != s.layer) {
    s.layer = o.layer();
    listOnLayer(c);
    refilter(c);
  }
}

void Physics::Impl::moveOwnBody(Collider& c) {
  detail::ColliderState& s = *c.state_;
  const SceneObject& o = c.object();
  const Vec3 p = o.position();
  const float r = o.rotation();
  if (p.x == s.bodyPos.x && p.y == s.bodyPos.y && r == s.bodyRot) return;
  // A static shape moved by code: what touched it and what it now overlaps must look again.
  wakeTouching(s.body);
  s.body->SetTransform({p.x, p.y}, r * kDegToRad);
  wakeOverlapping(s.body);
  s.bodyPos = p.xy();
  s.bodyRot = r;
}

void Physics::Impl::updateMaterial(Collider& c) {
  detail::ColliderState& s = *c.state_;
  for (b2Fixture* f : s.fixtures) {
    f->SetFriction(c.friction_);
    f->SetRestitution(c.bounciness_);
  }
  for (b2ContactEdge* ce = s.body->GetContactList(); ce != nullptr; ce = ce->next) {
    b2Contact* contact = ce->contact;
    const auto* a =
        reinterpret_cast<const Collider*>(contact->GetFixtureA()->GetUserData().pointer);
    const auto* b =
        reinterpret_cast<const Collider*>(contact->GetFixtureB()->GetUserData().pointer);
    if (a != &c && b != &c) continue;
    contact->ResetFriction();
    contact->ResetRestitution();
  }
}

void Physics::Impl::refilter(Collider& c) {
  detail::ColliderState& s = *c.state_;
  if (s.fixtures.empty()) return;
  for (b2Fixture* f : s.fixtures) f->Refilter();
  findNewContactsSoon(s.body);
  if (s.body->GetType() == b2_staticBody) {
    wakeOverlapping(s.fixtures);
  } else {
    s.body->SetAwake(true);
  }
}

}  // namespace engine
