/*
 * Writes edited properties of live objects back into a parsed scene or template document.
 * SceneWriter::apply makes one FileWriter per call, which first finds an entry and a JSON value
 * for each edit, then builds the templates involved in scratch scenes to learn their own values,
 * and only then changes the properties in the document. A value equal to the template's is taken
 * out rather than written. Working out a reference can add an id to the document before that last
 * step. documentText then gives the text to save, and templateFileOf finds the template file
 * behind an object.
 */
#include "platform/data/SceneSave.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/JsonFile.h"
#include "platform/data/SceneDump.h"
#include "platform/data/SceneFile.h"
#include "platform/data/SceneOrigins.h"

namespace engine {

namespace {

using Pointer = Json::json_pointer;

/// Where one edit goes in the file, and what it writes.
struct Target {
  // Points into the caller's span, so the edits must outlive the targets.
  const SceneEdit* edit = nullptr;
  std::string entry;     // JSON pointer of the object or instance entry
  std::string override;  // child name path below an instance entry ("" : the entry itself)
  std::string templ;     // the template to compare with ("" : the file's own object)
  std::string key;       // the component's key, for a component's property
  Json value;
  // Unset when there is nothing to compare with, such as an entry that is no instance, a field
  // holding references or a template that did not build. write() then sets the value outright.
  std::optional<Json> baseline;
};

std::string label(const SceneEdit& e) {
  std::string what = "'" + e.object->name() + "'";
  if (Component* c = e.component.get()) what += " " + std::string(c->typeName());
  return what + " " + e.property;
}

bool firstOfName(const SceneObject& o) {
  // Only live siblings count, and the first with the name must be the object itself, since name
  // paths resolve to the first match. The object needs a parent; place() calls this only for
  // objects that have one.
  for (SceneObject* sibling : o.parent()->children())
    if (sibling->isAlive() && sibling->name() == o.name()) return sibling == &o;
  return false;
}

SceneObject* childByPath(SceneObject* root, const std::string& path) {
  if (path.empty()) return root;
  SceneObject* at = root;
  std::size_t start = 0;
  // Takes the first child of each name in turn: "Arm/Hand" looks for Arm under root, then Hand
  // under Arm. The loop ends with null as soon as a part is not found.
  while (at && start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(start, slash - start);
    SceneObject* next = nullptr;
    for (SceneObject* c : at->children())
      if (c->name() == part) {
        next = c;
        break;
      }
    at = next;
    start = slash + 1;
  }
  return at;
}

Component* componentByKey(const SceneObject& o, const SceneOrigins& origins,
                          const std::string& key) {
  for (const auto& c : o.components())
    if (c->isAlive() && origins.componentKey(*c) == key) return c.get();
  return nullptr;
}

/// The JSON of an object's own property.
Json objectProperty(const SceneObject& o, const std::string& property) {
  if (property == "position") return vec3Json(o.localPosition());
  if (property == "rotation") return floatJson(o.localRotation());
  if (property == "scale") return vec3Json(o.localScale());
  // Any other name is read as "active", so callers must pass one of the four object properties.
  return o.activeSelf();
}

void collectIds(const Json& j, std::set<std::string>& ids) {
  if (j.is_object()) {
    // Takes an "id" string at any depth, component fields included. One that names no object
    // merely counts as taken, which costs freshId nothing but a number.
    if (auto it = j.find("id"); it != j.end() && it->is_string())
      ids.insert(it->get<std::string>());
    for (const auto& [k, v] : j.items()) collectIds(v, ids);
  } else if (j.is_array()) {
    for (const auto& v : j) collectIds(v, ids);
  }
}

/// An id made from an object's name: its plain characters, made unique in the file.
std::string freshId(const std::string& name, const Json& doc) {
  std::string base;
  for (char ch : name) {
    // The cast matters: isalnum is undefined for negative values, which a plain char can hold for
    // bytes outside ASCII.
    bool plain = std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-';
    base += plain ? ch : '_';
  }
  if (base.empty()) base = "object";
  std::set<std::string> ids;
  collectIds(doc, ids);
  std::string id = base;
  // "Big Lamp" becomes "Big_Lamp"; if the document already has that id, the loop tries
  // "Big_Lamp-2", then "Big_Lamp-3".
  for (int n = 2; ids.count(id); ++n) id = base + "-" + std::to_string(n);
  return id;
}

/// Puts "id" first in an entry, where a file writes it.
void giveId(Json& entry, const std::string& id) {
  // The entry is rebuilt so that the new key can come first. The other keys keep their names, so
  // JSON pointers that pass through the entry still hold.
  Json out = Json::object();
  out["id"] = id;
  for (auto& [k, v] : entry.items()) out[k] = std::move(v);
  entry = std::move(out);
}

/// Whole numbers as a file writes them by hand: 3, not 3.0.
Json tidy(Json j) {
  if (j.is_number_float()) {
    double v = j.get<double>();
    if (v == static_cast<double>(static_cast<long long>(v)) && v > -1e15 && v < 1e15)
      return static_cast<long long>(v);
    return j;
  }
  // Goes down through vectors and nested objects, so [1.0, 2.5] becomes [1, 2.5].
  if (j.is_array() || j.is_object())
    for (auto& e : j) e = tidy(std::move(e));
  return j;
}

/// Drops an empty object at `key` of `parent`.
void dropIfEmpty(Json& parent, const std::string& key) {
  auto it = parent.find(key);
  if (it != parent.end() && it->is_object() && it->empty()) parent.erase(it);
}

// Serves one apply call on one document. It holds references to the document and the file name, so
// both must outlive it.
class FileWriter {
 public:
  FileWriter(SceneFile& files, const SceneOrigins& origins, const ProjectSettings& settings,
             Json& doc, const std::string& file)
      : files_(files), origins_(origins), settings_(settings), doc_(doc), file_(file) {}

