#pragma once

// The one description of every component type: its name, how to make one, its public fields and
// the operations that buttons and animation events may call. The scene loader, the dump, the
// template copy and any inspector all read it; nothing else lists fields.
//
// A component describes itself with a static function, and its source file registers it:
//
//   class Lever : public engine::Component {
//   public:
//     float speed = 2.0f;
//     engine::Ref<engine::SceneObject> target;
//     void Pull();
//     static void describe(engine::TypeBuilder<Lever>& t) {
//       t.field("speed", &Lever::speed).field("target", &Lever::target).op("Pull", &Lever::Pull);
//     }
//   };
//   LIANA_COMPONENT(Lever)   // in Lever.cpp

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace engine {

class SceneObject;

/// A set of physics layers (bit n = layer n).
struct LayerMask {
  std::uint32_t bits = 0;
  constexpr bool contains(int layer) const {
    return layer >= 0 && layer < 32 && (bits >> layer) & 1u;
  }
  static constexpr LayerMask all() { return {0xFFFFu}; }
  static constexpr LayerMask of(int layer) { return {1u << layer}; }
  constexpr bool operator==(const LayerMask&) const = default;
};

enum class AssetKind { Sprite, Sound, Material, Font, AnimatorController };

/// The name of an asset the scene data names (a sprite, a sound clip, a material...). The back
/// ends resolve names; an empty name is "none".
template <AssetKind K>
struct Asset {
  std::string name;
  bool empty() const { return name.empty(); }
  bool operator==(const Asset&) const = default;
};
using SpriteAsset = Asset<AssetKind::Sprite>;
using SoundClip = Asset<AssetKind::Sound>;
using MaterialAsset = Asset<AssetKind::Material>;
using FontAsset = Asset<AssetKind::Font>;
using AnimatorControllerAsset = Asset<AssetKind::AnimatorController>;

/// A reference to a template (a reusable object subtree in scenes/templates/) by name.
struct TemplateRef {
  std::string name;
  bool empty() const { return name.empty(); }
  bool operator==(const TemplateRef&) const = default;
};

/// The argument of an operation called from data: nothing, or one value.
using OpArg = std::variant<std::monostate, bool, int, float, std::string>;

/// A call of a described operation, as buttons and animation events hold it. Written in data as
/// "Type.Op()" or "Type.Op(arg)" (arg a quoted string, a number, true or false); the loader checks
/// the type, the operation and the argument kind (platform/data/OpCall.h parses and calls it).
struct OpCall {
  std::string type;
  std::string op;
  OpArg arg;
  bool empty() const { return type.empty(); }
  bool operator==(const OpCall&) const = default;
};

/// Enumerations usable as fields list their names once, with LIANA_ENUM_NAMES.
struct EnumInfo {
  std::string_view name;
  std::vector<std::pair<std::string_view, int>> values;
  const std::pair<std::string_view, int>* byName(std::string_view n) const;
  const std::pair<std::string_view, int>* byValue(int v) const;
};
template <class E>
struct EnumNames;  // specialised by LIANA_ENUM_NAMES: static const EnumInfo& info();

enum class ValueKind {
  Bool,
  Int,
  Float,
  String,
  Vec2,
  Vec3,
  Color,
  Enum,
  LayerMask,
  ObjectRef,     // Ref<SceneObject>
  ComponentRef,  // Ref<T> for a component type T (colliders and bodies included)
  TemplateRef,
  Asset,
  Array,   // std::vector<element>
  OpCall,  // OpCall
};

/// How to read, write and copy one C++ value type through a type-erased pointer.
struct ValueType {
  ValueKind kind;
  std::string_view name;  // "float", "Ref<Collider>", "array<int>"...

  // Enum
  const EnumInfo* enumInfo = nullptr;
  int (*getEnum)(const void*) = nullptr;
  void (*setEnum)(void*, int) = nullptr;

  // Asset
  AssetKind assetKind = AssetKind::Sprite;

  // ObjectRef and ComponentRef
  /// The C++ type a ComponentRef points to (look its name up in the TypeRegistry).
  const std::type_info* refTarget = nullptr;
  SceneObject* (*getObject)(const void*) = nullptr;
  void (*setObject)(void*, SceneObject*) = nullptr;
  Component* (*getComponent)(const void*) = nullptr;
  /// Sets the reference when the component is of the referenced type; false otherwise.
  bool (*setComponent)(void*, Component*) = nullptr;
  /// Picks a component of the referenced type on an object (first match), or null.
  Component* (*findOn)(const SceneObject&) = nullptr;

  // Array
  const ValueType* element = nullptr;
  std::size_t (*arraySize)(const void*) = nullptr;
  void (*arrayResize)(void*, std::size_t) = nullptr;
  void* (*arrayAt)(void*, std::size_t) = nullptr;

  /// Copies a value of this type from src to dst (both point to the C++ value).
  void (*copy)(void* dst, const void* src) = nullptr;
  /// A new value of this type at its default, and its end (the loader reads into one before it
  /// writes the field through its setter).
  void* (*create)() = nullptr;
  void (*destroy)(void*) = nullptr;
  /// For references, templates, assets and calls: whether the value names nothing.
  bool (*isEmpty)(const void*) = nullptr;
};

/// A value of a described type, owned: the loader's scratch copy of one field.
class ValueBox {
 public:
  explicit ValueBox(const ValueType& type) : type_(&type), p_(type.create()) {}
  ~ValueBox() { type_->destroy(p_); }
  ValueBox(const ValueBox&) = delete;
  ValueBox& operator=(const ValueBox&) = delete;
  void* get() const { return p_; }

 private:
  const ValueType* type_;
  void* p_;
};

/// Whether a value of this type holds object or component references (itself or in its
/// elements): such values are resolved in place once every object of a scene exists.
bool holdsReferences(const ValueType& type);

template <class T>
const ValueType& valueTypeOf();

/// A bound on a number field (each element of an array of numbers, each coordinate of a vector).
struct Limit {
  enum Kind { AtLeast, Above, AtMost, Below } kind;
  double value;
};
inline Limit atLeast(double v) {
  return {Limit::AtLeast, v};
}
inline Limit above(double v) {
  return {Limit::Above, v};
}
inline Limit atMost(double v) {
  return {Limit::AtMost, v};
}
inline Limit below(double v) {
  return {Limit::Below, v};
}
inline Limit positive() {
  return above(0.0);
}
inline Limit nonNegative() {
  return atLeast(0.0);
}
/// Both bounds of a symmetric range: -r <= v <= r.
struct Range {
  double radius;
};
inline Range within(double r) {
  return {r};
}

/// What a level can hold: a level is at most some thousands of units across, so positions
/// (object positions, joint anchors) stay within kMaxCoordinate of the origin and sizes (box and
/// sprite sizes, radii, offsets and outline points about an object) within kMaxSize. Scales stay
/// within kMaxScale; rotations within kMaxRotation degrees. (Limits are checked on the value
/// written; a deep chain of scales is the physics layer's to keep in bounds.)
inline constexpr double kMaxCoordinate = 1e5;
inline constexpr double kMaxSize = 1e4;
inline constexpr double kMaxScale = 1e4;
inline constexpr double kMaxRotation = 1e6;
/// Durations and delays in scene data stay within kMaxSeconds (close to three hours).
inline constexpr double kMaxSeconds = 1e4;

/// A reference the component cannot work without: left empty in scene data, it is a load error.
struct Required {};
inline Required required() {
  return {};
}

/// The setter that code calls for this field; the loader, template copies and any inspector
/// write the field through it too.
template <class C, class A>
struct SetterRule {
  void (C::*fn)(A);
};
template <class C, class A>
SetterRule<C, A> setter(void (C::*fn)(A)) {
  return {fn};
}

/// A check of a whole value that limits cannot say (polygon points not on one line): returns ""
/// when the value is valid, else the message, "expected ..., found ..." ("expected 3 to 8
/// points, found 1").
template <class V>
struct CheckRule {
  std::function<std::string(const V&)> fn;
};
template <class V>
CheckRule<V> check(std::function<std::string(const V&)> fn) {
  return {std::move(fn)};
}

/// One public field of a component type.
struct FieldInfo {
  std::string name;
  const ValueType* type;
  std::function<void*(Component&)> address;
  /// Bounds of a number field; every float field is also required to be finite.
  std::vector<Limit> limits;
  /// For references: an empty value is a load error.
  bool required = false;
  /// Writes a value through the component's setter; null for a field written directly.
  std::function<void(Component&, const void* value)> set;
  /// A whole-value check beyond the limits; null when there is none.
  std::function<std::string(const void* value)> check;

  void* ptr(Component& c) const { return address(c); }
  const void* ptr(const Component& c) const { return address(const_cast<Component&>(c)); }
};

/// Where a value breaks its field's rules: the JSON path below the field ("" for the field
/// itself, "/1" for a vector's y or an array's second element) and the message ("expected more
/// than 0, found -2").
struct FieldProblem {
  std::string at;
  std::string message;
};

/// Checks a value against its field's rules: every float finite (vector parts and array
/// elements included), the limits, the whole-value check. (An empty required reference is the
/// loader's to find: references are resolved after the values are read.) Returns false and fills
/// `problem` when a rule is broken.
bool checkFieldValue(const FieldInfo& field, const void* value, FieldProblem& problem);
/// A number as messages show it: the shortest text that reads back as the same value.
std::string numberText(double value, bool isFloat = true);
/// The limits alone, on one number: "" when it keeps them, else "expected more than 0, found -2".
std::string checkNumber(double value, bool isFloat, const std::vector<Limit>& limits);

/// The run-time side of the rules: a setter asks before it writes. A value that breaks its
/// field's rules is refused with one error line naming the object ("CircleCollider on 'Ball':
/// radius refused: expected more than 0, found -2"), and the field keeps its last valid value.
bool acceptFieldValue(const Component& c, std::string_view field, const ValueType& type,
                      const void* value);
template <class V>
bool acceptField(const Component& c, std::string_view field, const V& value);
/// Logs a refused value in the same form, for rules a setter checks itself.
void refuseFieldValue(const Component& c, std::string_view field, const std::string& message);

/// A rule over several fields of one component (lower <= upper), reported at `field`: returns
/// "" when the component is valid, else the message.
struct ComponentRule {
  std::string field;
  std::function<std::string(const Component&)> check;
};

/// One operation that buttons and animation events may call, with at most one argument.
struct OpInfo {
  std::string name;
  /// Kind of the argument (Bool, Int, Float or String) when hasArg is true.
  bool hasArg = false;
  ValueKind argKind = ValueKind::Bool;
  std::function<void(Component&, const OpArg&)> invoke;
};

/// The description of one component type.
struct TypeInfo {
  std::string name;
  std::type_index cppType = typeid(void);
  std::function<std::unique_ptr<Component>()> create;  // null for unregistered types
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  std::vector<ComponentRule> rules;
  /// True for engine-side types whose refs accept derived types (e.g. "Collider").
  std::function<bool(const Component&)> isInstance;
  /// The per-frame hooks the type overrides (HookBits); unknown types are called for all.
  std::uint8_t hooks = kHookAll;

  const FieldInfo* field(std::string_view n) const;
  const OpInfo* op(std::string_view n) const;
};

/// All registered component types.
class TypeRegistry {
 public:
  static TypeRegistry& instance();
  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(std::type_index t) const;
  /// The description of a C++ type, registered or not (unregistered types get a bare entry named
  /// after the C++ type, with no fields, made on first use).
  const TypeInfo& forType(std::type_index t, std::string_view fallbackName);
  const std::vector<std::unique_ptr<TypeInfo>>& all() const { return types_; }
  TypeInfo& add(std::unique_ptr<TypeInfo> info);

  template <class T>
  const TypeInfo& registerType(std::string_view name);

 private:
  std::vector<std::unique_ptr<TypeInfo>> types_;
};

/// Builds a TypeInfo from a component's static describe function.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  /// A field declared on T or on one of its base classes, with its rules: limits (atLeast,
  /// above, atMost, below, positive, nonNegative), required(), setter(&T::setX), check<V>(fn).
  ///
  ///   t.field("radius", &CircleCollider::radius_, positive(), setter(&CircleCollider::setRadius))
  template <class V, class B, class... Rules>
  requires std::is_base_of_v<B, T> TypeBuilder& field(std::string_view name, V B::*member,
                                                      Rules&&... rules) {
    FieldInfo f;
    f.name = std::string(name);
    f.type = &valueTypeOf<V>();
    f.address = [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); };
    (apply<V>(f, std::forward<Rules>(rules)), ...);
    info_.fields.push_back(std::move(f));
    return *this;
  }

  TypeBuilder& op(std::string_view name, void (T::*fn)()) {
    OpInfo o;
    o.name = std::string(name);
    o.invoke = [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); };
    info_.ops.push_back(std::move(o));
    return *this;
  }
  template <class A>
  TypeBuilder& op(std::string_view name, void (T::*fn)(A)) {
    using Arg = std::remove_cvref_t<A>;
    OpInfo o;
    o.name = std::string(name);
    o.hasArg = true;
    o.argKind = valueTypeOf<Arg>().kind;
    o.invoke = [fn](Component& c, const OpArg& arg) {
      if (const Arg* v = std::get_if<Arg>(&arg)) (static_cast<T&>(c).*fn)(*v);
    };
    info_.ops.push_back(std::move(o));
    return *this;
  }

  /// A rule over several fields, checked once the scene data has written them all; `field`
  /// names the field a broken rule is reported at.
  ///
  ///   t.rule("upperAngle", [](const HingeJoint& j) { return j.upperAngle() >= j.lowerAngle() ?
  ///          "" : "expected at least lowerAngle"; })
  TypeBuilder& rule(std::string_view field, std::function<std::string(const T&)> fn) {
    info_.rules.push_back({std::string(field), [fn = std::move(fn)](const Component& c) {
                             return fn(static_cast<const T&>(c));
                           }});
    return *this;
  }

  TypeInfo& info() { return info_; }

 private:
  template <class V>
  static void apply(FieldInfo& f, Limit l) {
    f.limits.push_back(l);
  }
  template <class V>
  static void apply(FieldInfo& f, Range r) {
    f.limits.push_back(atLeast(-r.radius));
    f.limits.push_back(atMost(r.radius));
  }
  template <class V>
  static void apply(FieldInfo& f, Required) {
    f.required = true;
  }
  template <class V, class C, class A>
  static void apply(FieldInfo& f, SetterRule<C, A> s) {
    static_assert(std::is_same_v<std::remove_cvref_t<A>, V>, "a setter takes the field's type");
    f.set = [fn = s.fn](Component& c, const void* v) {
      (static_cast<C&>(static_cast<T&>(c)).*fn)(*static_cast<const V*>(v));
    };
  }
  template <class V, class W>
  static void apply(FieldInfo& f, CheckRule<W> r) {
    static_assert(std::is_same_v<W, V>, "a check takes the field's type");
    f.check = [fn = std::move(r.fn)](const void* v) { return fn(*static_cast<const V*>(v)); };
  }

  TypeInfo& info_;
};

