// Ropes as the game builds them: the vine link template of scenes/templates/VineLink.json, laid
// out by Rope2D from a warm pool and drawn as one curve each (UseLineRenderer).
//
//  - BM_RopesBesideBox2D: 10 hanging, swinging ropes of 30 links, the engine's physics step and
//    its whole headless frame (one step, the lines refreshed, no drawing) beside a raw Box2D
//    world of the same bodies and joints, in one run. Goals: step ratio at most 1.10, frame ratio
//    at most 1.3.
//  - BM_RopesFrame: the headless frame with 1, 10 and 100 ropes (the cost per rope should stay
//    flat).
//  - BM_WarmPoolBuild: building a 30-link rope from a warm pool and removing it again: objects
//    made (goal 0) and heap allocations per link, building and removing (goal 0; the few per
//    rope are reported too).
//  - BM_DrawRopes: drawing 10 ropes of 30 links at 1280x720 with SDL's software renderer, less the
//    same picture without them. Goal: at most 1 ms.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/data/SceneFile.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/DistanceJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlVideo.h"
#include "ropes/Rope2D.h"
#include "ropes/UseLineRenderer.h"
#include "support/AllocationCount.h"
#include "support/ReplayGame.h"

namespace {

using namespace engine;

constexpr float kStep = 0.02f;
// 8.4 units over a spacing of 0.285 (the link is 0.3 wide): 30 links a rope.
constexpr float kRopeSpan = 8.4f;

// The game's project settings: its layers (the vine links lie on a layer of their own).

struct RopeScene {
  Scene scene{bench::projectSettings()};
  SceneObject* link = nullptr;
  game::Rope2D rope;
  std::vector<SceneObject*> holders;
  std::vector<SceneObject*> ends;

  RopeScene() {
    scene.setLoader(std::make_unique<SceneFile>(
        std::vector<std::string>{std::string(LIANA_SOURCE_DIR) + "/scenes"}));
    link = scene.instantiate(TemplateRef{"VineLink"}, {0.0f, -50.0f, 0.0f}, 0.0f);
    if (link == nullptr) {
      std::fprintf(stderr, "the VineLink template cannot be built\n");
      std::exit(1);
    }
    link->getComponent<HingeJoint>()->setEnabled(false);
    rope.Initialize(*link, 50);
  }

  SceneObject& end(Vec3 at) {
    SceneObject& e = scene.createObject("End");
    e.setPosition(at);
    scene.build([&] {
      e.addComponent<RigidBody>().setBodyType(BodyType::Kinematic);
      e.addComponent<DistanceJoint>();
    });
    ends.push_back(&e);
    return e;
  }

  /// A rope from A down and sideways, tied at A only: it falls and swings.
  SceneObject& addRope(Vec3 a) {
    SceneObject& pa = end(a);
    SceneObject& pb = scene.createObject("Free End");
    pb.setPosition(a + Vec3{0.6f * kRopeSpan, -0.8f * kRopeSpan, 0.0f});
    SceneObject& holder = scene.createObject("Chains Holder");
    rope.CreateRope(holder, *link, pa, pb, false, false, true, false, true, true, {"Vine"}, 0.14f,
                    1);
    holders.push_back(&holder);
    return holder;
  }

  void addRopes(int count, float gap) {
    for (int i = 0; i < count; ++i) addRope({gap * (i - count / 2.0f), 8.0f, 0.0f});
    scene.frame(kStep);  // the lines start
  }
};

// ---- the same bodies and joints in Box2D alone ----

struct MirrorWorld {
  b2World world{b2Vec2(0.0f, -9.81f)};
  std::map<const RigidBody*, b2Body*> bodies;

  explicit MirrorWorld(RopeScene& s) {
    for (SceneObject* e : s.ends) body(*e->getComponent<RigidBody>());
    for (SceneObject* h : s.holders)
      for (SceneObject* l : h->children()) body(*l->getComponent<RigidBody>());
    for (SceneObject* h : s.holders)
      for (SceneObject* l : h->children())
        for (HingeJoint* j : l->getComponents<HingeJoint>()) hinge(*j);
    for (SceneObject* e : s.ends)
      for (DistanceJoint* j : e->getComponents<DistanceJoint>())
        if (j->connectedBody() != nullptr) distance(*j);
  }