  int apply(std::span<const SceneEdit> edits, std::vector<SaveProblem>& problems) {
    std::vector<Target> targets;
    for (const SceneEdit& e : edits) {
      // ptrUnchecked tells an edit whose component has died from an edit of the object itself,
      // which never had one. Gone edits are skipped without a problem line and are not counted.
      if (!e.object || (e.component.ptrUnchecked() && !e.component)) continue;  // gone
      Target t;
      t.edit = &e;
      std::string problem = place(e, t);
      if (problem.empty()) problem = value(e, t);
      if (!problem.empty()) {
        problems.push_back({e, label(e) + ": " + problem});
        continue;
      }
      targets.push_back(std::move(t));
    }
    // Needs the full list of targets, so that one build of a template serves all the edits that
    // compare with it, and must come before write() uses the baselines.
    compareWithTemplates(targets);
    for (Target& t : targets) {
      t.value = tidy(std::move(t.value));
      if (t.baseline) t.baseline = tidy(std::move(*t.baseline));
      write(t);
    }
    // Counts the placed edits, including those whose value equalled the template's and so removed
    // text or changed nothing.
    return static_cast<int>(targets.size());
  }

 private:
  /// Finds the entry the edit goes in: the object's own in this file, or the instance entry of
  /// the template it comes from, with the child's name path.
  std::string place(const SceneEdit& e, Target& t) {
    const SceneObject& o = *e.object;
    const ObjectOrigin* origin = origins_.find(o);
    if (!origin) return "made at run time, it is written in no file";
    if (e.component) {
      t.key = origins_.componentKey(*e.component);
      if (t.key.empty()) return "the component was added at run time, it is written in no file";
    }
    // A layer in this file settles it: the edit goes in that entry itself, with no override path.
    if (const SourceLayer* layer = origin->layerIn(file_)) {
      t.entry = layer->path;
      if (layer->instance) t.templ = templateOf(layer->path);
      return "";
    }
    std::string path;
    // Climbs until an ancestor has an entry in this file, putting each name in front of the path.
    // For Hand under Arm under an instance root, the path grows from "Hand" to "Arm/Hand" and goes
    // in that instance's overrides. The root's own name is not part of it.
    for (const SceneObject* at = &o; at->parent(); at = at->parent()) {
      if (!firstOfName(*at))
        return "a sibling before it has the same name '" + at->name() +
               "', so no override path reaches it; rename one";
      path = path.empty() ? at->name() : at->name() + "/" + path;
      const ObjectOrigin* up = origins_.find(*at->parent());
      const SourceLayer* layer = up ? up->layerIn(file_) : nullptr;
      if (!layer) continue;
      // Only an instance entry can hold overrides, so a plain entry offers a child no place.
      if (!layer->instance) break;
      t.entry = layer->path;
      t.override = path;
      t.templ = templateOf(layer->path);
      return "";
    }
    return "not written in " + file_;
  }

  std::string templateOf(const std::string& entry) const {
    // The pointer comes from a layer recorded at load. at() throws when the document has no such
    // entry, so the document must still have the structure it was loaded with.
    const Json& j = doc_.at(Pointer(entry));
    auto it = j.find("template");
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
  }

