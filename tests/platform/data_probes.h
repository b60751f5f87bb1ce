/*
 * Gives scene data something to fill and call, and keeps a record that tests can read afterwards.
 * Each component's static describe ties the names used in data to members and operations, and the
 * macros at the end register the types. Loading writes the described fields; operations and hooks
 * write to separate members that are not described, so a loaded value and a call cannot be
 * mistaken for each other. One counter is static and runs on across scenes.
 */
#pragma once

// Test-only components for the scene data tests: one field of every value kind, a small
// component hierarchy for references by base type, and operations of every argument kind.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/data/Reflect.h"

namespace probes {

enum class Mood { Calm, Angry, Asleep };

}  // namespace probes

// The numbers repeat the enumerators' own values, so a change to the enum has to be made here as
// well.
LIANA_ENUM_NAMES(probes::Mood, {"Calm", 0}, {"Angry", 1}, {"Asleep", 2})

namespace probes {

/// A base type that cannot be added itself; references of its type accept both shapes.
class ProbeShape : public engine::Component {
 public:
  virtual float area() const = 0;
  float density = 1.0f;
  // Density is described here alone; the box and the circle describe just the field they add.
  static void describe(engine::TypeBuilder<ProbeShape>& t) {
    t.field("density", &ProbeShape::density);
  }
};

class ProbeBox : public ProbeShape {
 public:
  engine::Vec2 size{1.0f, 1.0f};
  // With the default size this is 1.
  float area() const override { return size.x * size.y; }
  static void describe(engine::TypeBuilder<ProbeBox>& t) { t.field("size", &ProbeBox::size); }
};

class ProbeCircle : public ProbeShape {
 public:
  float radius = 0.5f;
  // With the default radius this is about 0.785, so a default circle and a default box differ when
  // read through the base type.
  float area() const override { return 3.14159f * radius * radius; }
  static void describe(engine::TypeBuilder<ProbeCircle>& t) {
    t.field("radius", &ProbeCircle::radius);
  }
};

/// One field of every value kind, with defaults that differ from the zero value.
class DataProbe : public engine::Component {
 public:
  // This field and mood start at false and Calm (0), so a test has to load another value to see
  // that loading worked.
  bool flag = false;
  int count = 7;
  float speed = 1.5f;
  std::string label = "probe";
  engine::Vec2 offset{0.5f, -0.5f};
  engine::Vec3 point{1.0f, 2.0f, 3.0f};
  engine::Color tint{10, 20, 30, 255};
  Mood mood = Mood::Calm;
  engine::LayerMask mask = engine::LayerMask::of(8);
  engine::Ref<engine::SceneObject> target;
  engine::Ref<DataProbe> peer;
  engine::Ref<ProbeShape> shape;
  engine::Ref<ProbeBox> box;
  engine::TemplateRef spawn;
  engine::SpriteAsset sprite;
  engine::SoundClip clip;
  engine::MaterialAsset material;
  engine::AnimatorControllerAsset animator;
  std::vector<int> counts;
  std::vector<engine::Vec2> path;
  std::vector<engine::Ref<engine::SceneObject>> targets;
  std::vector<Mood> moods;
  engine::OpCall onClick;

  // What the operations and hooks saw.
  int pings = 0;
  // The operations store their argument here and leave the fields alone: after SetCount(5),
  // lastInt is 5 and count is still 7.
  int lastInt = 0;
  float lastFloat = 0.0f;
  bool lastBool = false;
  std::string lastString;
  // Tells whether target was already set when onCreate ran, which a look at target after the load
  // could not show.
  bool createdWithTarget = false;
  int creates = 0;

  void Ping() { ++pings; }
  void SetCount(int v) { lastInt = v; }
  void SetSpeed(float v) { lastFloat = v; }
  void SetFlag(bool v) { lastBool = v; }
  void SetLabel(std::string v) { lastString = std::move(v); }

  int frames = 0;
  /// onCreate calls of every DataProbe in the program.
  static inline int totalCreates = 0;

  // Nothing here resets totalCreates, so a test should compare it with the value it had before.
  void onCreate() override {
    ++creates;
    ++totalCreates;
    createdWithTarget = static_cast<bool>(target);
  }
  void onFrame() override { ++frames; }

  // Data can reach only what is listed here, so a new field or operation needs its own line. The
  // records of calls are left out on purpose: data must not be able to set them.
  static void describe(engine::TypeBuilder<DataProbe>& t) {
    t.field("flag", &DataProbe::flag)
        .field("count", &DataProbe::count)
        .field("speed", &DataProbe::speed)
        .field("label", &DataProbe::label)
        .field("offset", &DataProbe::offset)
        .field("point", &DataProbe::point)
        .field("tint", &DataProbe::tint)
        .field("mood", &DataProbe::mood)
        .field("mask", &DataProbe::mask)
        .field("target", &DataProbe::target)
        .field("peer", &DataProbe::peer)
        .field("shape", &DataProbe::shape)
        .field("box", &DataProbe::box)
        .field("spawn", &DataProbe::spawn)
        .field("sprite", &DataProbe::sprite)
        .field("clip", &DataProbe::clip)
        .field("material", &DataProbe::material)
        .field("animator", &DataProbe::animator)
        .field("counts", &DataProbe::counts)
        .field("path", &DataProbe::path)
        .field("targets", &DataProbe::targets)
        .field("moods", &DataProbe::moods)
        .field("onClick", &DataProbe::onClick)
        .op("Ping", &DataProbe::Ping)
        .op("SetCount", &DataProbe::SetCount)
        .op("SetSpeed", &DataProbe::SetSpeed)
        .op("SetFlag", &DataProbe::SetFlag)
        .op("SetLabel", &DataProbe::SetLabel);
  }
};

}  // namespace probes

using probes::DataProbe;
using probes::ProbeBox;
using probes::ProbeCircle;
using probes::ProbeShape;
// The macros take the bare class names, which is why the using lines above bring them out of the
// namespace.
LIANA_COMPONENT(ProbeShape)
LIANA_COMPONENT(ProbeBox)
LIANA_COMPONENT(ProbeCircle)
LIANA_COMPONENT(DataProbe)
