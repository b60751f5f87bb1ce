// Headless frames of every play scene (each Scene_N in scenes/ that holds the character), played
// by its bundled replay (replays/scene_N.json; a scene without one stands idle for 1,200 frames),
// measured beside the raw Box2D time of the physics steps those frames hold.
//
// The raw figure comes from a twin: a plain b2World kept body for body, fixture for fixture and
// joint for joint the same as the game's world. Right before each of the game's Box2D steps, the
// game's body states (transforms, velocities, awake and enabled flags, types, masses) are copied
// into the twin and only the twin's Step is timed. So the twin steps exactly the world the game
// steps, with the same bodies awake, neither reset to the scene's start nor left asleep. The time
// the copy and the twin's step take is taken out of the frame it happened in.
//
// The goal: a whole frame (input, gameplay, engine, physics) at most 1.3 times the raw Box2D steps
// it holds (the "ratio" counter), over the frames without a scene load. Pin the run to one core:
//   taskset -c 2 ./build/release/bench/bench_scene_frames

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/Replay.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "support/Drawing.h"
#include "support/ReplayGame.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string& kRoot = bench::sourceRoot();
constexpr float kDt = 1.0f / 60.0f;
constexpr int kIdleFrames = 1200;

double nsSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
}

// ---- the twin world ----

/// A plain Box2D world that follows the game's world: bodies, fixtures and joints appear and go
/// with the game's, and every body's state is copied in before each step.
class TwinWorld {
 public:
  TwinWorld() : world_(b2Vec2(0.0f, -9.81f)) {}