  std::string value(const SceneEdit& e, Target& t) {
    const void* edited = e.value && e.valueType ? e.value->get() : nullptr;
    if (!e.component) {
      t.value = edited ? writeValue(*e.valueType, edited, ValueWriteContext{})
                       : objectProperty(*e.object, e.property);
      return "";
    }
    Component& c = *e.component;
    // Handled before the field lookup, because "enabled" is read from the component itself and not
    // through a described field.
    if (e.property == "enabled") {
      t.value = edited ? *static_cast<const bool*>(edited) : c.enabled();
      return "";
    }
    const FieldInfo* f = c.type().field(e.property);
    if (!f) return "no such field";
    // The reference writers below can only return JSON, so they leave their error here and give
    // null. apply() then reports the problem and drops the target, so the null does not reach the
    // document.
    std::string problem;
    ValueWriteContext ctx;
    ctx.settings = &settings_;
    ctx.objectRef = [&](const SceneObject& target) -> Json {
      std::optional<std::string> id = idOf(target, file_);
      if (id) return *id;
      problem = "'" + target.name() + "' has no id that " + file_ + " can name";
      return nullptr;
    };
    ctx.componentRef = [&](const Component& target) -> Json {
      std::string key = origins_.componentKey(target);
      std::optional<std::string> id = idOf(target.object(), file_);
      // A component reference is the object's id, a slash and the component's key, as in
      // "lamp/BoxCollider#feet".
      if (id && !key.empty()) return *id + "/" + key;
      problem = "the " + std::string(target.typeName()) + " on '" + target.object().name() +
                "' has no reference that " + file_ + " can write";
      return nullptr;
    };
    t.value = writeValue(*f->type, edited ? edited : f->ptr(c), ctx);
    return problem;
  }

  const Json* docOf(const std::string& file) {
    // The document being edited is used directly, so ids added earlier in this call are seen.
    if (file == file_) return &doc_;
    auto it = docs_.find(file);
    if (it == docs_.end()) {
      Json doc;
      std::string error;
      // A failed load is cached as null, so the file is not tried again for each reference.
      if (!loadJsonFile(file, doc, error)) doc = nullptr;
      it = docs_.emplace(file, std::move(doc)).first;
    }
    return it->second.is_null() ? nullptr : &it->second;
  }

  /// The reference text `file` names `o` by: its own id there, or "<instance id>.<id>" through
  /// the instances it lies in. An object of this file without an id gets one.
  std::optional<std::string> idOf(const SceneObject& o, const std::string& file) {
    const Json* doc = docOf(file);
    if (!doc) return std::nullopt;
    const ObjectOrigin* origin = origins_.find(o);
    if (origin) {
      if (const SourceLayer* layer = origin->layerIn(file)) {
        const Json& entry = doc->at(Pointer(layer->path));
        if (auto it = entry.find("id"); it != entry.end() && it->is_string())
          return it->get<std::string>();
        // Only the document being saved may change, so a missing id in another file leaves the
        // object without a reference.
        if (file != file_) return std::nullopt;
        std::string id = freshId(o.name(), doc_);
        giveId(doc_.at(Pointer(layer->path)), id);
        return id;
      }
    }
    // The object has no entry in the file, so the nearest ancestor that has one must be an
    // instance. Its id there is joined to the object's id as seen from the template below it. When
    // that template instances another, the recursion adds a part: "hall" and "lamp.bulb" give
    // "hall.lamp.bulb".
    for (const SceneObject* at = o.parent(); at; at = at->parent()) {
      const ObjectOrigin* up = origins_.find(*at);
      if (!up) continue;
      const SourceLayer* layer = up->layerIn(file);
      if (!layer) continue;
      if (!layer->instance || !origin) return std::nullopt;
      // The template the instance is of: the layer just below it.
      auto idx = static_cast<std::size_t>(layer - up->layers.data());
      if (idx == 0) return std::nullopt;
      std::optional<std::string> outer = idOf(*at, file);
      std::optional<std::string> inner = idOf(o, up->layers[idx - 1].file);
      if (!outer || !inner) return std::nullopt;
      return *outer + "." + *inner;
    }
    return std::nullopt;
  }

  /// The value each property has in the template alone (built in a scene of its own), so that
  /// a value equal to it is not written as an override.
  void compareWithTemplates(std::vector<Target>& targets) {
    std::set<std::string> names;
    for (const Target& t : targets)
      if (!t.templ.empty() && !holdsRefs(t)) names.insert(t.templ);
    for (const std::string& name : names) {
      Scene scratch(settings_);
      SceneOrigins scratchOrigins;
      SceneOrigins* kept = files_.origins();
      // The loader records into scratchOrigins for this build, because componentByKey needs the
      // keys of the scratch components. The former origins are put back afterwards, so they hold
      // no entries for objects of the scratch scene.
      files_.setOrigins(&scratchOrigins);
      scratch.build([&] {
        std::string error;
        SceneObject* root = files_.buildTemplate(name, scratch, error);
        // Without a built template its targets get no baseline, and their values are written even
        // if they equal the template's.
        if (!root) return;
        for (Target& t : targets) {
          if (t.templ != name || holdsRefs(t)) continue;
          SceneObject* o = childByPath(root, t.override);
          if (!o) continue;
          if (!t.edit->component) {
            t.baseline = objectProperty(*o, t.edit->property);
            continue;
          }
          Component* c = componentByKey(*o, scratchOrigins, t.key);
          if (!c) continue;
          if (t.edit->property == "enabled") {
            t.baseline = c->enabled();
            continue;
          }
          const FieldInfo* f = c->type().field(t.edit->property);
          // No reference writers are set here; holdsRefs() has kept out the fields that would need
          // them.
          ValueWriteContext ctx;
          ctx.settings = &settings_;
          t.baseline = writeValue(*f->type, f->ptr(*c), ctx);
        }
      });
      files_.setOrigins(kept);
    }
  }

