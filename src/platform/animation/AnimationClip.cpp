#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/SceneObject.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

namespace engine {

std::string_view curvePropertyName(CurveProperty p) {
  const auto* entry = EnumNames<CurveProperty>::info().byValue(static_cast<int>(p));
  return entry ? entry->first : std::string_view("?");
}

std::optional<CurveProperty> curvePropertyOf(std::string_view name) {
  const auto* entry = EnumNames<CurveProperty>::info().byName(name);
  if (!entry) return std::nullopt;
  return static_cast<CurveProperty>(entry->second);
}

bool curveAlwaysSteps(CurveProperty p) {
  return p == CurveProperty::Sprite || p == CurveProperty::Active;
}

namespace {

std::vector<AnimationKey>::const_iterator firstLater(const std::vector<AnimationKey>& keys,
                                                     float time) {
  return std::upper_bound(keys.begin(), keys.end(), time,
                          [](float t, const AnimationKey& k) { return t < k.time; });
}

float blend(float aTime, float aValue, float bTime, float bValue, float time) {
  const float f = (time - aTime) / (bTime - aTime);
  return aValue + (bValue - aValue) * f;
}

// Points `c` at the stretch of `curve` (which has keys) holding `time`.
void seek(const AnimationCurve& curve, float time, CurveCursor& c) {
  const auto& keys = curve.keys;
  constexpr float kInf = std::numeric_limits<float>::infinity();
  auto later = firstLater(keys, time);
  if (later == keys.begin()) {
    c = {-kInf, keys.front().time, 0, false, keys.front().time, keys.front().value, 0.0f, 0.0f};
    return;
  }
  const AnimationKey& a = *(later - 1);
  c.key = static_cast<std::size_t>(later - 1 - keys.begin());
  c.from = a.time;
  c.fromTime = a.time;
  c.fromValue = a.value;
  if (later == keys.end()) {
    c.to = kInf;
    c.blends = false;
    return;
  }
  c.to = later->time;
  c.blends = !curve.steps();
  c.toTime = later->time;
  c.toValue = later->value;
}

bool within(const CurveCursor& c, float time) {
  return time >= c.from && time < c.to;
}

// The value at `time`, inside the stretch of `c`.
float valueIn(const CurveCursor& c, float time) {
  if (!c.blends) return c.fromValue;
  return blend(c.fromTime, c.fromValue, c.toTime, c.toValue, time);
}

}  // namespace

const AnimationKey& AnimationCurve::keyAt(float time) const {
  // The first key later than `time`; the one before it is in force.
  auto later = firstLater(keys, time);
  return later == keys.begin() ? keys.front() : *(later - 1);
}

float AnimationCurve::valueAt(float time) const {
  if (keys.empty()) return 0.0f;
  auto later = firstLater(keys, time);
  if (later == keys.begin()) return keys.front().value;
  if (later == keys.end() || steps()) return (later - 1)->value;
  const AnimationKey& a = *(later - 1);
  const AnimationKey& b = *later;
  return blend(a.time, a.value, b.time, b.value, time);
}

float AnimationCurve::valueAt(float time, CurveCursor& cursor) const {
  if (keys.empty()) return 0.0f;
  if (!within(cursor, time)) seek(*this, time, cursor);
  return valueIn(cursor, time);
}

const AnimationKey& AnimationCurve::keyAt(float time, CurveCursor& cursor) const {
  if (!within(cursor, time)) seek(*this, time, cursor);
  return keys[cursor.key];
}

std::string AnimationCurve::validate(float length) const {
  if (keys.empty()) return "a curve needs at least one key";
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const AnimationKey& k = keys[i];
    const std::string which = "key " + std::to_string(i);
    if (!std::isfinite(k.time) || !std::isfinite(k.value)) return which + " is not finite";
    if (k.time < 0.0f || k.time > length)
      return which + ": time must be within 0..the state's length";
    if (i > 0 && !(k.time > keys[i - 1].time))
      return which + ": keys must be in time order, each later than the one before";
    if (property == CurveProperty::Sprite && k.sprite.empty()) return which + ": no sprite name";
  }
  return {};
}