  /// Brings the twin to the game world's state, right before the game steps it.
  void sync(b2World& game, b2ContactFilter& filter) {
    world_.SetContactFilter(&filter);
    world_.SetGravity(game.GetGravity());
    world_.SetAllowSleeping(game.GetAllowSleeping());
    world_.SetWarmStarting(game.GetWarmStarting());
    world_.SetContinuousPhysics(game.GetContinuousPhysics());
    world_.SetSubStepping(game.GetSubStepping());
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

  void step(float dt, int velocityIterations, int positionIterations) {
    world_.Step(dt, velocityIterations, positionIterations);
  }

  int bodyCount() const { return world_.GetBodyCount(); }

 private:
  struct Body {
    b2Body* twin = nullptr;
    // The game's fixtures in list order, each with its user data (the collider it belongs to):
    // a fixture made anew where an old one was freed must not pass for it.
    std::vector<std::pair<const b2Fixture*, std::uintptr_t>> fixtures;
    std::uint64_t generation = 0;
    std::uint64_t pass = 0;
  };
  struct JointCopy {
    b2Joint* joint = nullptr;
    std::uint64_t genA = 0, genB = 0;
    std::uint64_t pass = 0;
  };

  static std::uintptr_t owner(const b2Fixture* f) {
    return const_cast<b2Fixture*>(f)->GetUserData().pointer;
  }

  static bool sameFixtures(const b2Body& b,
                           const std::vector<std::pair<const b2Fixture*, std::uintptr_t>>& known) {
    std::size_t i = 0;
    for (const b2Fixture* f = b.GetFixtureList(); f != nullptr; f = f->GetNext(), ++i)
      if (i >= known.size() || known[i].first != f || known[i].second != owner(f)) return false;
    return i == known.size();
  }

  void syncBody(b2Body& b) {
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
    for (const b2Fixture* f = b.GetFixtureList(); f != nullptr;
         f = f->GetNext(), t = t->GetNext()) {
      if (t->IsSensor() != f->IsSensor()) t->SetSensor(f->IsSensor());
      const b2Filter& gf = f->GetFilterData();
      const b2Filter& tf = t->GetFilterData();
      if (gf.categoryBits != tf.categoryBits || gf.maskBits != tf.maskBits ||
          gf.groupIndex != tf.groupIndex)
        t->SetFilterData(gf);
      t->SetFriction(f->GetFriction());
      t->SetRestitution(f->GetRestitution());
    }
  }

  void build(b2Body& b, Body& entry) {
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
    std::vector<std::pair<const b2Fixture*, std::uintptr_t>> fixtures;
    for (const b2Fixture* f = b.GetFixtureList(); f != nullptr; f = f->GetNext())
      fixtures.emplace_back(f, owner(f));
    for (auto it = fixtures.rbegin(); it != fixtures.rend(); ++it) {
      const b2Fixture& f = *it->first;
      b2FixtureDef fd;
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
    if (b.GetType() == b2_dynamicBody) {
      b2MassData mass;
      b.GetMassData(&mass);
      twin->SetMassData(&mass);
    }
    entry.twin = twin;
    entry.fixtures = std::move(fixtures);
    entry.generation = ++generations_;
  }

  static void copyState(const b2Body& g, b2Body& t) {
    if (t.GetType() != g.GetType()) t.SetType(g.GetType());
    if (t.IsEnabled() != g.IsEnabled()) t.SetEnabled(g.IsEnabled());
    if (t.GetPosition() != g.GetPosition() || t.GetAngle() != g.GetAngle())
      t.SetTransform(g.GetPosition(), g.GetAngle());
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

  void dropBody(Body& entry) {
    if (entry.twin == nullptr) return;
    // Box2D destroys the body's joints with it.
    std::erase_if(joints_, [&](const auto& kv) {
      return kv.second.joint->GetBodyA() == entry.twin || kv.second.joint->GetBodyB() == entry.twin;
    });
    world_.DestroyBody(entry.twin);
    entry.twin = nullptr;
  }

  void syncJoint(b2Joint& j) {
    Body& a = bodies_.at(j.GetBodyA());
    Body& b = bodies_.at(j.GetBodyB());
    JointCopy& copy = joints_[&j];
    copy.pass = jointPass_;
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

  b2Joint* create(b2Joint& j, b2Body& a, b2Body& b) {
    switch (j.GetType()) {
      case e_revoluteJoint: {
        auto& r = static_cast<b2RevoluteJoint&>(j);
        b2RevoluteJointDef d;
        d.bodyA = &a;
        d.bodyB = &b;
        d.collideConnected = r.GetCollideConnected();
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
      default:
        std::fprintf(stderr, "the twin world copies hinge and distance joints only\n");
        std::abort();
    }
  }

  static void update(b2Joint& j, b2Joint& t) {
    if (j.GetType() == e_revoluteJoint) {
      auto& r = static_cast<b2RevoluteJoint&>(j);
      auto& c = static_cast<b2RevoluteJoint&>(t);
      if (c.IsLimitEnabled() != r.IsLimitEnabled()) c.EnableLimit(r.IsLimitEnabled());
      if (c.GetLowerLimit() != r.GetLowerLimit() || c.GetUpperLimit() != r.GetUpperLimit())
        c.SetLimits(r.GetLowerLimit(), r.GetUpperLimit());
      if (c.IsMotorEnabled() != r.IsMotorEnabled()) c.EnableMotor(r.IsMotorEnabled());
      if (c.GetMotorSpeed() != r.GetMotorSpeed()) c.SetMotorSpeed(r.GetMotorSpeed());
      if (c.GetMaxMotorTorque() != r.GetMaxMotorTorque())
        c.SetMaxMotorTorque(r.GetMaxMotorTorque());
    } else if (j.GetType() == e_distanceJoint) {
      auto& s = static_cast<b2DistanceJoint&>(j);
      auto& c = static_cast<b2DistanceJoint&>(t);
      if (c.GetLength() != s.GetLength()) c.SetLength(s.GetLength());
      if (c.GetMinLength() != s.GetMinLength()) c.SetMinLength(s.GetMinLength());
      if (c.GetMaxLength() != s.GetMaxLength()) c.SetMaxLength(s.GetMaxLength());
    }
  }

  b2World world_;
  std::unordered_map<const b2Body*, Body> bodies_;
  std::unordered_map<const b2Joint*, JointCopy> joints_;
  std::uint64_t pass_ = 0, jointPass_ = 0, generations_ = 0;
};

// ---- the play scenes ----

struct PlayScene {
  std::string name;    // Scene_N
  std::string replay;  // its replay file; empty: none
};

/// Every play scene that holds the character, in the order of N, with its replay if it has one.
std::vector<PlayScene> playScenes() {
  std::vector<PlayScene> out;
  for (const std::int64_t n : bench::playSceneNumbers()) {
    const std::string name = "Scene_" + std::to_string(n);
    std::ifstream in(kRoot + "/scenes/" + name + ".json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.find("\"PlayerMovement\"") == std::string::npos) continue;
    PlayScene s{name, ""};
    const std::string replay = kRoot + "/replays/scene_" + std::to_string(n) + ".json";
    if (fs::is_regular_file(replay)) s.replay = replay;
    out.push_back(std::move(s));
  }
  return out;
}

/// The game as the headless runner sets it up for the scene's replay, or idle without one.
std::unique_ptr<bench::ReplayGame> makeGame(const PlayScene& play) {
  if (play.replay.empty()) return std::make_unique<bench::ReplayGame>(play.name, kIdleFrames);
  return std::make_unique<bench::ReplayGame>(play.replay);
}

/// One pass of the loop plays the scene's replay to its end, or until the game moves on to
/// another scene (the completion loads the next one).
void BM_SceneFrameBesideBox2D(benchmark::State& state, const PlayScene& play) {
  double frameNs = 0.0, box2dNs = 0.0, loadNs = 0.0;
  std::int64_t frames = 0, steps = 0, loads = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto game = makeGame(play);
    auto twin = std::make_unique<TwinWorld>();
    double hookNs = 0.0, stepNs = 0.0;
    std::int64_t held = 0;
    game->scene->physics().beforeBox2DStep = [&](b2World& world, b2ContactFilter& filter) {
      const auto t0 = Clock::now();
      twin->sync(world, filter);
      const auto t1 = Clock::now();
      twin->step(game->scene->time().fixedDeltaTime, engine::Physics::kVelocityIterations,
                 engine::Physics::kPositionIterations);
      const auto t2 = Clock::now();
      stepNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
      hookNs += std::chrono::duration<double, std::nano>(t2 - t0).count();
      ++held;
    };
    int loaded = 0;
    game->scene->onSceneLoaded = [&loaded](const std::string&) { ++loaded; };
    state.ResumeTiming();
    for (std::int64_t i = 0; i < game->frames; ++i) {
      const int before = loaded;
      hookNs = stepNs = 0.0;
      held = 0;
      const auto t0 = Clock::now();
      game->scene->frame(kDt);
      const double ns = nsSince(t0) - hookNs;
      if (loaded != before) {
        // A frame that loads a scene (after a death) parses and builds it: counted apart.
        loadNs += ns;
        ++loads;
      } else {
        frameNs += ns;
        box2dNs += stepNs;
        steps += held;
        ++frames;
      }
      if (game->scene->activeSceneName() != play.name) break;
    }
    state.PauseTiming();
    game->scene->physics().beforeBox2DStep = nullptr;
    twin.reset();
    game.reset();
    state.ResumeTiming();
  }
  const double perFrame = frames > 0 ? frameNs / static_cast<double>(frames) : 0.0;
  state.counters["frame_us"] = perFrame / 1e3;
  state.counters["box2d_us"] = frames > 0 ? box2dNs / static_cast<double>(frames) / 1e3 : 0.0;
  state.counters["steps_per_frame"] =
      frames > 0 ? static_cast<double>(steps) / static_cast<double>(frames) : 0.0;
  state.counters["ratio"] = box2dNs > 0.0 ? frameNs / box2dNs : 0.0;  // the goal: at most 1.3
  state.counters["load_ms"] = loads > 0 ? loadNs / static_cast<double>(loads) / 1e6 : 0.0;
  if (play.replay.empty()) state.SetLabel("no replay: idle frames");
}

}  // namespace

int main(int argc, char** argv) {
  static const std::vector<PlayScene> scenes = playScenes();
  for (const PlayScene& s : scenes) {
    benchmark::RegisterBenchmark(("BM_SceneFrameBesideBox2D/" + s.name).c_str(),
                                 BM_SceneFrameBesideBox2D, s)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
