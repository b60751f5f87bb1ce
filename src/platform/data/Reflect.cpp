/*
 * Looks up described types, fields, operations and enum names, checks values against their fields'
 * rules, and keeps the type registry. A setter's value goes from acceptFieldValue through
 * checkFieldValue to checkNumbers, which walks vectors and arrays down to single numbers for
 * checkNumber to test. Lookups are linear scans that return the first match or null.
 */
#include "platform/data/Reflect.h"

#include <cxxabi.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace engine {

namespace {

// "N4game7CounterE" -> "Counter": the readable class name without namespaces, for the bare
// entries of unregistered types (their name appears in exception reports).
std::string readableTypeName(std::string_view mangled) {
  // The copy gives __cxa_demangle the null-terminated text it needs, and is the name used if
  // demangling fails.
  std::string name(mangled);
  int status = 0;
  if (char* d = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status)) {
    if (status == 0) name = d;
    // The demangler allocates its result with malloc, hence free.
    std::free(d);
  }
  // Strip namespaces, but not inside template arguments.
  int depth = 0;
  // Start of the last part outside brackets: for "game::Box<ui::Item>" it becomes 6 and the inner
  // "::" is skipped at depth 1, giving "Box<ui::Item>".
  std::size_t start = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char ch = name[i];
    if (ch == '<' || ch == '(') ++depth;
    if (ch == '>' || ch == ')') --depth;
    if (depth == 0 && ch == ':' && i + 1 < name.size() && name[i + 1] == ':') start = i + 2;
  }
  return name.substr(start);
}

std::string limitText(const Limit& l) {
  char buf[32];
  // %g keeps six significant digits, so 100000 prints in full but 1000000 as "1e+06".
  std::snprintf(buf, sizeof buf, "%g", l.value);
  switch (l.kind) {
    case Limit::AtLeast:
      return std::string("at least ") + buf;
    case Limit::Above:
      return std::string("more than ") + buf;
    case Limit::AtMost:
      return std::string("at most ") + buf;
    case Limit::Below:
      return std::string("less than ") + buf;
  }
  return buf;
}

bool keeps(const Limit& l, double v) {
  switch (l.kind) {
    case Limit::AtLeast:
      return v >= l.value;
    case Limit::Above:
      return v > l.value;
    case Limit::AtMost:
      return v <= l.value;
    case Limit::Below:
      return v < l.value;
  }
  return true;
}

/// Checks the numbers of one value (a number, a vector's parts, an array's elements).
bool checkNumbers(const ValueType& type, const void* value, const std::vector<Limit>& limits,
                  const std::string& at, FieldProblem& problem) {
  // Fills `problem` only on failure, so parts chained with && report the first bad one: "/1" when
  // a vector's y and z both fail.
  auto one = [&](double v, bool isFloat, const std::string& where) {
    std::string message = checkNumber(v, isFloat, limits);
    if (message.empty()) return true;
    problem = {where, std::move(message)};
    return false;
  };
  switch (type.kind) {
    case ValueKind::Int:
      return one(*static_cast<const int*>(value), false, at);
    case ValueKind::Float:
      return one(*static_cast<const float*>(value), true, at);
    case ValueKind::Vec2: {
      const Vec2& v = *static_cast<const Vec2*>(value);
      return one(v.x, true, at + "/0") && one(v.y, true, at + "/1");
    }
    case ValueKind::Vec3: {
      const Vec3& v = *static_cast<const Vec3*>(value);
      return one(v.x, true, at + "/0") && one(v.y, true, at + "/1") && one(v.z, true, at + "/2");
    }
    case ValueKind::Array: {
      // arrayAt takes a non-const pointer, but the elements are only read here.
      void* array = const_cast<void*>(value);
      // The same limits apply at every depth, and the path grows with it: the y of element 2 in an
      // array of Vec2 is reported at "/2/1".
      for (std::size_t i = 0, n = type.arraySize(value); i < n; ++i) {
        if (!checkNumbers(*type.element, type.arrayAt(array, i), limits,
                          at + "/" + std::to_string(i), problem))
          return false;
      }
      return true;
    }
    default:
      return true;
  }
}

}  // namespace

// Floats are narrowed back before printing, so 0.1f reads "0.1" and not the longer digits of its
// double value. NaN and infinities must be handled first, as they cannot be converted to an
// integer.
std::string numberText(double v, bool isFloat) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[32];
  auto res = isFloat ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(v),
                                     std::chars_format::general)
                     : std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v));
  return std::string(buf, res.ptr);
}

