#pragma once

// Small physics test worlds built in code: ground, boxes, zones, and a component that writes down
// every contact hook it receives, with the time of the step that produced it.

#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CircleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "support/Harness.h"

namespace phys {

using engine::BodyType;
using engine::BoxCollider;
using engine::Collider;
using engine::Collision;
using engine::RigidBody;
using engine::Scene;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

using test::kFrame;
inline constexpr float kStep = 0.02f;

/// Writes "<hook> <other object's name>" for every contact hook, with the scene time.
class ContactLog : public engine::Component {
 public:
  struct Entry {
    std::string line;
    double time;
  };
  std::vector<Entry> entries;
  std::vector<Collision> collisions;  // the begin records, in order

  void onTriggerBegin(Collider& other) override { note("triggerBegin", other); }
  void onTriggerEnd(Collider& other) override { note("triggerEnd", other); }
  void onCollisionBegin(const Collision& c) override {
    note("collisionBegin", *c.otherCollider);
    collisions.push_back(c);
  }
  void onCollisionEnd(const Collision& c) override { note("collisionEnd", *c.otherCollider); }

  int count(const std::string& line) const {
    int n = 0;
    for (const Entry& e : entries) n += e.line == line ? 1 : 0;
    return n;
  }
  /// Time of the first entry equal to `line`, or -1.
  double timeOf(const std::string& line) const {
    for (const Entry& e : entries)
      if (e.line == line) return e.time;
    return -1.0;
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const Entry& e : entries) out.push_back(e.line);
    return out;
  }

 private:
  void note(const char* hook, Collider& other) {
    entries.push_back({std::string(hook) + " " + other.object().name(), scene().time().time});
  }
};

/// A static box (a collider with no body) of `size` centred at `center`.
inline BoxCollider& addGround(Scene& scene, const std::string& name, Vec2 center, Vec2 size,
                              int layer = 0) {
  SceneObject& o = scene.createObject(name);
  o.setLayer(layer);
  o.setPosition({center.x, center.y, 0.0f});
  auto& box = o.addComponent<BoxCollider>();
  box.setSize(size);
  return box;
}

/// A dynamic body with a box collider.
inline RigidBody& addBox(Scene& scene, const std::string& name, Vec2 center, Vec2 size,
                         int layer = 0, SceneObject* parent = nullptr) {
  SceneObject& o = scene.createObject(name, parent);
  o.setLayer(layer);
  o.setPosition({center.x, center.y, 0.0f});
  auto& rb = o.addComponent<RigidBody>();
  o.addComponent<BoxCollider>().setSize(size);
  return rb;
}

/// A static trigger box (no body).
inline BoxCollider& addZone(Scene& scene, const std::string& name, Vec2 center, Vec2 size,
                            int layer = 0) {
  BoxCollider& box = addGround(scene, name, center, size, layer);
  box.setTrigger(true);
  return box;
}

template <class T>
T& addTo(SceneObject& o) {
  return o.addComponent<T>();
}

}  // namespace phys
