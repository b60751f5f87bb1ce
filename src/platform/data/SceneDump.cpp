/*
 * Turns live scene objects into a JSON scene document and lays such a document out as text. A
 * first walk over the given roots hands out object ids and component keys; a second walk writes
 * the objects and looks those names up, both for the objects themselves and for references met in
 * field values. The two walks must skip the same objects and components, or a lookup finds no
 * name. Dumping by scene name runs the loader twice, on separate scenes. The text layout needs
 * nothing but the finished document.
 */
#include "platform/data/SceneDump.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace engine {

namespace {

/// Ids and component keys given out before anything is written, so that references can point
/// forward.
class DumpNames {
 public:
  // Numbers parents before their children. The right side of the assignment is evaluated first, so
  // the map is still empty for the first object, which becomes "o1".
  void name(const SceneObject& o) {
    ids_[&o] = "o" + std::to_string(ids_.size() + 1);
    // Counted afresh for each object, so a key is unique only within its object: two components of
    // type Collider become "Collider" and "Collider#2".
    std::unordered_map<std::string, int> seen;
    for (const auto& c : o.components()) {
      if (!dumped(*c)) continue;
      std::string type(c->typeName());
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
  // Gives for example "o3/Collider#2". A component that got no key, being dead, of a type data
  // cannot create or outside the named subtrees, is written as null.
  Json componentRef(const Component& c) const {
    auto key = keys_.find(&c);
    auto id = ids_.find(&c.object());
    if (key == keys_.end() || id == ids_.end()) return nullptr;
    return id->second + "/" + key->second;
  }
  // Unlike the reference lookups, these two throw when nothing was named, so callers must apply
  // the same filters as the naming walk.
  const std::string& id(const SceneObject& o) const { return ids_.at(&o); }
  const std::string& key(const Component& c) const { return keys_.at(&c); }

 private:
  std::unordered_map<const SceneObject*, std::string> ids_;
  std::unordered_map<const Component*, std::string> keys_;
};

Json layerJson(int layer, const ProjectSettings& settings) {
  // An unnamed or out-of-range layer is written as its number, so no layer is lost.
  if (layer >= 0 && layer < ProjectSettings::kLayers && !settings.layerNames[layer].empty())
    return settings.layerNames[layer];
  return layer;
}

Json componentJson(const Component& c, const ValueWriteContext& ctx) {
  Json out = Json::object();
  if (!c.enabled()) out["enabled"] = false;
  // Values are read straight from the component's memory; references among them go through the
  // callbacks in ctx.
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
  // All roots are named before any is written, since a field in the first may refer to an object
  // in the last.
  for (SceneObject* r : roots)
    if (r->isAlive()) names.name(*r);
  ValueWriteContext ctx;
  ctx.settings = &settings;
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

namespace {

/// Lends a loader to a scene that wants to own one.
class BorrowedLoader : public SceneLoader {
 public:
  // The scene destroys this wrapper along with itself, while the caller's loader stays alive for
  // the second build.
  explicit BorrowedLoader(SceneLoader& loader) : loader_(loader) {}
  bool buildScene(std::string_view name, Scene& scene, std::string& error) override {
    return loader_.buildScene(name, scene, error);
  }
  SceneObject* buildTemplate(std::string_view name, Scene& scene, std::string& error) override {
    return loader_.buildTemplate(name, scene, error);
  }

 private:
  SceneLoader& loader_;
};

}  // namespace

bool dumpSceneData(SceneLoader& loader, std::string_view name, const ProjectSettings& settings,
                   Json& out, std::string& error) {
  {
    // The block ends this scene's life before the second one is made.
    Scene check(settings);
    check.setLoader(std::make_unique<BorrowedLoader>(loader));
    if (!check.loadSceneNow(name)) {
      error = check.lastLoadError();
      return false;
    }
  }
  Scene scene(settings);
  bool built = false;
  scene.build([&] {
    built = loader.buildScene(name, scene, error);
    // Dumped inside the build callback, while the objects are as the loader left them. On failure,
    // out is left untouched.
    if (built) out = dumpScene(scene);
  });
  return built;
}

namespace {

std::string compact(const Json& j) {
  // Invalid UTF-8 is replaced, where the default handler would throw.
  if (!j.is_array() || j.empty()) return j.dump(-1, ' ', false, Json::error_handler_t::replace);
  std::string s = "[";
  // A length above 1 means an element already follows the bracket, so [1,2] comes out as "[1, 2]".
  for (const Json& e : j) s += (s.size() > 1 ? ", " : "") + compact(e);
  return s + "]";
}

bool isScalar(const Json& j) {
  return !j.is_object() && !j.is_array();
}

/// Vectors, colours and short lists of names stay on one line; everything else is indented.
bool fitsOnOneLine(const Json& j) {
  // Also covers an empty object, written as {}; an object with members is always spread out.
  if (j.empty()) return true;
  if (!j.is_array()) return false;
  for (const Json& e : j) {
    bool smallArray = e.is_array() && e.size() <= 4 &&
                      std::all_of(e.begin(), e.end(), [](const Json& x) { return isScalar(x); });
    if (!isScalar(e) && !smallArray) return false;
  }
  // The limit counts the value alone, without its indentation or key.
  return compact(j).size() <= 72;
}

void writeIndented(const Json& j, int indent, std::string& out) {
  if (isScalar(j) || fitsOnOneLine(j)) {
    out += compact(j);
    return;
  }
  const std::string pad(indent + 2, ' ');
  bool object = j.is_object();
  out += object ? "{\n" : "[\n";
  bool first = true;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!first) out += ",\n";
    first = false;
    out += pad;
    // Going through compact quotes and escapes the key. Only objects have keys; asking an array
    // iterator for one throws.
    if (object) out += compact(Json(it.key())) + ": ";
    writeIndented(it.value(), indent + 2, out);
  }
  out += "\n" + std::string(indent, ' ') + (object ? "}" : "]");
}

}  // namespace

std::string dumpText(const Json& doc) {
  std::string out;
  writeIndented(doc, 0, out);
  return out + "\n";
}

}  // namespace engine
