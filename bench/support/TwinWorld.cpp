/*
 * Mirrors one b2World in another through two maps keyed by the game's body and joint pointers.
 * Each sync stamps the entries it meets with a new pass number, and entries left with an old stamp
 * are removed. Bodies are handled before joints, because a joint copy needs both of its twin
 * bodies. A rebuilt body gets a new generation number, which tells syncJoint() that a copy tied to
 * the old twin no longer fits. follow() puts sync and step into the game's hook, where the times
 * add up until take() collects them.
 */
#include "TwinWorld.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/physics/Physics.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;
using FixtureList = std::vector<std::pair<const b2Fixture*, std::uintptr_t>>;

std::uintptr_t owner(const b2Fixture* f) {
  return const_cast<b2Fixture*>(f)->GetUserData().pointer;
}

// Known fixtures A, B match the list A, B only: A, B, C fails inside the loop at i = 2, and A
// alone leaves i = 1 for the final test. The stored pointers are compared but not dereferenced, as
// the game may have freed those fixtures.
bool sameFixtures(const b2Body& b, const FixtureList& known) {
  std::size_t i = 0;
  for (const b2Fixture* f = b.GetFixtureList(); f != nullptr; f = f->GetNext(), ++i)
    if (i >= known.size() || known[i].first != f || known[i].second != owner(f)) return false;
  return i == known.size();
}

void copyState(const b2Body& g, b2Body& t) {
  // The type goes first because SetType recomputes the mass, destroys the body's contacts and
  // wakes it; the lines below then write the game's values over that.
  if (t.GetType() != g.GetType()) t.SetType(g.GetType());
  if (t.IsEnabled() != g.IsEnabled()) t.SetEnabled(g.IsEnabled());
  // SetTransform also moves the body's broad-phase proxies, so it is skipped while position and
  // angle are exactly equal, as they are when both worlds' last step gave the same result.
  if (t.GetPosition() != g.GetPosition() || t.GetAngle() != g.GetAngle())
    t.SetTransform(g.GetPosition(), g.GetAngle());
  // Box2D ignores SetMassData on bodies that are not dynamic.
  if (g.GetType() == b2_dynamicBody) {
    b2MassData gm, tm;
    g.GetMassData(&gm);
    t.GetMassData(&tm);
    if (gm.mass != tm.mass || gm.I != tm.I || gm.center != tm.center) t.SetMassData(&gm);
  }
  if (t.IsFixedRotation() != g.IsFixedRotation()) t.SetFixedRotation(g.IsFixedRotation());
  t.SetBullet(g.IsBullet());
  t.SetSleepingAllowed(g.IsSleepingAllowed());
  t.SetGravityScale(g.GetGravityScale());
  t.SetLinearDamping(g.GetLinearDamping());
  t.SetAngularDamping(g.GetAngularDamping());
  // The velocities wake a body: the awake flag goes last.
  t.SetLinearVelocity(g.GetLinearVelocity());
  t.SetAngularVelocity(g.GetAngularVelocity());
  if (t.IsAwake() != g.IsAwake()) t.SetAwake(g.IsAwake());
}

// Values are set only where they differ: SetLength, for one, clears the impulse Box2D keeps for
// warm starting, so a needless call would change how the twin's next step is solved.
void update(b2Joint& j, b2Joint& t) {
  if (j.GetType() == e_revoluteJoint) {
    auto& r = static_cast<b2RevoluteJoint&>(j);
    auto& c = static_cast<b2RevoluteJoint&>(t);
    if (c.IsLimitEnabled() != r.IsLimitEnabled()) c.EnableLimit(r.IsLimitEnabled());
    if (c.GetLowerLimit() != r.GetLowerLimit() || c.GetUpperLimit() != r.GetUpperLimit())
      c.SetLimits(r.GetLowerLimit(), r.GetUpperLimit());
    if (c.IsMotorEnabled() != r.IsMotorEnabled()) c.EnableMotor(r.IsMotorEnabled());
    if (c.GetMotorSpeed() != r.GetMotorSpeed()) c.SetMotorSpeed(r.GetMotorSpeed());
    if (c.GetMaxMotorTorque() != r.GetMaxMotorTorque()) c.SetMaxMotorTorque(r.GetMaxMotorTorque());
  } else if (j.GetType() == e_distanceJoint) {
    auto& s = static_cast<b2DistanceJoint&>(j);
    auto& c = static_cast<b2DistanceJoint&>(t);
    if (c.GetLength() != s.GetLength()) c.SetLength(s.GetLength());
    if (c.GetMinLength() != s.GetMinLength()) c.SetMinLength(s.GetMinLength());
    if (c.GetMaxLength() != s.GetMaxLength()) c.SetMaxLength(s.GetMaxLength());
  }
}

}  // namespace

// This gravity holds only until the first sync copies the game's.
TwinWorld::TwinWorld() : world_(b2Vec2(0.0f, -9.81f)) {}

