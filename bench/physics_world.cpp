// One physics world stepped two ways in the same run: through the engine (Physics::step, with the
// transform sync before and the write-back and contact events after) and through Box2D alone,
// built body for body the same (the static floor and zones sharing bodies of 64 shapes, as the
// engine makes them). The world: a static floor of 300 boxes, 3 ropes of 30 hinged
// links, 15 dynamic boxes, a character (a dynamic capsule running back and forth) and 20 trigger
// zones along the floor. Also the cost of building and tearing down the world as a scene load.
//
// The goal: the engine's step at most 1.10 times Box2D's (BM_EngineBesideBox2D's ratio).

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kFloorBoxes = 300;
constexpr int kRopes = 3;
constexpr int kLinks = 30;
constexpr float kLinkLength = 0.3f;
constexpr int kBoxes = 15;
constexpr int kZones = 20;
constexpr int kSettleSteps = 100;

// ---- the layout, shared by both builds ----

float floorX(int i) {
  return static_cast<float>(i) - 0.5f * kFloorBoxes;
}  // unit boxes, top y 0
float ropeX(int r) {
  return -60.0f + 60.0f * static_cast<float>(r);
}
constexpr float kRopeTop = 12.0f;
float linkY(int i) {
  return kRopeTop - kLinkLength * (static_cast<float>(i) + 0.5f);
}
float boxX(int i) {
  return -70.0f + 10.0f * static_cast<float>(i);
}
float boxY(int i) {
  return 0.5f + 0.5f * static_cast<float>(i % 3);
}
float zoneX(int i) {
  return -95.0f + 10.0f * static_cast<float>(i);
}
// The character runs back and forth across a few zones.
float runVelocity(int step) {
  return (step / 150) % 2 == 0 ? 5.0f : -5.0f;
}

// ---- through the engine ----

void buildEngineWorld(engine::Scene& scene) {
  using namespace engine;
  for (int i = 0; i < kFloorBoxes; ++i) {
    SceneObject& o = scene.createObject("Floor");
    o.setPosition({floorX(i), -0.5f, 0.0f});
    o.addComponent<BoxCollider>();
  }
  for (int r = 0; r < kRopes; ++r) {
    SceneObject& holder = scene.createObject("Rope");
    holder.setPosition({ropeX(r), kRopeTop, 0.0f});
    RigidBody* previous = nullptr;
    for (int i = 0; i < kLinks; ++i) {
      SceneObject& link = scene.createObject("Link", &holder);
      link.setTag("rope2D");
      link.setPosition({ropeX(r), linkY(i), 0.0f});
      RigidBody& rb = link.addComponent<RigidBody>();
      link.addComponent<BoxCollider>().setSize({0.1f, kLinkLength});
      HingeJoint& joint = link.addComponent<HingeJoint>();
      joint.setAnchor({0.0f, 0.5f * kLinkLength});
      joint.setConnectedBody(previous);
      previous = &rb;
    }
  }
  for (int i = 0; i < kBoxes; ++i) {
    SceneObject& o = scene.createObject("Box");
    o.setPosition({boxX(i), boxY(i), 0.0f});
    o.addComponent<RigidBody>();
    o.addComponent<BoxCollider>();
  }
  SceneObject& player = scene.createObject("Player");
  player.setTag("Player");
  player.setPosition({-100.0f, 0.8f, 0.0f});
  RigidBody& rb = player.addComponent<RigidBody>();
  rb.setFixedRotation(true);
  player.addComponent<CapsuleCollider>().setSize({0.6f, 1.6f});
  for (int i = 0; i < kZones; ++i) {
    SceneObject& o = scene.createObject("Zone");
    o.setPosition({zoneX(i), 1.0f, 0.0f});
    auto& zone = o.addComponent<BoxCollider>();
    zone.setSize({2.0f, 2.0f});
    zone.setTrigger(true);
  }
}

struct EngineWorld {
  engine::Scene scene;
  engine::RigidBody* player = nullptr;
  std::vector<engine::RigidBody*> ropeEnds;
  int steps = 0;

