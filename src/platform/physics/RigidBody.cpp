#include "platform/physics/RigidBody.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternals.h"

namespace engine {

namespace {

b2BodyType toB2(BodyType t) {
  switch (t) {
    case BodyType::Kinematic:
      return b2_kinematicBody;
    case BodyType::Static:
      return b2_staticBody;
    default:
      return b2_dynamicBody;
  }
}

}  // namespace

LIANA_COMPONENT(RigidBody)

void RigidBody::describe(TypeBuilder<RigidBody>& t) {
  t.field("bodyType", &RigidBody::bodyType_, setter(&RigidBody::setBodyType))
      .field("mass", &RigidBody::mass_, positive(), atMost(kMaxMass), setter(&RigidBody::setMass))
      .field("gravityScale", &RigidBody::gravityScale_, within(kMaxGravityScale),
             setter(&RigidBody::setGravityScale))
      .field("linearDamping", &RigidBody::linearDamping_, nonNegative(), atMost(kMaxDamping),
             setter(&RigidBody::setLinearDamping))
      .field("angularDamping", &RigidBody::angularDamping_, nonNegative(), atMost(kMaxDamping),
             setter(&RigidBody::setAngularDamping))
      .field("fixedRotation", &RigidBody::fixedRotation_, setter(&RigidBody::setFixedRotation))
      .field("bullet", &RigidBody::bullet_, setter(&RigidBody::setBullet));
}

void RigidBody::setMass(float mass) {
  if (acceptField(*this, "mass", mass)) assign(mass_, mass);
}

void RigidBody::setGravityScale(float scale) {
  if (acceptField(*this, "gravityScale", scale)) assign(gravityScale_, scale);
}

void RigidBody::setLinearDamping(float damping) {
  if (acceptField(*this, "linearDamping", damping)) assign(linearDamping_, damping);
}

void RigidBody::setAngularDamping(float damping) {
  if (acceptField(*this, "angularDamping", damping)) assign(angularDamping_, damping);
}

void RigidBody::markForSync() const {
  object().markForSync();
}

bool RigidBody::acceptMotion(std::string_view what, std::initializer_list<float> parts,
                             double radius) const {
  for (float v : parts) {
    // Values within the limits pass without building the message (this runs every step for
    // bodies moved by position).
    if (std::isfinite(v) && std::abs(double(v)) <= radius) continue;
    std::string message = checkNumber(v, true, {atLeast(-radius), atMost(radius)});
    if (message.empty()) continue;
    refuseFieldValue(*this, what, message);
    return false;
  }
  return true;
}

RigidBody::RigidBody() = default;

RigidBody::~RigidBody() {
  destroyBody();
}

void RigidBody::onCreate() {
  ensureBody();
}

void RigidBody::onEnable() {
  b2Body* body = ensureBody();
  detail::BodyState& s = *state_;
  SceneObject& o = object();
  const Vec3 p = o.position();
  s.syncedPos = p.xy();
  s.syncedRot = o.rotation();
  body->SetTransform({p.x, p.y}, s.syncedRot * kDegToRad);
  s.watch.capture(o);
  applyFields();
  body->SetEnabled(true);
  body->SetAwake(true);
  s.phys->adoptColliders(*this);
}

void RigidBody::onDisable() {
  if (!state_ || state_->phys->tearingDown) return;
  // Out of the simulation: its contacts end, what rests on it falls.
  Physics::Impl::wakeTouching(state_->body);
  state_->body->SetEnabled(false);
}

void RigidBody::onDestroy() {
  destroyBody();
}

b2Body* RigidBody::ensureBody() {
  if (state_) return state_->body;
  Physics::Impl& phys = scene().physics().impl();
  state_ = std::make_unique<detail::BodyState>();
  detail::BodyState& s = *state_;
  s.phys = &phys;
  SceneObject& o = object();
  const Vec3 p = o.position();
  b2BodyDef def;
  def.type = toB2(bodyType_);
  def.position = {p.x, p.y};
  def.angle = o.rotation() * kDegToRad;
  def.gravityScale = gravityScale_;
  def.linearDamping = linearDamping_;
  def.angularDamping = angularDamping_;
  def.fixedRotation = fixedRotation_;
  def.bullet = bullet_;
  def.enabled = false;  // until onEnable
  def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
  s.body = phys.world.CreateBody(&def);
  s.syncedPos = p.xy();
  s.syncedRot = o.rotation();
  s.watch.capture(o);
  fieldsChanged_ = false;  // made from the settings as they are
  s.index = static_cast<int>(phys.bodies.size());
  phys.bodies.push_back({this, s.body, &o, &s});
  ++phys.bodyChanges;
  phys.watchObject(object()).bodies.push_back(this);
  applyMass();
  return s.body;
}

void RigidBody::destroyBody() {
  if (!state_) return;
  Physics::Impl& phys = *state_->phys;
  phys.releaseColliders(*this);
}

void RigidBody::applyFields() {
  if (!fieldsChanged_) return;
  fieldsChanged_ = false;
  b2Body* b = state_->body;
  // Box2D's own setters return early when nothing changes.
  b->SetType(toB2(bodyType_));
  b->SetGravityScale(gravityScale_);
  b->SetLinearDamping(linearDamping_);
  b->SetAngularDamping(angularDamping_);
  b->SetFixedRotation(fixedRotation_);
  b->SetBullet(bullet_);
  applyMass();
  if (b->GetType() != b2_staticBody) b->SetAwake(true);
}

void RigidBody::applyMass() {
  b2Body* b = state_->body;
  if (b->GetType() != b2_dynamicBody) return;
  // Density 1 everywhere gives the shapes' proportions; then everything scales to `mass`. The
  // sums run about the centre of mass, each shape's inertia about its own centroid.
  float mass = 0.0f;
  b2Vec2 weighted(0.0f, 0.0f);
  // The shapes' masses, kept since they were built, are read once into a list for both sums.
  std::vector<b2MassData>& parts = state_->phys->massScratch;
  parts.clear();
  for (const b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext()) {
    const b2MassData& part = parts.emplace_back(Physics::Impl::shapeMassOf(*f));
    mass += part.mass;
    weighted += part.mass * part.center;
  }
  b2MassData md{mass_, {0.0f, 0.0f}, 0.0f};
  if (mass > 0.0f) {
    md.center = (1.0f / mass) * weighted;
  }
  // Box2D leaves a body of fixed rotation without inertia whatever it is handed: none is summed.
  if (mass > 0.0f && !b->IsFixedRotation()) {
    float inertia = 0.0f;
    for (const b2MassData& p : parts) {
      const b2Vec2 d = p.center - md.center;
      inertia += std::max(p.I, 0.0f) + p.mass * b2Dot(d, d);
    }
    inertia *= mass_ / mass;
    // Box2D takes the inertia about the body's origin and subtracts mass * |center|^2 again:
    // the value handed over must come back positive, however far the centre lies.
    const float base = md.mass * b2Dot(md.center, md.center);
    float aboutOrigin = base + inertia;
    while (inertia > 0.0f && !(aboutOrigin - base > 0.0f))
      aboutOrigin = std::nextafter(aboutOrigin, std::numeric_limits<float>::infinity());
    md.I = inertia > 0.0f ? aboutOrigin : 0.0f;
  }
  b->SetMassData(&md);
}

// ---- pose and motion ----

Vec2 RigidBody::position() const {
  return state_ ? fromB2(state_->body->GetPosition()) : object().position().xy();
}

void RigidBody::setPosition(Vec2 p) {
  if (!acceptMotion("position", {p.x, p.y}, kMaxCoordinate)) return;
  SceneObject& o = object();
  o.setPosition({p.x, p.y, o.position().z});
  b2Body* b = ensureBody();
  detail::BodyState& s = *state_;
  if (b->GetType() == b2_staticBody) Physics::Impl::wakeTouching(b);
  b->SetTransform(toB2(p), b->GetAngle());
  if (b->GetType() == b2_staticBody) {
    s.phys->wakeOverlapping(b);
  } else {
    b->SetAwake(true);
  }
  s.syncedPos = p;
  s.watch.capture(o);
}

float RigidBody::rotation() const {
  return state_ ? state_->body->GetAngle() * kRadToDeg : object().rotation();
}

void RigidBody::setRotation(float degrees) {
  if (!acceptMotion("rotation", {degrees}, kMaxRotation)) return;
  SceneObject& o = object();
  o.setRotation(degrees);
  b2Body* b = ensureBody();
  b->SetTransform(b->GetPosition(), degrees * kDegToRad);
  if (b->GetType() != b2_staticBody) b->SetAwake(true);
  state_->syncedRot = degrees;
  state_->watch.capture(o);
}

Vec2 RigidBody::velocity() const {
  return state_ ? fromB2(state_->body->GetLinearVelocity()) : Vec2{};
}

void RigidBody::setVelocity(Vec2 v) {
  if (!acceptMotion("velocity", {v.x, v.y})) return;
  ensureBody()->SetLinearVelocity(toB2(v));
}

float RigidBody::angularVelocity() const {
  return state_ ? state_->body->GetAngularVelocity() * kRadToDeg : 0.0f;
}

void RigidBody::setAngularVelocity(float degreesPerSecond) {
  if (!acceptMotion("angularVelocity", {degreesPerSecond})) return;
  ensureBody()->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

Vec2 RigidBody::worldCenterOfMass() const {
  return state_ ? fromB2(state_->body->GetWorldCenter()) : position();
}

float RigidBody::currentMass() const {
  return state_ ? state_->body->GetMass() : 0.0f;
}

void RigidBody::setKinematic(bool kinematic) {
  ensureBody();
  assign(bodyType_, kinematic ? BodyType::Kinematic : BodyType::Dynamic);
  applyFields();
}

void RigidBody::addForce(Vec2 force) {
  if (!acceptMotion("force", {force.x, force.y})) return;
  ensureBody()->ApplyForceToCenter(toB2(force), true);
}

void RigidBody::addForceAtPosition(Vec2 force, Vec2 worldPoint) {
  if (!acceptMotion("force", {force.x, force.y, worldPoint.x, worldPoint.y})) return;
  ensureBody()->ApplyForce(toB2(force), toB2(worldPoint), true);
}

void RigidBody::addTorque(float torque) {
  if (!acceptMotion("torque", {torque})) return;
  ensureBody()->ApplyTorque(torque, true);
}

void RigidBody::addImpulse(Vec2 impulse) {
  if (!acceptMotion("impulse", {impulse.x, impulse.y})) return;
  ensureBody()->ApplyLinearImpulseToCenter(toB2(impulse), true);
}

void RigidBody::addImpulseAtPosition(Vec2 impulse, Vec2 worldPoint) {
  if (!acceptMotion("impulse", {impulse.x, impulse.y, worldPoint.x, worldPoint.y})) return;
  ensureBody()->ApplyLinearImpulse(toB2(impulse), toB2(worldPoint), true);
}

void RigidBody::sleep() {
  ensureBody()->SetAwake(false);
}

void RigidBody::wakeUp() {
  ensureBody()->SetAwake(true);
}

bool RigidBody::isAwake() const {
  return state_ && state_->body->IsAwake();
}

// ---- Impl: bodies ----

void Physics::Impl::syncBody(RigidBody& rb) {
  detail::BodyState& s = *rb.state_;
  b2Body* b = s.body;
  if (!b->IsEnabled()) return;
  rb.applyFields();
  SceneObject& o = rb.object();
  if (s.watch.changed(o, detail::PoseWatch::kAll)) {
    const Vec3 p = o.position();
    const float r = o.rotation();
    if (p.x != s.syncedPos.x || p.y != s.syncedPos.y || r != s.syncedRot) {
      // Code moved the object (or an ancestor): the body follows. A child of a moving platform
      // arrives here too, and so rides it.
      const bool isStatic = b->GetType() == b2_staticBody;
      if (isStatic) wakeTouching(b);
      b->SetTransform({p.x, p.y}, r * kDegToRad);
      if (isStatic) {
        wakeOverlapping(b);
      } else {
        b->SetAwake(true);
      }
      s.syncedPos = p.xy();
      s.syncedRot = r;
    }
    s.watch.capture(o);
  }
}

void Physics::Impl::adoptColliders(RigidBody& rb) {
  const SceneObject& object = rb.object();
  if (object.children().empty()) {
    // An object without children (a rope link) holds every collider there is to look at: no list
    // of them needs building.
    const auto& own = object.components();
    for (std::size_t i = 0; i < own.size(); ++i) {
      if (!own[i]->isAlive()) continue;
      if (auto* c = dynamic_cast<Collider*>(own[i].get())) adoptCollider(rb, c);
    }
    return;
  }
  // The colliders below, in hierarchy order, collected into a list kept between calls (a pooled
  // object switched on adopts its colliders every time). The list is taken out while in use, so
  // a call from inside an adoption gets a list of its own.
  std::vector<Collider*> found;
  found.swap(adoptScratch);
  found.clear();
  object.appendComponentsInChildren(found, true);
  for (Collider* c : found) adoptCollider(rb, c);
  found.swap(adoptScratch);
}

void Physics::Impl::adoptCollider(RigidBody& rb, Collider* c) {
  if (!c->state_ || c->state_->rigid == &rb) return;
  // Which body is nearest above it now? Only this one can have changed.
  const RigidBody* nearest = nullptr;
  for (const SceneObject* o = &c->object(); o != nullptr && nearest == nullptr; o = o->parent()) {
    for (const auto& comp : o->components()) {
      auto* other = dynamic_cast<RigidBody*>(comp.get());
      if (other != nullptr && other->isAlive() && !other->isDestroyed()) {
        nearest = other;
        break;
      }
    }
  }
  if (nearest != &rb) return;
  detach(*c);
  attach(*c);
}

void Physics::Impl::releaseColliders(RigidBody& rb) {
  ++bodyChanges;
  if (tearingDown) {
    // Its colliders leave with their own objects; the Box2D body goes with the world.
    detail::BodyState& s = *rb.state_;
    const auto i = static_cast<std::size_t>(s.index);
    bodies[i] = bodies.back();
    bodies[i].state->index = static_cast<int>(i);
    bodies.pop_back();
    unwatchBody(rb);
    rb.state_.reset();
    return;
  }
  // The list is borrowed from releasing (and handed back) so that its room is kept.
  std::vector<Collider*> moving = std::move(releasing);
  moving.assign(rb.state_->colliders.begin(), rb.state_->colliders.end());
  for (Collider* c : moving) detach(*c);
  detail::BodyState& s = *rb.state_;
  wakeTouching(s.body);
  world.DestroyBody(s.body);  // its joints go with it (SayGoodbye)
  const auto i = static_cast<std::size_t>(s.index);
  bodies[i] = bodies.back();
  bodies[i].state->index = static_cast<int>(i);
  bodies.pop_back();
  unwatchBody(rb);
  rb.state_.reset();
  // Colliders that stay find the next body up, or become static.
  for (Collider* c : moving) attachExcluding(*c, &rb);
  moving.clear();
  releasing = std::move(moving);
}

}  // namespace engine
