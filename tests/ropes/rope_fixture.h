#pragma once

// A small rope world built in code: a link template (an inactive object with a sprite, a box
// collider, a body and a hinge joint, tagged "rope2D"), two kinematic end objects and a
// RuntimeRope wired to them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SequenceScheduler.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/DistanceJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "ropes/RuntimeRope.h"
#include "ropes/UseLineRenderer.h"

namespace ropetest {

using engine::BoxCollider;
using engine::DistanceJoint;
using engine::HingeJoint;
using engine::RigidBody;
using engine::Scene;
using engine::SceneObject;
using engine::SpriteRenderer;
using engine::Vec2;
using engine::Vec3;
using game::RuntimeRope;
using game::UseLineRenderer;

inline constexpr float kFrame = 1.0f / 60.0f;
// The template draws 0.5 wide: half-width e = 0.25, spacing unit s = 0.475.
inline constexpr float kHalfWidth = 0.25f;
inline constexpr float kSpacing = 1.9f * kHalfWidth;

struct RopeWorld {
  Scene scene;
  SceneObject* link = nullptr;  // the template
  SceneObject* a = nullptr;
  SceneObject* b = nullptr;
  RuntimeRope* runtime = nullptr;

  struct Options {
    bool collider = true;
    bool hinge = true;
    bool withTemplate = true;
    Vec3 a{0.0f, 5.0f, 0.0f};
    Vec3 b{4.0f, 5.0f, 0.0f};
  };

  RopeWorld() : RopeWorld(Options{}) {}
  explicit RopeWorld(const Options& o) {
    scene.build([&] {
      if (o.withTemplate) link = &makeTemplate(o.collider, o.hinge);
      a = &makeEnd("A", o.a);
      b = &makeEnd("B", o.b);
      SceneObject& holder = scene.createObject("Rope Maker");
      runtime = &holder.addComponent<RuntimeRope>();
      runtime->chainObject = link;
      runtime->pointA = a;
      runtime->pointB = b;
      runtime->delay = 0.0f;
    });
  }

  SceneObject& makeTemplate(bool collider, bool hinge) {
    SceneObject& t = scene.createObject("Vine Link");
    t.setTag("rope2D");
    auto& sprite = t.addComponent<SpriteRenderer>();
    sprite.size = {2.0f * kHalfWidth, 0.12f};
    sprite.sortingOrder = 3;
    t.addComponent<RigidBody>().setMass(0.1f);
    if (collider) t.addComponent<BoxCollider>().setSize({0.5f, 0.1f});
    if (hinge) {
      auto& h = t.addComponent<HingeJoint>();
      h.setUseLimits(true);
      h.setLowerAngle(-30.0f);
      h.setUpperAngle(30.0f);
    }
    t.setActive(false);
    return t;
  }

  SceneObject& makeEnd(const std::string& name, Vec3 at) {
    SceneObject& e = scene.createObject(name);
    e.setPosition(at);
    e.addComponent<RigidBody>().setBodyType(engine::BodyType::Kinematic);
    return e;
  }

  /// The first frame runs the starts (the pool is made there).
  void start() { scene.advance(1); }
  /// Asks for the ropes and runs until every build has ended.
  void buildAll() {
    runtime->CreateRequested();
    finishBuilds();
  }
  void finishBuilds() {
    ASSERT_TRUE(scene.advanceUntil([&] { return scene.sequences().runningCount() == 0; }, 2000));
  }

  SceneObject* holder() const { return scene.find("Chains Holder"); }
  std::vector<SceneObject*> links(const SceneObject& h) const {
    return {h.children().begin(), h.children().end()};
  }
  bool logged(const std::string& text) const {
    for (const auto& line : const_cast<Scene&>(scene).log().lines())
      if (line.text == text) return true;
    return false;
  }
};

inline RigidBody* bodyOf(const SceneObject& o) {
  return o.getComponent<RigidBody>();
}

}  // namespace ropetest