namespace {

bool isColor(CurveProperty p) {
  return p == CurveProperty::ColorR || p == CurveProperty::ColorG || p == CurveProperty::ColorB ||
         p == CurveProperty::ColorA;
}

Color* colorOf(Component* c) {
  if (auto* s = dynamic_cast<SpriteRenderer*>(c)) return &s->color;
  if (auto* i = dynamic_cast<UiImage*>(c)) return &i->color;
  if (auto* t = dynamic_cast<UiText*>(c)) return &t->color;
  return nullptr;
}

std::string* spriteOf(Component* c) {
  if (auto* s = dynamic_cast<SpriteRenderer*>(c)) return &s->sprite.name;
  if (auto* i = dynamic_cast<UiImage*>(c)) return &i->sprite.name;
  return nullptr;
}

Color* colorIn(const CurveTarget& t) {
  return t.component ? t.color : nullptr;
}

std::string* spriteIn(const CurveTarget& t) {
  return t.component ? t.sprite : nullptr;
}

std::uint8_t* channel(Color& c, CurveProperty p) {
  switch (p) {
    case CurveProperty::ColorR:
      return &c.r;
    case CurveProperty::ColorG:
      return &c.g;
    case CurveProperty::ColorB:
      return &c.b;
    default:
      return &c.a;
  }
}

}  // namespace

bool bindCurve(SceneObject& root, const AnimationCurve& curve, CurveTarget& out, std::string& why) {
  SceneObject* object = curve.path.empty() ? &root : root.find(curve.path);
  if (!object) {
    why = "no object \"" + curve.path + "\" under \"" + root.name() + "\"";
    return false;
  }
  out.property = curve.property;
  out.object = object;
  out.component = nullptr;
  if (isColor(curve.property) || curve.property == CurveProperty::Sprite) {
    for (const auto& c : object->components()) {
      if (isColor(curve.property) ? colorOf(c.get()) != nullptr : spriteOf(c.get()) != nullptr) {
        out.component = c.get();
        out.color = colorOf(c.get());
        out.sprite = spriteOf(c.get());
        break;
      }
    }
    if (!out.component) {
      why = "\"" + object->name() + "\" has no " +
            (isColor(curve.property) ? "SpriteRenderer, UiImage or UiText"
                                     : "SpriteRenderer or UiImage") +
            " for " + std::string(curvePropertyName(curve.property));
      return false;
    }
  }
  return true;
}

AnimatedValue readAnimated(const CurveTarget& target, CurveProperty property) {
  AnimatedValue v;
  SceneObject* o = target.object.get();
  if (!o) return v;
  switch (property) {
    case CurveProperty::PositionX:
      v.value = o->localPosition().x;
      break;
    case CurveProperty::PositionY:
      v.value = o->localPosition().y;
      break;
    case CurveProperty::PositionZ:
      v.value = o->localPosition().z;
      break;
    case CurveProperty::Rotation:
      v.value = o->localRotation();
      break;
    case CurveProperty::ScaleX:
      v.value = o->localScale().x;
      break;
    case CurveProperty::ScaleY:
      v.value = o->localScale().y;
      break;
    case CurveProperty::Active:
      v.value = o->activeSelf() ? 1.0f : 0.0f;
      break;
    case CurveProperty::Sprite:
      if (std::string* s = spriteIn(target)) v.sprite = *s;
      break;
    default:
      if (Color* c = colorIn(target)) v.value = *channel(*c, property) / 255.0f;
      break;
  }
  return v;
}

