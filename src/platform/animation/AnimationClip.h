#pragma once

// What an animation state plays: curves keyed in time on properties of the animated object or of
// a named descendant (its position, rotation, scale, colour, sprite or active flag). Keys are in
// seconds of the state (0 up to its length); a curve blends linearly between keys or holds each
// key until the next (stepped). Sprites and the active flag always step, so a sprite curve is a
// frame sequence.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/data/Reflect.h"

namespace engine {

class Component;
class SceneObject;

enum class CurveProperty {
  PositionX,
  PositionY,
  PositionZ,
  Rotation,
  ScaleX,
  ScaleY,
  ColorR,
  ColorG,
  ColorB,
  ColorA,
  Sprite,
  Active
};

/// The property's name in animator files ("position.x", "rotation", "color.a", "sprite"...).
std::string_view curvePropertyName(CurveProperty p);
/// The property of a name, or none.
std::optional<CurveProperty> curvePropertyOf(std::string_view name);
/// Whether the property always steps from key to key (a sprite, the active flag).
bool curveAlwaysSteps(CurveProperty p);

struct AnimationKey {
  float time = 0.0f;
  float value = 0.0f;  ///< numbers; the active flag is 0 or 1
  std::string sprite;  ///< sprite curves
};

/// Where a curve was last evaluated: the stretch of time [from, to) between two keys (or before
/// the first, or after the last) with what the value is made of there. Kept by whoever plays the
/// curve, so that frame after frame the value is worked out from the stretch it already found,
/// without searching the keys, as long as the time stays inside it. A new cursor holds no
/// stretch.
struct CurveCursor {
  float from = 0.0f;
  float to = 0.0f;
  std::size_t key = 0;  ///< the key in force inside the stretch
  bool blends = false;  ///< false: the value is `fromValue` throughout
  float fromTime = 0.0f;
  float fromValue = 0.0f;
  float toTime = 0.0f;
  float toValue = 0.0f;
};

struct AnimationCurve {
  /// The animated object: "" for the Animator's own object, else a "/"-separated path of
  /// descendant names ("ArmR1/ArmR2").
  std::string path;
  CurveProperty property = CurveProperty::PositionX;
  bool stepped = false;
  /// In time order, each later than the one before.
  std::vector<AnimationKey> keys;

  bool steps() const { return stepped || curveAlwaysSteps(property); }
  /// The value at `time` (seconds): held before the first key and after the last.
  float valueAt(float time) const;
  /// The key in force at `time` (the last one at or before it; the first before any).
  const AnimationKey& keyAt(float time) const;
  /// The same two, through `cursor` (the keys must not change while a cursor is kept on them).
  float valueAt(float time, CurveCursor& cursor) const;
  const AnimationKey& keyAt(float time, CurveCursor& cursor) const;
  /// What is wrong with the curve (no keys, keys out of order or outside 0..length, a value
  /// that is not finite, a sprite key without a name), or empty.
  std::string validate(float length) const;
};

/// One property of one object as a clip found it, to put back when a later state's clip no
/// longer animates it.
struct AnimatedValue {
  float value = 0.0f;
  std::string sprite;
};

/// Where a curve writes: the object, and for colours and sprites the first SpriteRenderer,
/// UiImage or UiText on it. False (with the reason) when the object has nothing to animate.
struct CurveTarget {
  /// The curve's property, kept here so that a frame that writes it need not read the curve.
  CurveProperty property = CurveProperty::PositionX;
  Ref<SceneObject> object;
  Ref<Component> component;
  // The colour or sprite name inside `component`, found when the curve is bound (not looked up
  // every frame); used only while the component lives.
  Color* color = nullptr;
  std::string* sprite = nullptr;
};
bool bindCurve(SceneObject& root, const AnimationCurve& curve, CurveTarget& out, std::string& why);
AnimatedValue readAnimated(const CurveTarget& target, CurveProperty property);
void writeAnimated(const CurveTarget& target, CurveProperty property, const AnimatedValue& value);
/// Writes the curve's value at `time` to its target.
void applyCurve(const CurveTarget& target, const AnimationCurve& curve, float time);
/// The same through `cursor`; inside the cursor's stretch neither the curve nor its keys are
/// read.
void applyCurve(const CurveTarget& target, const AnimationCurve& curve, float time,
                CurveCursor& cursor);

}  // namespace engine

LIANA_ENUM_NAMES(engine::CurveProperty, {"position.x", 0}, {"position.y", 1}, {"position.z", 2},
                 {"rotation", 3}, {"scale.x", 4}, {"scale.y", 5}, {"color.r", 6}, {"color.g", 7},
                 {"color.b", 8}, {"color.a", 9}, {"sprite", 10}, {"active", 11})