TwinWorld::~TwinWorld() {
  // The hook captures this twin's address, so it has to be gone before the twin is.
  stopFollowing();
}

void TwinWorld::follow(engine::Physics& physics, float dt) {
  // A twin follows one Physics at a time; the earlier one loses its hook here.
  stopFollowing();
  followed_ = &physics;
  physics.beforeBox2DStep = [this, dt](b2World& world, b2ContactFilter& filter) {
    const auto t0 = Clock::now();
    sync(world, filter);
    const auto t1 = Clock::now();
    step(dt, engine::Physics::kVelocityIterations, engine::Physics::kPositionIterations);
    const auto t2 = Clock::now();
    // With 40 µs of copying and a 60 µs step, stepNs grows by 60000 and hookNs by 100000.
    times_.stepNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    times_.hookNs += std::chrono::duration<double, std::nano>(t2 - t0).count();
    ++times_.steps;
  };
}

void TwinWorld::stopFollowing() {
  if (followed_ != nullptr) followed_->beforeBox2DStep = nullptr;
  followed_ = nullptr;
}

TwinWorld::Times TwinWorld::take() {
  return std::exchange(times_, Times{});
}

void TwinWorld::sync(b2World& game, b2ContactFilter& filter) {
  // The world keeps just the pointer, so the game's filter has to stay alive through the step that
  // follows.
  world_.SetContactFilter(&filter);
  world_.SetGravity(game.GetGravity());
  world_.SetAllowSleeping(game.GetAllowSleeping());
  world_.SetWarmStarting(game.GetWarmStarting());
  world_.SetContinuousPhysics(game.GetContinuousPhysics());
  world_.SetSubStepping(game.GetSubStepping());
  // The count is raised before use, so the first pass is 1. A body the game destroys after pass 7
  // keeps the stamp 7 and is dropped in pass 8.
  ++pass_;
  for (b2Body* b = game.GetBodyList(); b != nullptr; b = b->GetNext()) syncBody(*b);
  for (auto it = bodies_.begin(); it != bodies_.end();) {
    if (it->second.pass != pass_) {
      dropBody(it->second);
      it = bodies_.erase(it);
    } else {
      ++it;
    }
  }
  // Joints of dropped or rebuilt bodies have already left joints_, so every joint pointer still in
  // the map is live here.
  ++jointPass_;
  for (b2Joint* j = game.GetJointList(); j != nullptr; j = j->GetNext()) syncJoint(*j);
  for (auto it = joints_.begin(); it != joints_.end();) {
    if (it->second.pass != jointPass_) {
      world_.DestroyJoint(it->second.joint);
      it = joints_.erase(it);
    } else {
      ++it;
    }
  }
}

void TwinWorld::step(float dt, int velocityIterations, int positionIterations) {
  world_.Step(dt, velocityIterations, positionIterations);
}

void TwinWorld::syncBody(b2Body& b) {
  // A body seen for the first time gets an empty entry, whose null twin leads to build().
  Body& entry = bodies_[&b];
  entry.pass = pass_;
  if (entry.twin == nullptr || !sameFixtures(b, entry.fixtures)) {
    dropBody(entry);
    build(b, entry);
    return;
  }
  copyState(b, *entry.twin);
  // Fixtures keep their place in the lists: copy what code may change on them.
  b2Fixture* t = entry.twin->GetFixtureList();
  // sameFixtures() has shown that both lists are equally long, so `t` does not run out before `f`.
  for (const b2Fixture* f = b.GetFixtureList(); f != nullptr; f = f->GetNext(), t = t->GetNext()) {
    if (t->IsSensor() != f->IsSensor()) t->SetSensor(f->IsSensor());
    const b2Filter& gf = f->GetFilterData();
    const b2Filter& tf = t->GetFilterData();
    // SetFilterData makes Box2D filter the fixture's contacts again, so it is called only on a
    // real change.
    if (gf.categoryBits != tf.categoryBits || gf.maskBits != tf.maskBits ||
        gf.groupIndex != tf.groupIndex)
      t->SetFilterData(gf);
    t->SetFriction(f->GetFriction());
    t->SetRestitution(f->GetRestitution());
  }
}