  EngineWorld() {
    scene.build([&] { buildEngineWorld(scene); });
    player = scene.find("Player")->getComponent<engine::RigidBody>();
    for (engine::SceneObject* root : scene.roots()) {
      if (root->name() == "Rope") {
        ropeEnds.push_back(root->child(kLinks - 1)->getComponent<engine::RigidBody>());
      }
    }
    for (engine::RigidBody* end : ropeEnds) end->setVelocity({6.0f, 0.0f});
    for (int i = 0; i < kSettleSteps; ++i) step();
  }

  void step() {
    const engine::Vec2 v = player->velocity();
    player->setVelocity({runVelocity(steps), v.y});
    scene.physics().step(kStep);
    ++steps;
  }
};

// ---- through Box2D alone ----

struct Box2DWorld {
  b2World world{b2Vec2(0.0f, -9.81f)};
  b2Body* player = nullptr;
  int steps = 0;

  // Static shapes share bodies at the origin, 64 fixtures a body, as the engine builds them.
  b2Body* sharedStatic = nullptr;
  int onShared = 0;
  void staticBox(b2Vec2 center, float hx, float hy, bool sensor = false) {
    if (sharedStatic == nullptr || onShared == 64) {
      sharedStatic = body(b2_staticBody, {0.0f, 0.0f});
      onShared = 0;
    }
    box(sharedStatic, hx, hy, center, sensor);
    ++onShared;
  }

  b2Body* body(b2BodyType type, b2Vec2 position) {
    b2BodyDef def;
    def.type = type;
    def.position = position;
    return world.CreateBody(&def);
  }
  static void box(b2Body* b, float hx, float hy, b2Vec2 center = {0, 0}, bool sensor = false) {
    b2PolygonShape shape;
    shape.SetAsBox(hx, hy, center, 0.0f);
    b2FixtureDef def;
    def.shape = &shape;
    def.density = 1.0f;
    def.friction = 0.4f;
    def.isSensor = sensor;
    b->CreateFixture(&def);
  }
  static void circle(b2Body* b, b2Vec2 center, float r) {
    b2CircleShape shape;
    shape.m_p = center;
    shape.m_radius = r;
    b2FixtureDef def;
    def.shape = &shape;
    def.density = 1.0f;
    def.friction = 0.4f;
    b->CreateFixture(&def);
  }
  static void massOf(b2Body* b, float mass) {
    b2MassData md;
    b->GetMassData(&md);
    md.I *= mass / md.mass;
    md.mass = mass;
    b->SetMassData(&md);
  }

  explicit Box2DWorld(bool settle = true) {
    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    for (int i = 0; i < kFloorBoxes; ++i) staticBox({floorX(i), -0.5f}, 0.5f, 0.5f);
    std::vector<b2Body*> ends;
    for (int r = 0; r < kRopes; ++r) {
      b2Body* previous = ground;
      for (int i = 0; i < kLinks; ++i) {
        b2Body* link = body(b2_dynamicBody, {ropeX(r), linkY(i)});
        box(link, 0.05f, 0.5f * kLinkLength);
        massOf(link, 1.0f);
        b2RevoluteJointDef def;
        def.Initialize(previous, link, {ropeX(r), linkY(i) + 0.5f * kLinkLength});
        world.CreateJoint(&def);
        previous = link;
      }
      ends.push_back(previous);
    }
    for (int i = 0; i < kBoxes; ++i) {
      b2Body* b = body(b2_dynamicBody, {boxX(i), boxY(i)});
      box(b, 0.5f, 0.5f);
      massOf(b, 1.0f);
    }
    player = body(b2_dynamicBody, {-100.0f, 0.8f});
    player->SetFixedRotation(true);
    circle(player, {0.0f, 0.5f}, 0.3f);
    circle(player, {0.0f, -0.5f}, 0.3f);
    box(player, 0.3f - b2_polygonRadius, 0.5f);
    massOf(player, 1.0f);
    for (int i = 0; i < kZones; ++i) staticBox({zoneX(i), 1.0f}, 1.0f, 1.0f, true);
    for (b2Body* end : ends) end->SetLinearVelocity({6.0f, 0.0f});
    if (settle)
      for (int i = 0; i < kSettleSteps; ++i) step();
  }