std::string checkNumber(double v, bool isFloat, const std::vector<Limit>& limits) {
  // Comes before the limits because infinity would satisfy a lower bound. After it, the first
  // broken limit in described order is reported: within(5) and 7 give "expected at most 5, found
  // 7".
  if (!std::isfinite(v)) return "expected a finite number, found " + numberText(v, isFloat);
  for (const Limit& l : limits) {
    if (!keeps(l, v)) return "expected " + limitText(l) + ", found " + numberText(v, isFloat);
  }
  return {};
}

bool checkFieldValue(const FieldInfo& field, const void* value, FieldProblem& problem) {
  // The numbers go first, so the whole-value check can count on their being finite and within
  // limits.
  if (!checkNumbers(*field.type, value, field.limits, "", problem)) return false;
  if (field.check) {
    std::string message = field.check(value);
    if (!message.empty()) {
      problem = {"", std::move(message)};
      return false;
    }
  }
  return true;
}

bool holdsReferences(const ValueType& type) {
  if (type.kind == ValueKind::ObjectRef || type.kind == ValueKind::ComponentRef) return true;
  return type.kind == ValueKind::Array && holdsReferences(*type.element);
}

void refuseFieldValue(const Component& c, std::string_view field, const std::string& message) {
  c.scene().log().error(std::string(c.typeName()) + " on '" + c.object().name() +
                        "': " + std::string(field) + " refused: " + message);
}

bool acceptFieldValue(const Component& c, std::string_view field, const ValueType& type,
                      const void* value) {
  const FieldInfo* f = c.type().field(field);
  // A field that is not described, or is described with another type, has no rules to apply and is
  // accepted. valueTypeOf keeps one object per C++ type, so comparing addresses is enough; it also
  // keeps the check from reading the value as the wrong type.
  if (f == nullptr || f->type != &type) return true;
  FieldProblem problem;
  if (checkFieldValue(*f, value, problem)) return true;
  refuseFieldValue(c, std::string(field) + problem.at, problem.message);
  return false;
}

const std::pair<std::string_view, int>* EnumInfo::byName(std::string_view n) const {
  for (const auto& v : values)
    if (v.first == n) return &v;
  return nullptr;
}

// When several names share a value, the one listed first is returned.
const std::pair<std::string_view, int>* EnumInfo::byValue(int value) const {
  for (const auto& v : values)
    if (v.second == value) return &v;
  return nullptr;
}

const FieldInfo* TypeInfo::field(std::string_view n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OpInfo* TypeInfo::op(std::string_view n) const {
  for (const auto& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}

TypeRegistry& TypeRegistry::instance() {
  // Built on first use, so components registered during static initialisation find it ready
  // whatever order their source files run in.
  static TypeRegistry registry;
  return registry;
}

// Names need not be unique, since bare entries drop their namespaces. The first pass prefers a
// type that can be created; the second falls back to abstract or bare ones.
const TypeInfo* TypeRegistry::find(std::string_view name) const {
  for (const auto& t : types_)
    if (t->name == name && t->create) return t.get();
  for (const auto& t : types_)
    if (t->name == name) return t.get();
  return nullptr;
}

const TypeInfo* TypeRegistry::find(std::type_index t) const {
  for (const auto& info : types_)
    if (info->cppType == t) return info.get();
  return nullptr;
}

const TypeInfo& TypeRegistry::forType(std::type_index t, std::string_view fallbackName) {
  if (const TypeInfo* info = find(t)) return *info;
  auto bare = std::make_unique<TypeInfo>();
  bare->name = readableTypeName(fallbackName);
  bare->cppType = t;
  return add(std::move(bare));
}

TypeInfo& TypeRegistry::add(std::unique_ptr<TypeInfo> info) {
  // A type described twice (or first used bare, then registered) keeps one entry, so that
  // components already pointing at it see the full description.
  for (auto& existing : types_) {
    // Assigning into the existing object keeps its address, but pointers to its former fields and
    // operations do not survive. Entries left at the default typeid(void) have no C++ type to
    // match on and are never merged.
    if (existing->cppType == info->cppType && info->cppType != typeid(void)) {
      *existing = std::move(*info);
      return *existing;
    }
  }
  types_.push_back(std::move(info));
  return *types_.back();
}

}  // namespace engine