namespace {

// A colour channel of 0..1 as a byte, rounded half away from zero as std::lround rounds, without
// the library call (a frame writes a fade's alpha every frame). The scaled value lies in
// [0, 255]; adding a half in double is exact there, so truncating the sum rounds exactly as
// lround does. A value that is not a number gives 0, as lround's result cast to a byte did.
std::uint8_t colorByte(float value) {
  const float f = value > 0.0f ? std::min(value, 1.0f) : 0.0f;
  return static_cast<std::uint8_t>(static_cast<int>(static_cast<double>(f * 255.0f) + 0.5));
}

// Only changes are written: a physics object is marked for the next step by every write.
void writeNumber(const CurveTarget& target, CurveProperty property, float value) {
  SceneObject* o = target.object.get();
  if (!o) return;
  auto position = [&](int axis) {
    Vec3 p = o->localPosition();
    float& slot = axis == 0 ? p.x : axis == 1 ? p.y : p.z;
    if (slot == value) return;
    slot = value;
    o->setLocalPosition(p);
  };
  auto scale = [&](int axis) {
    Vec3 s = o->localScale();
    float& slot = axis == 0 ? s.x : s.y;
    if (slot == value) return;
    slot = value;
    o->setLocalScale(s);
  };
  switch (property) {
    case CurveProperty::PositionX:
      position(0);
      break;
    case CurveProperty::PositionY:
      position(1);
      break;
    case CurveProperty::PositionZ:
      position(2);
      break;
    case CurveProperty::Rotation:
      if (o->localRotation() != value) o->setLocalRotation(value);
      break;
    case CurveProperty::ScaleX:
      scale(0);
      break;
    case CurveProperty::ScaleY:
      scale(1);
      break;
    case CurveProperty::Active:
      if (o->activeSelf() != (value >= 0.5f)) o->setActive(value >= 0.5f);
      break;
    case CurveProperty::Sprite:
      break;
    default:
      if (Color* c = colorIn(target)) {
        *channel(*c, property) = colorByte(value);
      }
      break;
  }
}

void writeSprite(const CurveTarget& target, const std::string& sprite) {
  if (!target.object) return;
  if (std::string* s = spriteIn(target)) *s = sprite;
}

}  // namespace

void writeAnimated(const CurveTarget& target, CurveProperty property, const AnimatedValue& v) {
  if (property == CurveProperty::Sprite)
    writeSprite(target, v.sprite);
  else
    writeNumber(target, property, v.value);
}

void applyCurve(const CurveTarget& target, const AnimationCurve& curve, float time) {
  if (curve.keys.empty()) return;
  if (curve.property == CurveProperty::Sprite)
    writeSprite(target, curve.keyAt(time).sprite);
  else
    writeNumber(target, curve.property, curve.valueAt(time));
}

// The same through a cursor, with no AnimatedValue (and its string) made on the way.
void applyCurve(const CurveTarget& target, const AnimationCurve& curve, float time,
                CurveCursor& cursor) {
  if (!within(cursor, time)) {
    if (curve.keys.empty()) return;
    seek(curve, time, cursor);
  }
  if (target.property == CurveProperty::Sprite)
    writeSprite(target, curve.keys[cursor.key].sprite);
  else
    writeNumber(target, target.property, valueIn(cursor, time));
}

namespace {

// The curve's value at `time` through the cursor, reading the curve only outside its stretch;
// false for a curve without keys.
bool valueThrough(const AnimationCurve& curve, float time, CurveCursor& cursor, float& out) {
  if (!within(cursor, time)) {
    if (curve.keys.empty()) return false;
    seek(curve, time, cursor);
  }
  out = valueIn(cursor, time);
  return true;
}

}  // namespace

bool isPlanarPair(CurveProperty x, CurveProperty y) {
  return (x == CurveProperty::PositionX && y == CurveProperty::PositionY) ||
         (x == CurveProperty::ScaleX && y == CurveProperty::ScaleY);
}

// The x and y of one vector changed together: one transform change of the object instead of
// two. The object's answer is the same as for the two writes one after the other, except where
// one of them would be refused (a value beyond the limits): then they are made one by one, so
// that the other still counts and each refusal is reported as before.
void applyCurvePair(const CurveTarget& target, const AnimationCurve& x, const AnimationCurve& y,
                    float time, CurveCursor& cx, CurveCursor& cy) {
  SceneObject* o = target.object.get();
  float vx = 0.0f;
  float vy = 0.0f;
  if (!o || !valueThrough(x, time, cx, vx) || !valueThrough(y, time, cy, vy)) {
    applyCurve(target, x, time, cx);
    applyCurve(target, y, time, cy);
    return;
  }
  const bool position = target.property == CurveProperty::PositionX;
  Vec3 v = position ? o->localPosition() : o->localScale();
  if (v.x == vx && v.y == vy) return;
  const double limit = position ? kMaxCoordinate : kMaxScale;
  const bool accepted = std::fabs(vx) <= limit && std::fabs(vy) <= limit && std::fabs(v.z) <= limit;
  if (!accepted) {
    writeNumber(target, x.property, vx);
    writeNumber(target, y.property, vy);
    return;
  }
  v.x = vx;
  v.y = vy;
  if (position)
    o->setLocalPosition(v);
  else
    o->setLocalScale(v);
}

}  // namespace engine
