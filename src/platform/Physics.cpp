/*
 * Owns one scene's Box2D world and advances it on request.
 */
#include "platform/Physics.h"

#include <box2d/box2d.h>

#include "platform/Scene.h"

namespace engine {

struct Physics::Impl {
  Scene& scene;
  b2World world;

  explicit Impl(Scene& s)
      : scene(s), world(b2Vec2(s.settings().gravity.x, s.settings().gravity.y)) {}
};

Physics::Physics(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {}

Physics::~Physics() = default;

void Physics::step(float dt) {
  const Vec2 g = impl_->scene.settings().gravity;
  // Copied before each step, so a gravity setting changed meanwhile applies from the next one.
  impl_->world.SetGravity(b2Vec2(g.x, g.y));
  impl_->world.Step(dt, 8, 3);
}

}  // namespace engine
