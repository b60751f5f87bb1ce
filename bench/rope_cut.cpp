// Cutting a rope: one link of a 30-link vine (scenes/templates/VineLink.json, built by Rope2D and
// drawn as one line) taken out as the cutter and breakable links do it: its joint switched off,
// its collider made a trigger, its drawing hidden, and the rope split into the piece that stays
// and a new holder with its own line and material.
//
//  - BM_CutOneLink: the cut itself (goal: at most 0.2 ms), its heap allocations, and the frame
//    after it, in which the new piece's line starts, beside an ordinary frame of the same scene.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "platform/core/Scene.h"
#include "platform/data/SceneFile.h"
#include "platform/physics/DistanceJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Material.h"
#include "ropes/LinkCut.h"
#include "ropes/Rope2D.h"
#include "support/AllocationCount.h"
#include "support/ReplayGame.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr float kStep = 0.02f;
// 8.4 units over a spacing of 0.285 (the link is 0.3 wide): 30 links.
constexpr float kRopeSpan = 8.4f;

// The game's project settings: its layers (the vine links lie on a layer of their own).

struct CutScene {
  Scene scene{bench::projectSettings()};
  SceneObject* link = nullptr;
  game::Rope2D rope;
  SceneObject* a = nullptr;
  SceneObject* b = nullptr;

  CutScene() {
    scene.setLoader(std::make_unique<SceneFile>(
        std::vector<std::string>{std::string(LIANA_SOURCE_DIR) + "/scenes"}));
    MaterialLibrary::global().add({"Vine", {"vine"}, {}, {0.0f, 0.0f}, {30.0f, 1.0f}});
    link = scene.instantiate(TemplateRef{"VineLink"}, {0.0f, -50.0f, 0.0f}, 0.0f);
    if (link == nullptr) {
      std::fprintf(stderr, "the VineLink template cannot be built\n");
      std::exit(1);
    }
    link->getComponent<HingeJoint>()->setEnabled(false);
    rope.Initialize(*link, 50);
    a = &end({-kRopeSpan / 2.0f, 8.0f, 0.0f});
    b = &end({kRopeSpan / 2.0f, 8.0f, 0.0f});
  }

  SceneObject& end(Vec3 at) {
    SceneObject& e = scene.createObject("End");
    e.setPosition(at);
    scene.build([&] {
      e.addComponent<RigidBody>().setBodyType(BodyType::Kinematic);
      e.addComponent<DistanceJoint>();
    });
    return e;
  }

  /// A rope tied at both ends, hanging a moment so that its line is drawn.
  SceneObject& hangRope() {
    SceneObject& holder = scene.createObject("Chains Holder");
    rope.CreateRope(holder, *link, *a, *b, false, false, true, true, true, true, {"Vine"}, 0.14f,
                    1);
    for (int i = 0; i < 5; ++i) scene.frame(kStep);
    return holder;
  }

  /// Everything the cut left: both pieces and the parked link.
  void clear(SceneObject& holder, SceneObject& cut) {
    scene.destroy(cut);
    if (SceneObject* part = scene.find("new part")) scene.destroy(*part);
    if (holder.isAlive()) scene.destroy(holder);
    for (DistanceJoint* j : a->getComponents<DistanceJoint>()) j->setConnectedBody(nullptr);
    for (DistanceJoint* j : b->getComponents<DistanceJoint>()) j->setConnectedBody(nullptr);
    scene.frame(kStep);
  }
};

void BM_CutOneLink(benchmark::State& state) {
  CutScene s;
  double cutNs = 0.0, nextFrameNs = 0.0, plainFrameNs = 0.0;
  long allocations = 0;
  int links = 0;
  std::int64_t n = 0;
  for (auto _ : state) {
    SceneObject& holder = s.hangRope();
    links = holder.childCount();
    SceneObject& cut = *holder.child(links / 2);
    HingeJoint& joint = *cut.getComponent<HingeJoint>();
    const auto t0 = Clock::now();
    long made = 0;
    {
      bench::AllocationCount count;
      game::detachLink(cut, joint);
      game::splitRopeAt(cut, true);
      made = count.count();
    }
    const auto t1 = Clock::now();
    s.scene.frame(kStep);  // the new piece's line starts
    const auto t2 = Clock::now();
    s.scene.frame(kStep);
    const auto t3 = Clock::now();
    cutNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    nextFrameNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    plainFrameNs += std::chrono::duration<double, std::nano>(t3 - t2).count();
    allocations = made;
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    s.clear(holder, cut);
    ++n;
  }
  const double count = static_cast<double>(n);
  state.counters["links"] = links;
  state.counters["cut_ms"] = cutNs / count / 1e6;  // goal: at most 0.2
  state.counters["cut_allocs"] = static_cast<double>(allocations);
  state.counters["next_frame_ms"] = nextFrameNs / count / 1e6;
  state.counters["plain_frame_ms"] = plainFrameNs / count / 1e6;
}
BENCHMARK(BM_CutOneLink)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