  b2Body* body(const RigidBody& rb) {
    b2BodyDef def;
    def.type = rb.bodyType() == BodyType::Dynamic ? b2_dynamicBody : b2_kinematicBody;
    def.position = {rb.position().x, rb.position().y};
    def.angle = rb.rotation() * kDegToRad;
    def.linearDamping = rb.linearDamping();
    def.angularDamping = rb.angularDamping();
    b2Body* b = world.CreateBody(&def);
    if (auto* box = rb.object().getComponent<BoxCollider>()) {
      b2PolygonShape shape;
      shape.SetAsBox(box->size().x * 0.5f, box->size().y * 0.5f);
      b2FixtureDef fd;
      fd.shape = &shape;
      fd.density = rb.mass() / (box->size().x * box->size().y);
      fd.friction = box->friction();
      fd.isSensor = box->isTrigger();
      b->CreateFixture(&fd);
    }
    bodies[&rb] = b;
    return b;
  }

  void hinge(const HingeJoint& j) {
    if (!j.isConstraintActive()) return;
    b2Body* own = bodies.at(j.object().getComponent<RigidBody>());
    b2Body* other = bodies.at(j.connectedBody());
    b2RevoluteJointDef def;
    def.bodyA = other;
    def.bodyB = own;
    def.localAnchorA =
        other->GetLocalPoint({j.connectedWorldAnchor().x, j.connectedWorldAnchor().y});
    def.localAnchorB = own->GetLocalPoint({j.worldAnchor().x, j.worldAnchor().y});
    def.referenceAngle = own->GetAngle() - other->GetAngle();
    def.enableLimit = j.useLimits();
    def.lowerAngle = j.lowerAngle() * kDegToRad;
    def.upperAngle = j.upperAngle() * kDegToRad;
    world.CreateJoint(&def);
  }

  void distance(const DistanceJoint& j) {
    b2Body* own = bodies.at(j.object().getComponent<RigidBody>());
    b2Body* other = bodies.at(j.connectedBody());
    b2DistanceJointDef def;
    def.bodyA = other;
    def.bodyB = own;
    def.localAnchorA =
        other->GetLocalPoint({j.connectedWorldAnchor().x, j.connectedWorldAnchor().y});
    def.localAnchorB = own->GetLocalPoint({j.worldAnchor().x, j.worldAnchor().y});
    def.length = def.minLength = def.maxLength = j.distance();
    world.CreateJoint(&def);
  }

  void step() { world.Step(kStep, Physics::kVelocityIterations, Physics::kPositionIterations); }
};

int linkCount(const RopeScene& s) {
  int n = 0;
  for (SceneObject* h : s.holders) n += h->childCount();
  return n;
}

void BM_RopesBesideBox2D(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  constexpr int kBatch = 50;
  RopeScene ropes;
  ropes.addRopes(10, 4.0f);
  MirrorWorld raw(ropes);
  double rawNs = 0.0, stepNs = 0.0, frameNs = 0.0;
  std::int64_t batches = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kBatch; ++i) raw.step();
    const auto t1 = Clock::now();
    for (int i = 0; i < kBatch; ++i) ropes.scene.physics().step(kStep);
    const auto t2 = Clock::now();
    for (int i = 0; i < kBatch; ++i) ropes.scene.frame(kStep);  // exactly one step a frame
    const auto t3 = Clock::now();
    rawNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    stepNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    frameNs += std::chrono::duration<double, std::nano>(t3 - t2).count();
    ++batches;
  }
  const double n = static_cast<double>(batches) * kBatch;
  state.counters["links"] = linkCount(ropes);
  state.counters["box2d_us"] = rawNs / n / 1000.0;
  state.counters["step_us"] = stepNs / n / 1000.0;
  state.counters["frame_us"] = frameNs / n / 1000.0;
  state.counters["step_ratio"] = stepNs / rawNs;    // goal: at most 1.10
  state.counters["frame_ratio"] = frameNs / rawNs;  // goal: at most 1.3
}
BENCHMARK(BM_RopesBesideBox2D)->Unit(benchmark::kMillisecond);