template <class T>
concept Describable = requires(TypeBuilder<T>& b) {
  T::describe(b);
};

template <class T>
const TypeInfo& TypeRegistry::registerType(std::string_view name) {
  auto info = std::make_unique<TypeInfo>();
  info->name = std::string(name);
  info->cppType = typeid(T);
  if constexpr (!std::is_abstract_v<T>) info->create = [] { return std::make_unique<T>(); };
  info->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
  info->hooks = overriddenHooks<T>();
  TypeBuilder<T> builder(*info);
  if constexpr (Describable<T>) T::describe(builder);
  return add(std::move(info));
}

// ---- value types ----

namespace detail {
template <class T>
ValueType plainValueType(ValueKind kind, std::string_view name) {
  ValueType v{kind, name};
  v.copy = [](void* d, const void* s) { *static_cast<T*>(d) = *static_cast<const T*>(s); };
  v.create = []() -> void* { return new T(); };
  v.destroy = [](void* p) { delete static_cast<T*>(p); };
  return v;
}
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
  using Element = T;
};
template <class T>
struct IsAsset : std::false_type {};
template <AssetKind K>
struct IsAsset<Asset<K>> : std::true_type {
  static constexpr AssetKind kind = K;
};
template <class T>
std::string_view componentTypeName() {
  static std::string n = "Ref<" + std::string(typeid(T).name()) + ">";
  return n;
}
}  // namespace detail

