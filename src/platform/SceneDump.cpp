/*
 * Builds the JSON in two walks over the live objects. The first hands out names; the second writes
 * each object depth first, and reference fields call back into those names through the
 * ValueWriteContext. Both walks have to skip the same dead objects and undumped components,
 * because id() and key() look names up with at(), which throws for anything the first walk passed
 * over.
 */
#include "platform/SceneDump.h"

#include <unordered_map>

#include "platform/Scene.h"
#include "platform/SceneObject.h"

namespace engine {

namespace {

/// Ids and component keys given out before anything is written, so that references can point
/// forward.
class DumpNames {
 public:
  void name(const SceneObject& o) {
    // The right side is evaluated before the subscript inserts, so the first object becomes "o1".
    // Numbers follow the map's size, which relies on each object being visited only once.
    ids_[&o] = "o" + std::to_string(ids_.size() + 1);
    std::unordered_map<std::string, int> seen;
    for (const auto& c : o.components()) {
      if (!dumped(*c)) continue;
      std::string type(c->typeName());
      // Counted per object and only over dumped components: two of type T get the keys "T" and
      // "T#2".
      int n = ++seen[type];
      keys_[c.get()] = n == 1 ? type : type + "#" + std::to_string(n);
    }
    for (SceneObject* child : o.children())
      if (child->isAlive()) name(*child);
  }

  /// Components that data can make again; those added by code under an unregistered type are
  /// left out, as a scene file could not name them.
  static bool dumped(const Component& c) { return c.isAlive() && c.type().create != nullptr; }

  Json objectRef(const SceneObject& o) const {
    auto it = ids_.find(&o);
    return it == ids_.end() ? Json(nullptr) : Json(it->second);
  }
  // Gives object id, slash, key, such as "o3/T#2". A dead or unregistered component has no key, so
  // a reference to it becomes null even when its object is in the dump.
  Json componentRef(const Component& c) const {
    auto key = keys_.find(&c);
    auto id = ids_.find(&c.object());
    if (key == keys_.end() || id == ids_.end()) return nullptr;
    return id->second + "/" + key->second;
  }
  const std::string& id(const SceneObject& o) const { return ids_.at(&o); }
  const std::string& key(const Component& c) const { return keys_.at(&c); }

 private:
  std::unordered_map<const SceneObject*, std::string> ids_;
  std::unordered_map<const Component*, std::string> keys_;
};

Json layerJson(int layer, const ProjectSettings& settings) {
  // The range test must come first, as it guards the array index. An unnamed or out-of-range layer
  // is written as its number.
  if (layer >= 0 && layer < ProjectSettings::kLayers && !settings.layerNames[layer].empty())
    return settings.layerNames[layer];
  return layer;
}

Json componentJson(const Component& c, const ValueWriteContext& ctx) {
  Json out = Json::object();
  // Written only when off, so a missing entry means enabled.
  if (!c.enabled()) out["enabled"] = false;
  for (const FieldInfo& f : c.type().fields) out[f.name] = writeValue(*f.type, f.ptr(c), ctx);
  return out;
}

Json objectJson(const SceneObject& o, const DumpNames& names, const ValueWriteContext& ctx,
                const ProjectSettings& settings) {
  Json out = Json::object();
  out["id"] = names.id(o);
  out["name"] = o.name();
  out["tag"] = o.tag();
  out["layer"] = layerJson(o.layer(), settings);
  out["active"] = o.activeSelf();
  out["transform"] = Json{{"position", vec3Json(o.localPosition())},
                          {"rotation", floatJson(o.localRotation())},
                          {"scale", vec3Json(o.localScale())}};
  Json components = Json::object();
  for (const auto& c : o.components())
    if (DumpNames::dumped(*c)) components[names.key(*c)] = componentJson(*c, ctx);
  if (!components.empty()) out["components"] = std::move(components);
  Json children = Json::array();
  for (SceneObject* child : o.children())
    if (child->isAlive()) children.push_back(objectJson(*child, names, ctx, settings));
  if (!children.empty()) out["children"] = std::move(children);
  return out;
}

}  // namespace

Json dumpObjects(std::span<SceneObject* const> roots, const ProjectSettings& settings) {
  DumpNames names;
  for (SceneObject* r : roots)
    if (r->isAlive()) names.name(*r);
  ValueWriteContext ctx;
  ctx.settings = &settings;
  // Both callbacks hold names by reference, so ctx must not outlive it.
  ctx.objectRef = [&](const SceneObject& o) { return names.objectRef(o); };
  ctx.componentRef = [&](const Component& c) { return names.componentRef(c); };
  Json objects = Json::array();
  for (SceneObject* r : roots)
    if (r->isAlive()) objects.push_back(objectJson(*r, names, ctx, settings));
  return Json{{"objects", std::move(objects)}};
}

Json dumpScene(const Scene& scene) {
  std::vector<SceneObject*> roots = scene.roots();
  return dumpObjects(roots, scene.settings());
}

std::string dumpText(const Json& doc) {
  // With the replace handler, invalid UTF-8 in a string becomes the replacement character; the
  // default handler would throw.
  return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace engine
