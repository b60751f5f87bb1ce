#pragma once

// The 2D physics world on Box2D. This header is the seam the scene runtime calls; the bodies,
// colliders, joints and queries are declared in their own headers.

#include <memory>

namespace engine {

class Scene;

class Physics {
public:
  explicit Physics(Scene& scene);
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  /// One fixed step: push transforms moved by code into their bodies, step Box2D, write dynamic
  /// bodies back into their transforms, deliver the contact events queued during the step.
  void step(float dt);

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