void BM_RopesFrame(benchmark::State& state) {
  RopeScene ropes;
  const int count = static_cast<int>(state.range(0));
  ropes.addRopes(count, 6.0f);
  for (int i = 0; i < 50; ++i) ropes.scene.frame(kStep);
  for (auto _ : state) ropes.scene.frame(kStep);
  state.counters["links"] = linkCount(ropes);
  state.counters["us_per_rope"] = benchmark::Counter(
      static_cast<double>(count) * 1e-6,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RopesFrame)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// Building from a warm pool: allocations counted over a 30-link and a 60-link rope, each built
// and removed again and again in a scene of its own; the difference per extra link leaves out
// what a rope costs once (its holder, its line, its ends, and the copies that replace the links
// Remove destroys with the holder rather than handing back to the pool).
struct WarmPool {
  RopeScene ropes;
  SceneObject& a;
  SceneObject& b;
  long built = 0, removed = 0;  // allocations in the last build and the last removal
  int links = 0;

  explicit WarmPool(float span)
      : a(ropes.end({0.0f, 8.0f, 0.0f})), b(ropes.scene.createObject("B")) {
    b.setPosition({span, 8.0f, 0.0f});
    // Warm: the pool settles to what this rope needs (Remove destroys a few links each time,
    // which the next build makes again).
    std::size_t before = 0;
    for (int i = 0; i < 100 && (i < 2 || poolSize() != before); ++i) {
      before = poolSize();
      cycle();
    }
  }

  void cycle() {
    SceneObject& holder = ropes.scene.createObject("Chains Holder");
    {
      bench::AllocationCount count;
      ropes.rope.CreateRope(holder, *ropes.link, a, b, false, false, true, false, true, true,
                            {"Vine"}, 0.14f, 1);
      built = count.count();
    }
    links = holder.childCount();
    {
      bench::AllocationCount count;
      ropes.rope.Remove();
      removed = count.count();
    }
    ropes.scene.frame(0.0f);
  }

  std::size_t poolSize() const { return ropes.rope.ropePool->pooledObjects.size(); }
};

void BM_WarmPoolBuild(benchmark::State& state) {
  WarmPool p30(kRopeSpan), p60(2.0f * kRopeSpan);
  const std::size_t copies30 = p30.poolSize(), copies60 = p60.poolSize();
  for (auto _ : state) {
    p30.cycle();
    p60.cycle();
  }
  const double extraLinks = p60.links - p30.links;
  state.counters["links_30"] = p30.links;
  state.counters["links_60"] = p60.links;
  state.counters["allocs_30"] = static_cast<double>(p30.built);
  state.counters["allocs_60"] = static_cast<double>(p60.built);
  // Goal 0: what the longer rope costs more, per link it has more.
  state.counters["allocs_per_link"] = static_cast<double>(p60.built - p30.built) / extraLinks;
  // The same for taking the rope apart again (Rope2D::Remove).
  state.counters["remove_allocs_30"] = static_cast<double>(p30.removed);
  state.counters["remove_allocs_60"] = static_cast<double>(p60.removed);
  state.counters["remove_allocs_per_link"] =
      static_cast<double>(p60.removed - p30.removed) / extraLinks;
  state.counters["new_copies"] =  // goal: 0
      static_cast<double>(p30.poolSize()) - static_cast<double>(copies30) +
      static_cast<double>(p60.poolSize()) - static_cast<double>(copies60);
}
BENCHMARK(BM_WarmPoolBuild)->Unit(benchmark::kMicrosecond);

// ---- drawing ----

struct Drawn {
  RopeScene ropes;
  std::unique_ptr<SdlVideo> video;
  std::unique_ptr<SdlRenderer> renderer;

  explicit Drawn(int count) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    VideoOptions options;
    options.offscreen = true;
    video = SdlVideo::open(options, error);
    if (!video) {
      std::fprintf(stderr, "no off-screen video: %s\n", error.c_str());
      std::exit(1);
    }
    renderer = std::make_unique<SdlRenderer>(*video, ropes.scene.log(),
                                             std::string(LIANA_SOURCE_DIR) + "/assets");
    Scene& scene = ropes.scene;
    scene.input().setScreenSize(1280, 720);
    SceneObject& cam = scene.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.setPosition({0.0f, 3.5f, -10.0f});
    scene.build([&] { cam.addComponent<Camera>().orthographicSize = 5.0f; });
    // Vines side by side across the picture, as a busy scene holds them.
    for (int i = 0; i < count; ++i) ropes.addRope({-8.0f + 1.2f * i, 8.0f, 0.0f});
    for (int i = 0; i < 60; ++i) scene.frame(kStep);  // hanging and bent
    renderer->draw(scene);                            // textures loaded
  }
};

void BM_DrawRopes(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Drawn with(10);
  Drawn without(0);
  double withNs = 0.0, withoutNs = 0.0;
  std::int64_t n = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    with.renderer->draw(with.ropes.scene);
    const auto t1 = Clock::now();
    without.renderer->draw(without.ropes.scene);
    const auto t2 = Clock::now();
    withNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    withoutNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    ++n;
  }
  state.counters["lines"] = with.renderer->stats().lines;
  state.counters["ropes_ms"] = (withNs - withoutNs) / static_cast<double>(n) / 1e6;  // goal: <= 1
  state.counters["picture_ms"] = withNs / static_cast<double>(n) / 1e6;
}
BENCHMARK(BM_DrawRopes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