  void step() {
    const b2Vec2 v = player->GetLinearVelocity();
    player->SetLinearVelocity({runVelocity(steps), v.y});
    world.Step(kStep, engine::Physics::kVelocityIterations, engine::Physics::kPositionIterations);
    ++steps;
  }
};

void BM_Box2DStep(benchmark::State& state) {
  Box2DWorld w;
  for (auto _ : state) w.step();
  state.counters["bodies"] = static_cast<double>(w.world.GetBodyCount());
  state.counters["contacts"] = static_cast<double>(w.world.GetContactCount());
}
BENCHMARK(BM_Box2DStep)->Unit(benchmark::kMicrosecond);

void BM_EngineStep(benchmark::State& state) {
  EngineWorld w;
  for (auto _ : state) w.step();
  state.counters["bodies"] = static_cast<double>(w.scene.physics().bodyCount());
  state.counters["contacts"] = static_cast<double>(w.scene.physics().contactCount());
}
BENCHMARK(BM_EngineStep)->Unit(benchmark::kMicrosecond);

// The goal's figure: batches of engine steps and batches of Box2D steps in turn, so that both see
// the same machine load (the two benchmarks above run one after the other and can each catch a
// busy moment of the machine).
void BM_EngineBesideBox2D(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  constexpr int kBatch = 50;
  EngineWorld engineWorld;
  Box2DWorld box2dWorld;
  double engineNs = 0.0;
  double box2dNs = 0.0;
  std::int64_t batches = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kBatch; ++i) box2dWorld.step();
    const auto t1 = Clock::now();
    for (int i = 0; i < kBatch; ++i) engineWorld.step();
    const auto t2 = Clock::now();
    box2dNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    engineNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    ++batches;
  }
  const double n = static_cast<double>(batches) * kBatch;
  state.counters["box2d_us"] = box2dNs / n / 1000.0;
  state.counters["engine_us"] = engineNs / n / 1000.0;
  state.counters["ratio"] = engineNs / box2dNs;  // goal: at most 1.10
}
BENCHMARK(BM_EngineBesideBox2D)->Unit(benchmark::kMillisecond);

// A character's ground test in that world: a small capsule overlap at the feet, first hit only, as
// every frame asks it (resting on the floor, and in the air above it).
void BM_GroundTest(benchmark::State& state) {
  EngineWorld w;
  const engine::Vec2 feet{-30.0f, state.range(0) == 0 ? 0.05f : 1.5f};
  int hits = 0;
  for (auto _ : state) {
    hits += w.scene.physics().overlapCapsule(feet, {0.5f, 0.2f}, engine::CapsuleDirection::Vertical,
                                             0.0f) != nullptr;
  }
  benchmark::DoNotOptimize(hits);
  state.SetLabel(state.range(0) == 0 ? "on the floor" : "in the air");
}
BENCHMARK(BM_GroundTest)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

// Loading the world as a scene, running its first step, and loading an empty scene in its place.
void BM_EngineSceneLoad(benchmark::State& state) {
  engine::Scene scene;
  auto library = std::make_unique<engine::SceneLibrary>();
  library->addScene("World", buildEngineWorld);
  library->addScene("Empty", [](engine::Scene&) {});
  scene.setLoader(std::move(library));
  for (auto _ : state) {
    scene.loadSceneNow("World");
    scene.frame(kStep);  // one physics step
    scene.loadSceneNow("Empty");
    scene.frame(0.0f);  // the end of the frame frees the old objects
  }
}
BENCHMARK(BM_EngineSceneLoad)->Unit(benchmark::kMicrosecond);

// The same in Box2D: make the bodies, one step, destroy them one by one.
void BM_Box2DCreateDestroy(benchmark::State& state) {
  for (auto _ : state) {
    Box2DWorld w(false);
    w.step();
    std::vector<b2Body*> all;
    for (b2Body* b = w.world.GetBodyList(); b != nullptr; b = b->GetNext()) all.push_back(b);
    for (b2Body* b : all) w.world.DestroyBody(b);
  }
}
BENCHMARK(BM_Box2DCreateDestroy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
