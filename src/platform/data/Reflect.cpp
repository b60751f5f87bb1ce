#include "platform/data/Reflect.h"

#include <cxxabi.h>

#include <cstdlib>

namespace engine {

namespace {

// "N4game7CounterE" -> "Counter": the readable class name without namespaces, for the bare
// entries of unregistered types (their name appears in exception reports).
std::string readableTypeName(std::string_view mangled) {
  std::string name(mangled);
  int status = 0;
  if (char* d = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status)) {
    if (status == 0) name = d;
    std::free(d);
  }
  // Strip namespaces, but not inside template arguments.
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char ch = name[i];
    if (ch == '<' || ch == '(') ++depth;
    if (ch == '>' || ch == ')') --depth;
    if (depth == 0 && ch == ':' && i + 1 < name.size() && name[i + 1] == ':') start = i + 2;
  }
  return name.substr(start);
}

}  // namespace

const std::pair<std::string_view, int>* EnumInfo::byName(std::string_view n) const {
  for (const auto& v : values)
    if (v.first == n) return &v;
  return nullptr;
}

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
  static TypeRegistry registry;
  return registry;
}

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
    if (existing->cppType == info->cppType && info->cppType != typeid(void)) {
      *existing = std::move(*info);
      return *existing;
    }
  }
  types_.push_back(std::move(info));
  return *types_.back();
}

}  // namespace engine