  static bool holdsRefs(const Target& t) {
    // References are written as ids, and their text depends on the file that names them, so the
    // template's text cannot be compared with this file's.
    if (!t.edit->component || t.edit->property == "enabled") return false;
    const FieldInfo* f = t.edit->component->type().field(t.edit->property);
    return f && holdsReferences(*f->type);
  }

  void write(Target& t) {
    // Looked up only now, since giveId may have rebuilt entries in the meantime. Writing adds and
    // removes object keys but moves no array elements, so the pointers of later targets stay
    // right.
    Json& entry = doc_.at(Pointer(t.entry));
    bool same = t.baseline && *t.baseline == t.value;
    if (t.override.empty()) {
      writeInto(entry, t, same);
      return;
    }
    // Indexing with [] would create the key, so a value that is to be taken out returns early when
    // there is nothing to take it from.
    if (same && !entry.contains("overrides")) return;
    Json& overrides = entry["overrides"];
    if (same && !overrides.contains(t.override)) return;
    writeInto(overrides[t.override], t, same);
    // The inner level goes first: dropping an emptied override can leave "overrides" empty as
    // well.
    dropIfEmpty(overrides, t.override);
    dropIfEmpty(entry, "overrides");
  }

  /// Sets the property in an entry (or an override's change), or takes it out when it equals
  /// the template's.
  static void writeInto(Json& node, const Target& t, bool same) {
    const std::string& p = t.edit->property;
    if (!t.edit->component) {
      if (p == "active") {
        if (same)
          node.erase("active");
        else
          node["active"] = t.value;
        return;
      }
      if (same) {
        if (auto it = node.find("transform"); it != node.end() && it->is_object()) {
          it->erase(p);
          dropIfEmpty(node, "transform");
        }
        return;
      }
      node["transform"][p] = t.value;
      return;
    }
    if (same) {
      auto comps = node.find("components");
      if (comps == node.end() || !comps->is_object()) return;
      auto comp = comps->find(t.key);
      if (comp == comps->end() || !comp->is_object()) return;
      comp->erase(p);
      // The template has this component (the baseline came from it): an empty entry adds
      // nothing.
      dropIfEmpty(*comps, t.key);
      dropIfEmpty(node, "components");
      return;
    }
    // Missing levels are created on the way, and other fields of the component stay as they are.
    node["components"][t.key][p] = t.value;
  }

  SceneFile& files_;
  const SceneOrigins& origins_;
  const ProjectSettings& settings_;
  Json& doc_;
  const std::string& file_;
  std::map<std::string, Json> docs_;
};

}  // namespace

SceneWriter::SceneWriter(SceneFile& files, const SceneOrigins& origins,
                         const ProjectSettings& settings)
    : files_(files), origins_(origins), settings_(settings) {}

int SceneWriter::apply(Json& doc, const std::string& file, std::span<const SceneEdit> edits,
                       std::vector<SaveProblem>& problems) {
  FileWriter writer(files_, origins_, settings_, doc, file);
  return writer.apply(edits, problems);
}

std::string documentText(const Json& doc, const std::string& asRead) {
  Json before;
  if (!asRead.empty()) {
    try {
      before = Json::parse(asRead);
    } catch (const std::exception&) {
      before = nullptr;
    }
    // The one-value-a-line layout is recognised by dumping the parsed text with an indent of 2: it
    // is reused only if that gives back the very same text, final newline included. Empty or
    // unparsable text goes to dumpText.
    if (!before.is_null() && before.dump(2) + "\n" == asRead) return doc.dump(2) + "\n";
  }
  return dumpText(doc);
}

std::string templateFileOf(const SceneOrigins& origins, const SceneObject& object,
                           const std::string& sceneFile) {
  for (const SceneObject* at = &object; at; at = at->parent()) {
    const ObjectOrigin* origin = origins.find(*at);
    if (!origin) continue;
    // Layers run from the innermost outwards, so an object with layers in a base template, a
    // variant and the scene gives the base's file. The nearest ancestor with an origin decides
    // alone; the climb does not go on past it.
    for (const SourceLayer& l : origin->layers)
      if (l.file != sceneFile) return l.file;
    return "";
  }
  return "";
}

}  // namespace engine