void TwinWorld::build(b2Body& b, Body& entry) {
  b2BodyDef def;
  def.type = b.GetType();
  def.position = b.GetPosition();
  def.angle = b.GetAngle();
  def.linearVelocity = b.GetLinearVelocity();
  def.angularVelocity = b.GetAngularVelocity();
  def.linearDamping = b.GetLinearDamping();
  def.angularDamping = b.GetAngularDamping();
  def.allowSleep = b.IsSleepingAllowed();
  def.awake = b.IsAwake();
  def.fixedRotation = b.IsFixedRotation();
  def.bullet = b.IsBullet();
  def.enabled = b.IsEnabled();
  def.gravityScale = b.GetGravityScale();
  b2Body* twin = world_.CreateBody(&def);
  // Box2D puts a new fixture at the head of the list: building from the tail keeps the order.
  FixtureList fixtures;
  for (const b2Fixture* f = b.GetFixtureList(); f != nullptr; f = f->GetNext())
    fixtures.emplace_back(f, owner(f));
  // A game list C, B, A is created here as A, B, C, which leaves the twin's list as C, B, A.
  for (auto it = fixtures.rbegin(); it != fixtures.rend(); ++it) {
    const b2Fixture& f = *it->first;
    b2FixtureDef fd;
    // CreateFixture clones the shape, so the twin does not depend on the game's fixture staying
    // alive.
    fd.shape = f.GetShape();
    fd.friction = f.GetFriction();
    fd.restitution = f.GetRestitution();
    fd.restitutionThreshold = f.GetRestitutionThreshold();
    fd.density = f.GetDensity();
    fd.isSensor = f.IsSensor();
    fd.filter = f.GetFilterData();
    fd.userData = const_cast<b2Fixture&>(f).GetUserData();  // the game's filter reads it
    twin->CreateFixture(&fd);
  }
  // Adding fixtures with a density recomputes the mass, so the game's own figures, which code may
  // have set, are written after the last one.
  if (b.GetType() == b2_dynamicBody) {
    b2MassData mass;
    b.GetMassData(&mass);
    twin->SetMassData(&mass);
  }
  entry.twin = twin;
  entry.fixtures = std::move(fixtures);
  // Generations start at 1 and are not reused, so the 0 in a new JointCopy matches no built body.
  entry.generation = ++generations_;
}

void TwinWorld::dropBody(Body& entry) {
  if (entry.twin == nullptr) return;
  // Box2D destroys the body's joints with it.
  std::erase_if(joints_, [&](const auto& kv) {
    return kv.second.joint->GetBodyA() == entry.twin || kv.second.joint->GetBodyB() == entry.twin;
  });
  world_.DestroyBody(entry.twin);
  entry.twin = nullptr;
}

void TwinWorld::syncJoint(b2Joint& j) {
  // at() throws for an unknown body; the body pass in sync() has already entered every body of the
  // game.
  Body& a = bodies_.at(j.GetBodyA());
  Body& b = bodies_.at(j.GetBodyB());
  JointCopy& copy = joints_[&j];
  copy.pass = jointPass_;
  // Joint addresses can be reused as well. If the game frees a joint and a new one appears at the
  // same address between other bodies or with another type, the generations or the type differ and
  // the old copy is replaced.
  if (copy.joint != nullptr && copy.genA == a.generation && copy.genB == b.generation &&
      copy.joint->GetType() == j.GetType()) {
    update(j, *copy.joint);
    return;
  }
  if (copy.joint != nullptr) world_.DestroyJoint(copy.joint);
  copy.joint = create(j, *a.twin, *b.twin);
  copy.genA = a.generation;
  copy.genB = b.generation;
}

b2Joint* TwinWorld::create(b2Joint& j, b2Body& a, b2Body& b) {
  switch (j.GetType()) {
    case e_revoluteJoint: {
      auto& r = static_cast<b2RevoluteJoint&>(j);
      b2RevoluteJointDef d;
      d.bodyA = &a;
      d.bodyB = &b;
      d.collideConnected = r.GetCollideConnected();
      // Anchors and reference angle are copied in local form. Deriving them from the bodies'
      // present pose would make that pose the joint's zero angle.
      d.localAnchorA = r.GetLocalAnchorA();
      d.localAnchorB = r.GetLocalAnchorB();
      d.referenceAngle = r.GetReferenceAngle();
      d.enableLimit = r.IsLimitEnabled();
      d.lowerAngle = r.GetLowerLimit();
      d.upperAngle = r.GetUpperLimit();
      d.enableMotor = r.IsMotorEnabled();
      d.motorSpeed = r.GetMotorSpeed();
      d.maxMotorTorque = r.GetMaxMotorTorque();
      return world_.CreateJoint(&d);
    }
    case e_distanceJoint: {
      auto& s = static_cast<b2DistanceJoint&>(j);
      b2DistanceJointDef d;
      d.bodyA = &a;
      d.bodyB = &b;
      d.collideConnected = s.GetCollideConnected();
      d.localAnchorA = s.GetLocalAnchorA();
      d.localAnchorB = s.GetLocalAnchorB();
      d.length = s.GetLength();
      d.minLength = s.GetMinLength();
      d.maxLength = s.GetMaxLength();
      d.stiffness = s.GetStiffness();
      d.damping = s.GetDamping();
      return world_.CreateJoint(&d);
    }
    // A twin without one of the game's joints would step a different world, so an unknown type
    // ends the program.
    default:
      std::fprintf(stderr, "the twin world copies hinge and distance joints only\n");
      std::abort();
  }
}

}  // namespace bench
