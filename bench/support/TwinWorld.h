#pragma once

// The raw Box2D figure a frame is measured against: a plain b2World kept body for body, fixture
// for fixture and joint for joint the same as the game's world. Right before each of the game's
// Box2D steps (Physics::beforeBox2DStep), the game's body states (transforms, velocities, awake
// and enabled flags, types, masses) are copied into the twin and the twin steps once, timed. So
// the twin steps exactly the world the game steps, with the same bodies awake, the same
// positions set by code and the same new contacts, neither reset to the scene's start nor left
// asleep. The time the copy and the twin's step take (the hook's time) is what a benchmark takes
// out of the frame it happened in.

#include <box2d/box2d.h>

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {
class Physics;
}

namespace bench {

class TwinWorld {
 public:
  TwinWorld();
  ~TwinWorld();
  // The game's hook points at this twin.
  TwinWorld(const TwinWorld&) = delete;
  TwinWorld& operator=(const TwinWorld&) = delete;

  /// Time spent in the hook since the last take().
  struct Times {
    double hookNs = 0.0;  // the copy and the twin's step
    double stepNs = 0.0;  // the twin's Step alone
    std::int64_t steps = 0;
  };

  /// From now on, before each of `physics`' Box2D steps the twin syncs and takes one timed step
  /// of `dt`. Until stopFollowing(), `physics` must not outlive this twin.
  void follow(engine::Physics& physics, float dt);
  /// Removes the hook follow() set.
  void stopFollowing();
  /// The times gathered since the last call, and starts again from zero.
  Times take();

  /// Brings the twin to the game world's state, right before the game steps it.
  void sync(b2World& game, b2ContactFilter& filter);
  void step(float dt, int velocityIterations, int positionIterations);

  int bodyCount() const { return world_.GetBodyCount(); }

 private:
  using FixtureList = std::vector<std::pair<const b2Fixture*, std::uintptr_t>>;
  struct Body {
    b2Body* twin = nullptr;
    // The game's fixtures in list order, each with its user data (the collider it belongs to):
    // a fixture made anew where an old one was freed must not pass for it.
    FixtureList fixtures;
    std::uint64_t generation = 0;
    std::uint64_t pass = 0;
  };
  struct JointCopy {
    b2Joint* joint = nullptr;
    std::uint64_t genA = 0, genB = 0;
    std::uint64_t pass = 0;
  };

  void syncBody(b2Body& b);
  void build(b2Body& b, Body& entry);
  void dropBody(Body& entry);
  void syncJoint(b2Joint& j);
  b2Joint* create(b2Joint& j, b2Body& a, b2Body& b);

  b2World world_;
  std::unordered_map<const b2Body*, Body> bodies_;
  std::unordered_map<const b2Joint*, JointCopy> joints_;
  std::uint64_t pass_ = 0, jointPass_ = 0, generations_ = 0;
  engine::Physics* followed_ = nullptr;
  Times times_;
};

}  // namespace bench
