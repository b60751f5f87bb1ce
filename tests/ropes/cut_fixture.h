#pragma once

// Ropes to cut and break: a still rope laid out in code as the builder leaves one (kinematic
// links, so that a test decides every position and angle), a cutter on a scripted finger or
// mouse, and an orthographic camera over both.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CircleCollider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "ropes/Breakable.h"
#include "ropes/RopeCutter.h"
#include "ropes/UseLineRenderer.h"

namespace cuttest {

using engine::HingeJoint;
using engine::Scene;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using game::Breakable;
using game::RopeCutter;
using game::UseLineRenderer;

// Links are 0.5 long and lie 0.5 apart along x.
inline constexpr float kLinkStep = 0.5f;

struct CutWorld {
  Scene scene;
  engine::ScriptedInput* script = nullptr;
  engine::Camera* camera = nullptr;
  SceneObject* cutterObject = nullptr;
  RopeCutter* cutter = nullptr;

  CutWorld() {
    engine::MaterialLibrary::global().add({"Vine", {"vine"}, {}, {0.0f, 0.0f}, {9.0f, 1.0f}});
    auto input = std::make_unique<engine::ScriptedInput>();
    script = input.get();
    scene.input().setSource(std::move(input));
    scene.input().setScreenSize(1280, 720);
    scene.build([&] {
      SceneObject& cam = scene.createObject("Main Camera");
      cam.setTag("MainCamera");
      cam.setPosition({3.0f, 4.0f, -10.0f});
      camera = &cam.addComponent<engine::Camera>();
    });
  }

  /// A still rope of `count` links from (x0, y) to the right, laid out as built: links 1 and
  /// `count` are triggers without a joint, every other link is hinged to the next.
  SceneObject& rope(const std::string& name, float x0, float y, int count, bool breakable = false) {
    SceneObject* holder = nullptr;
    scene.build([&] {
      holder = &scene.createObject(name);
      holder->addComponent<UseLineRenderer>().ropeMaterial = {"Vine"};
      std::vector<SceneObject*> links;
      for (int k = 1; k <= count; ++k) {
        SceneObject& l = scene.createObject("chain " + std::to_string(k), holder);
        l.setTag("rope2D");
        l.setPosition({x0 + kLinkStep * static_cast<float>(k - 1), y, 0.0f});
        l.addComponent<engine::SpriteRenderer>().size = {0.5f, 0.12f};
        l.addComponent<engine::RigidBody>().setBodyType(engine::BodyType::Kinematic);
        auto& box = l.addComponent<engine::BoxCollider>();
        box.setSize({0.5f, 0.1f});
        box.setTrigger(k == 1 || k == count);
        links.push_back(&l);
      }
      for (int k = 2; k < count; ++k) {
        SceneObject& l = *links[static_cast<std::size_t>(k - 1)];
        auto& h = l.addComponent<HingeJoint>();
        h.setAnchor({kLinkStep / 2.0f, 0.0f});
        h.setConnectedBody(links[static_cast<std::size_t>(k)]->getComponent<engine::RigidBody>());
        if (breakable) l.addComponent<Breakable>();
      }
    });
    return *holder;
  }

  void addCutter(bool useTouch) {
    scene.build([&] {
      cutterObject = &scene.createObject("Cutter");
      cutterObject->addComponent<engine::CircleCollider>().setTrigger(true);
      cutterObject->getComponent<engine::CircleCollider>()->setRadius(0.1f);
      cutterObject->addComponent<engine::TrailRenderer>().time = 0.4f;
      cutterObject->addComponent<engine::AudioSource>();
      cutter = &cutterObject->addComponent<RopeCutter>();
      cutter->useTouch = useTouch;
      cutter->cutSound = {"cut"};
    });
  }

  std::int64_t next() const { return scene.time().frameCount + 1; }
  Vec2 screen(Vec2 world) const { return camera->worldToScreenPoint({world.x, world.y, 0.0f}); }

  /// Presses at `from` (finger 0 or the left button), slides to `to` in `frames` equal steps
  /// and lifts, one step a frame; then one more frame.
  void swipe(Vec2 from, Vec2 to, int frames = 1) {
    const bool touch = cutter->useTouch;
    std::int64_t f = next();
    if (touch)
      script->touchDown(f, 0, screen(from));
    else
      script->mouseDown(f, engine::MouseButton::Left, screen(from));
    for (int i = 1; i <= frames; ++i) {
      const Vec2 at = from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames));
      if (touch)
        script->touchMove(f + i, 0, screen(at));
      else
        script->mouseMove(f + i, screen(at));
    }
    if (touch)
      script->touchUp(f + frames + 1, 0);
    else
      script->mouseUp(f + frames + 1, engine::MouseButton::Left, screen(to));
    scene.advance(frames + 2);
  }
  /// A vertical stroke across y = 5 at `x`, from above to below in one frame.
  void slash(float x, float yTop = 6.0f, float yBottom = 3.0f) { swipe({x, yTop}, {x, yBottom}); }
  /// Lets the 0.2 s pause after a cut run out.
  void rest() { scene.advance(15); }

  static SceneObject* link(const SceneObject& holder, const std::string& name) {
    for (SceneObject* l : holder.children())
      if (l->name() == name) return l;
    return nullptr;
  }
  static bool jointOn(const SceneObject& l) { return l.getComponent<HingeJoint>()->enabled(); }
  int partsNamed(const std::string& name) const {
    int n = 0;
    for (SceneObject* o : scene.roots()) n += o->name() == name ? 1 : 0;
    return n;
  }
  /// The clip a sound source plays now, or "" when it is silent.
  static std::string playing(const SceneObject& o) {
    const auto* source = o.getComponent<engine::AudioSource>();
    return source != nullptr && source->isPlaying() ? source->clip().name : "";
  }
};

}  // namespace cuttest