template <class T>
const ValueType& valueTypeOf() {
  static const ValueType type = [] {
    if constexpr (std::is_same_v<T, bool>) {
      return detail::plainValueType<T>(ValueKind::Bool, "bool");
    } else if constexpr (std::is_same_v<T, int>) {
      return detail::plainValueType<T>(ValueKind::Int, "int");
    } else if constexpr (std::is_same_v<T, float>) {
      return detail::plainValueType<T>(ValueKind::Float, "float");
    } else if constexpr (std::is_same_v<T, std::string>) {
      return detail::plainValueType<T>(ValueKind::String, "string");
    } else if constexpr (std::is_same_v<T, Vec2>) {
      return detail::plainValueType<T>(ValueKind::Vec2, "vec2");
    } else if constexpr (std::is_same_v<T, Vec3>) {
      return detail::plainValueType<T>(ValueKind::Vec3, "vec3");
    } else if constexpr (std::is_same_v<T, Color>) {
      return detail::plainValueType<T>(ValueKind::Color, "color");
    } else if constexpr (std::is_same_v<T, LayerMask>) {
      return detail::plainValueType<T>(ValueKind::LayerMask, "layerMask");
    } else if constexpr (std::is_same_v<T, TemplateRef>) {
      ValueType v = detail::plainValueType<T>(ValueKind::TemplateRef, "template");
      v.isEmpty = [](const void* p) { return static_cast<const T*>(p)->empty(); };
      return v;
    } else if constexpr (std::is_same_v<T, OpCall>) {
      ValueType v = detail::plainValueType<T>(ValueKind::OpCall, "call");
      v.isEmpty = [](const void* p) { return static_cast<const T*>(p)->empty(); };
      return v;
    } else if constexpr (std::is_enum_v<T>) {
      ValueType v = detail::plainValueType<T>(ValueKind::Enum, EnumNames<T>::info().name);
      v.enumInfo = &EnumNames<T>::info();
      v.getEnum = [](const void* p) { return static_cast<int>(*static_cast<const T*>(p)); };
      v.setEnum = [](void* p, int i) { *static_cast<T*>(p) = static_cast<T>(i); };
      return v;
    } else if constexpr (detail::IsAsset<T>::value) {
      ValueType v = detail::plainValueType<T>(ValueKind::Asset, "asset");
      v.assetKind = detail::IsAsset<T>::kind;
      v.isEmpty = [](const void* p) { return static_cast<const T*>(p)->empty(); };
      return v;
    } else if constexpr (detail::IsRef<T>::value) {
      using Target = typename detail::IsRef<T>::Target;
      if constexpr (std::is_same_v<Target, SceneObject>) {
        ValueType v = detail::plainValueType<T>(ValueKind::ObjectRef, "object");
        v.getObject = [](const void* p) { return static_cast<const T*>(p)->get(); };
        v.setObject = [](void* p, SceneObject* o) { static_cast<T*>(p)->reset(o); };
        v.isEmpty = [](const void* p) { return static_cast<const T*>(p)->get() == nullptr; };
        return v;
      } else {
        ValueType v =
            detail::plainValueType<T>(ValueKind::ComponentRef, detail::componentTypeName<Target>());
        v.refTarget = &typeid(Target);
        v.getComponent = [](const void* p) -> Component* {
          return static_cast<const T*>(p)->get();
        };
        v.setComponent = [](void* p, Component* c) {
          auto* t = dynamic_cast<Target*>(c);
          if (c && !t) return false;
          static_cast<T*>(p)->reset(t);
          return true;
        };
        v.findOn = [](const SceneObject& o) -> Component* { return o.getComponent<Target>(); };
        v.isEmpty = [](const void* p) { return static_cast<const T*>(p)->get() == nullptr; };
        return v;
      }
    } else if constexpr (detail::IsVector<T>::value) {
      using E = typename detail::IsVector<T>::Element;
      ValueType v = detail::plainValueType<T>(ValueKind::Array, "array");
      v.element = &valueTypeOf<E>();
      v.arraySize = [](const void* p) { return static_cast<const T*>(p)->size(); };
      v.arrayResize = [](void* p, std::size_t n) { static_cast<T*>(p)->resize(n); };
      v.arrayAt = [](void* p, std::size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
      return v;
    } else {
      static_assert(sizeof(T) == 0, "this C++ type cannot be a component field");
    }
  }();
  return type;
}

template <class V>
bool acceptField(const Component& c, std::string_view field, const V& value) {
  return acceptFieldValue(c, field, valueTypeOf<V>(), &value);
}

/// Registers a component type under its class name, from its source file.
#define LIANA_COMPONENT(Type)                                          \
  namespace {                                                          \
  [[maybe_unused]] const ::engine::TypeInfo& liana_registered_##Type = \
      ::engine::TypeRegistry::instance().registerType<Type>(#Type);    \
  }

/// Lists an enumeration's value names, for fields of that type. Use at namespace scope of
/// `engine`-visible code: LIANA_ENUM_NAMES(SpawnSceneState, {"NONE", 0}, {"NORMAL_CAVE", 1})
#define LIANA_ENUM_NAMES(Enum, ...)                          \
  template <>                                                \
  struct engine::EnumNames<Enum> {                           \
    static const engine::EnumInfo& info() {                  \
      static const engine::EnumInfo i{#Enum, {__VA_ARGS__}}; \
      return i;                                              \
    }                                                        \
  };

}  // namespace engine
