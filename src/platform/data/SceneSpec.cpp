/*
 * Expands parsed scene and template JSON into ObjectSpec trees, with templates, variants and
 * overrides already laid over each other. scene() and templateRoot() hand entries to object(),
 * which fills a new spec through patch() or goes to instance(); that one expands the template
 * first and then patches the instance entry over it, so the outer file wins. Many steps run
 * through noting(), which passes them to noteErrors with the shared ErrorList, so one load can
 * report several errors. Specs point into the JSON documents, the kept file names and the id
 * scopes, so all of these must outlive them.
 */
#include "platform/data/SceneSpec.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/data/JsonFile.h"
#include "platform/data/SceneFile.h"
#include "platform/data/SceneOrigins.h"

namespace engine::scenefile {

// Keys are compared whole, label included, so "BoxCollider" and "BoxCollider#feet" are two
// components. The pointer holds only until the list of components changes.
ComponentSpec* ObjectSpec::component(std::string_view key) {
  for (auto& c : components)
    if (c.key == key) return &c;
  return nullptr;
}

Component* IdTarget::component(std::string_view key) const {
  for (const auto& [k, c] : components)
    if (std::string_view(k) == key) return c;
  return nullptr;
}

std::string FieldSpec::path() const {
  // Worked out on demand from the entry path, which the fields of one component entry share.
  return jsonPath(*entry, name);
}

const FieldSpec* ComponentSpec::field(std::string_view name) const {
  for (const auto& f : fields)
    if (f.name == name) return &f;
  return nullptr;
}

namespace {

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += (s.empty() ? "" : "\n") + l;
  return s;
}

/// Reads a transform vector and holds each coordinate within `radius`.
Vec3 readBoundedVec3(const Json& j, const std::string& path, double radius) {
  Vec3 v = readVec3(j, path);
  const std::vector<Limit> limits{atLeast(-radius), atMost(radius)};
  const float parts[3] = {v.x, v.y, v.z};
  for (std::size_t i = 0; i < 3; ++i) {
    std::string message = checkNumber(parts[i], true, limits);
    // The index is added to the path, so a bad y is reported at element 1 of the vector and not at
    // the vector as a whole.
    if (!message.empty()) throw DataError(jsonPath(path, i), message);
  }
  return v;
}

// Used for the message only. patch() decides which keys are accepted, so a new key has to be added
// in both places.
const char* kObjectProperties =
    "id, name, tag, layer, active, transform, components, children, template, overrides";

std::string fieldList(const TypeInfo& type) {
  std::string names;
  for (const auto& f : type.fields) names += (names.empty() ? "" : ", ") + f.name;
  return names.empty() ? std::string("none") : names;
}

std::vector<std::string_view> splitPath(std::string_view path) {
  // The parts are views into the path, which must outlive them. "Arm/Hand" gives two parts, "Arm/"
  // gives "Arm" and an empty one, and an empty path gives one empty part.
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

ObjectSpec* findChild(ObjectSpec& root, std::string_view namePath) {
  ObjectSpec* at = &root;
  for (std::string_view part : splitPath(namePath)) {
    // The first child of the name wins. Names are compared as they stand now, so once an override
    // has renamed a child, later paths must use the new name.
    auto it = std::find_if(at->children.begin(), at->children.end(),
                           [&](const auto& c) { return c->name == part; });
    if (it == at->children.end()) return nullptr;
    at = *it;
  }
  return at;
}

std::string templateChain(const std::vector<std::string>& stack, const std::string& again) {
  std::string chain;
  // Starts at the first use of the repeated name: a stack of a, b, c and then b again gives "b ->
  // c -> b", without the a.
  auto from = std::find(stack.begin(), stack.end(), again);
  for (auto it = from; it != stack.end(); ++it) chain += *it + " -> ";
  return chain + again;
}

}  // namespace

void ErrorList::add(std::string error) {
  // An uncapped list silently ignores new errors once it holds twice kMaxErrors. A capped one
  // throws below on reaching kMaxErrors, with everything gathered so far in the message.
  if (!capped_ && errors_.size() >= 2 * kMaxErrors) return;
  // A fault inside a template comes up again for each instance, with the same file, path and text,
  // and is listed once.
  if (std::find(errors_.begin(), errors_.end(), error) != errors_.end()) return;
  errors_.push_back(std::move(error));
  if (capped_ && errors_.size() >= kMaxErrors) {
    std::vector<std::string> all = errors_;
    all.push_back("(stopped after " + std::to_string(kMaxErrors) + " errors)");
    throw ErrorsFull(joined(all));
  }
}

void ErrorList::append(const ErrorList& later) {
  // Goes through add(), so duplicates fall out and a capped list can throw part way.
  for (const std::string& error : later.errors_) add(error);
}

void ErrorList::throwIfAny() const {
  if (!errors_.empty()) throw SceneError(joined(errors_));
}

Expander::Expander(const SceneFile& files, const ProjectSettings& settings, ErrorList& errors)
    : files_(files), settings_(settings), errors_(errors) {}

template <class F>
void Expander::noting(const std::string& file, F&& step) {
  noteErrors(errors_, file, std::forward<F>(step));
}

void Expander::fail(const std::string& file, const std::string& path,
                    const std::string& message) const {
  // Always throws, so the code after a failed check can rely on the condition that was checked.
  throw SceneError(dataErrorText(file, path, message));
}

const std::string& Expander::keepFileName(const std::string& file) {
  // Specs and layers store the address of the returned string. The same name therefore gives the
  // same element, and fileNames_ must not move its elements when it grows.
  for (const auto& f : fileNames_)
    if (f == file) return f;
  return fileNames_.emplace_back(file);
}

template <class T>
T* Expander::make(SpecArena& arena) {
  // Built in memory taken from the arena, which is also passed to the constructor, so the pointer
  // must not be deleted.
  return new (arena.allocate(sizeof(T), alignof(T))) T(arena);
}

Scope& Expander::newScope() {
  return *make<Scope>(arena_);
}

std::vector<ObjectSpec*> Expander::scene(const Json& doc, const std::string& f,
                                         const RootDone& rootDone) {
  const std::string& file = keepFileName(f);
  if (!doc.is_object())
    fail(file, "", "expected an object with \"objects\", found " + describeJson(doc));
  for (const auto& [key, v] : doc.items()) {
    // Thrown outside noting(), like the other checks of the top level, so a malformed document
    // stops here before any object is expanded.
    if (key != "objects")
      fail(file, jsonPath("", key), "unknown key (a scene file holds \"objects\")");
  }
  auto it = doc.find("objects");
  if (it == doc.end()) fail(file, "", "expected \"objects\", an array of objects");
  if (!it->is_array())
    fail(file, "/objects", "expected an array of objects, found " + describeJson(*it));
  Scope& scope = newScope();
  std::vector<ObjectSpec*> roots;
  for (std::size_t i = 0; i < it->size(); ++i) {
    ObjectSpec* root = nullptr;
    noting(file, [&] { root = object((*it)[i], file, jsonPath("/objects", i), scope, 1); });
    // Each root is a step of its own, and root is still null here when its expansion failed.
    if (root) roots.push_back(root);
    // Called for a failed root too, with null, so i is the position in "objects" and can run ahead
    // of the size of roots.
    if (rootDone) rootDone(i, root);
  }
  return roots;
}

ObjectSpec* Expander::templateRoot(std::string_view name) {
  const std::string* file = nullptr;
  std::string n(name);
  // No file is known yet, so a missing template is reported under this descriptive name. Once the
  // call returns, file points at the kept name of the template's own file.
  const Json& doc = templateDoc(n, "template \"" + n + "\"", "", file);
  templateStack_.push_back(n);
  ObjectSpec* root = object(doc, *file, "", newScope(), 1);
  templateStack_.pop_back();
  return root;
}

const Json& Expander::templateDoc(const std::string& name, const std::string& file,
                                  const std::string& path, const std::string*& templateFile) {
  auto it = templates_.find(name);
  if (it == templates_.end()) {
    std::string found = files_.templateFile(name);
    // Nothing is stored for a template that is missing or does not load, so the next instance of
    // it searches again.
    if (found.empty()) fail(file, path, "no template named \"" + name + "\"");
    // Held by pointer so that the document keeps its address when the map changes; field specs
    // point at values inside it.
    auto doc = std::make_unique<Json>();
    std::string error;
    if (!loadJsonFile(found, *doc, error)) throw SceneError(error);
    // The dump of the parsed document is noted, not the bytes of the file, so a later sameAsNoted
    // needs dumped text as well.
    if (SceneOrigins* origins = files_.origins()) origins->noteFile(found, doc->dump());
    // The file is kept with the document read from it: the folders are not searched again for
    // each instance.
    it = templates_.emplace(name, TemplateDoc{std::move(doc), &keepFileName(found)}).first;
  }
  templateFile = it->second.file;
  return *it->second.doc;
}

ObjectSpec* Expander::object(const Json& j, const std::string& file, const std::string& path,
                             Scope& scope, int depth) {
  if (depth > kMaxObjectDepth)
    fail(file, path,
         "objects nested deeper than " + std::to_string(kMaxObjectDepth) +
             " levels (children and template instances)");
  if (!j.is_object()) fail(file, path, "expected an object, found " + describeJson(j));
  if (j.contains("template")) return instance(j, file, path, scope, depth);
  // An instance is not counted on its own: instance() comes back to object() for the template's
  // root, and the plain object reached at the end of that chain counts once.
  if (++objectCount_ > kMaxObjects)
    fail(file, path, "more than " + std::to_string(kMaxObjects) + " objects");
  ObjectSpec* desc = make<ObjectSpec>(rootArena_);
  // The object's own entry has to be the first layer, as instance() appends its layers after it,
  // innermost first.
  desc->layers.push_back({&file, SpecString(path, &rootArena_), false});
  patch(*desc, j, file, path, scope, PatchKind::Object, depth);
  return desc;
}

ObjectSpec* Expander::instance(const Json& j, const std::string& file, const std::string& path,
                               Scope& scope, int depth) {
  // Indexing a const Json requires the key to exist; object() has checked that it does.
  const Json& t = j["template"];
  std::string tpath = jsonPath(path, "template");
  if (!t.is_string() || !isPlainName(t.get_ref<const std::string&>()))
    fail(file, tpath,
         "expected a template name (letters, digits, '_' or '-'), found " + describeJson(t));
  const std::string& name = t.get_ref<const std::string&>();
  // Checked before the template is expanded, since one that contains itself would otherwise
  // recurse until the depth limit stopped it.
  if (std::find(templateStack_.begin(), templateStack_.end(), name) != templateStack_.end())
    fail(file, tpath, "template cycle: " + templateChain(templateStack_, name));

  const std::string* templateFile = nullptr;
  const Json& doc = templateDoc(name, file, tpath, templateFile);
  // Each instance gets a scope of its own, so two instances of one template in the same file do
  // not clash over the ids inside it.
  Scope& local = newScope();
  templateStack_.push_back(name);
  ObjectSpec* root = object(doc, *templateFile, "", local, depth + 1);
  templateStack_.pop_back();

  // Both steps must follow the expansion: the layer belongs after the template's own, and the
  // patch has to overwrite values the template set.
  root->layers.push_back({&file, SpecString(path, &rootArena_), true});
  patch(*root, j, file, path, scope, PatchKind::Instance, depth);
  if (path.empty()) {
    // The root of a template file is a variant of another template: it sees the base's ids as
    // its own.
    for (const auto& [localId, target] : local.ids) addId(scope, localId, *target, file, "");
  }
  if (auto id = j.find("id"); id != j.end() && id->is_string()) {
    // The template's own ids become "<instance id>.<id>" for the file that instances it.
    const std::string& prefix = id->get_ref<const std::string&>();
    // With "lamp" as the instance's id, the template's "bulb" becomes "lamp.bulb" here. Ids the
    // template got from its own instances are in local too and gain one more part, as in
    // "hall.lamp.bulb".
    for (const auto& [localId, target] : local.ids)
      addId(scope, prefix + "." + std::string(localId), *target, file, jsonPath(path, "id"));
  }
  return root;
}

void Expander::addId(Scope& scope, std::string_view id, IdTarget& target, const std::string& file,
                     const std::string& path) {
  // emplace leaves an existing id alone and reports it, so the first holder of an id keeps it.
  if (!scope.ids.emplace(id, &target).second)
    fail(file, path, "duplicate id \"" + std::string(id) + "\"");
}

// The loops below name their bindings in the lambdas' captures: clang before 16 cannot capture a
// structured binding otherwise.
void Expander::patch(ObjectSpec& desc, const Json& j, const std::string& file,
                     const std::string& path, Scope& scope, PatchKind kind, int depth) {
  if (!j.is_object()) fail(file, path, "expected an object, found " + describeJson(j));
  for (const auto& [key, v] : j.items()) {
    std::string p = jsonPath(path, key);
    // Each key is a step of its own, so a bad value does not keep the other keys of the entry from
    // being checked.
    noting(file, [&, &key = key, &v = v] {
      if (key == "id") {
        if (!v.is_string() || !isPlainName(v.get_ref<const std::string&>()))
          fail(file, p, "expected an id (letters, digits, '_' or '-'), found " + describeJson(v));
        // An object has one target however many ids lead to it: a template's root can have its own
        // id and then another from the instance entry patched over it.
        if (desc.target == nullptr) desc.target = make<IdTarget>(arena_);
        addId(scope, v.get_ref<const std::string&>(), *desc.target, file, p);
      } else if (key == "template") {
        // An instance entry still carries this key here, but instance() has already dealt with it,
        // so there is nothing to do.
        if (kind == PatchKind::Override)
          fail(file, p, "an override cannot change an object's template");
      } else if (key == "name") {
        desc.name = readString(v, p);
      } else if (key == "tag") {
        desc.tag = readString(v, p);
      } else if (key == "layer") {
        desc.layer = readLayer(v, p, settings_);
      } else if (key == "active") {
        desc.active = readBool(v, p);
      } else if (key == "transform") {
        patchTransform(desc, v, file, p);
      } else if (key == "components") {
        patchComponents(desc, v, file, p, scope);
      } else if (key == "children") {
        if (!v.is_array()) fail(file, p, "expected an array of objects, found " + describeJson(v));
        for (std::size_t i = 0; i < v.size(); ++i) {
          noting(file, [&] {
            // Children of an instance entry are added after the template's own, and a child that
            // fails is not added.
            desc.children.push_back(object(v[i], file, jsonPath(p, i), scope, depth + 1));
          });
        }
      } else if (key == "overrides") {
        if (kind != PatchKind::Instance)
          fail(file, p, "overrides apply to template instances only (objects with \"template\")");
        // Finds only children present by now: the template's, and those of a "children" key that
        // came earlier in this loop.
        applyOverrides(desc, v, file, p, scope, depth);
      } else {
        fail(file, p, std::string("unknown property (expected ") + kObjectProperties + ")");
      }
    });
  }
}

void Expander::patchTransform(ObjectSpec& desc, const Json& j, const std::string& file,
                              const std::string& path) {
  if (!j.is_object()) throw DataError(path, "expected an object, found " + describeJson(j));
  for (const auto& [key, v] : j.items()) {
    std::string p = jsonPath(path, key);
    noting(file, [&, &key = key, &v = v] {
      if (key == "position") {
        // Assigned only after the whole vector has been read and checked, so a bad coordinate
        // leaves the earlier value in place.
        desc.position = readBoundedVec3(v, p, kMaxCoordinate);
      } else if (key == "rotation") {
        float r = readFloat(v, p);
        std::string message = checkNumber(r, true, {atLeast(-kMaxRotation), atMost(kMaxRotation)});
        if (!message.empty()) throw DataError(p, message);
        desc.rotation = r;
      } else if (key == "scale") {
        desc.scale = readBoundedVec3(v, p, kMaxScale);
        // The place is kept with the value. When an instance replaces the template's scale, the
        // file and path change with it and name the entry that set the scale in force.
        desc.scaleFile = &keepFileName(file);
        desc.scalePath = p;
      } else {
        throw DataError(p, "unknown property (expected position, rotation, scale)");
      }
    });
  }
}

void Expander::patchComponents(ObjectSpec& desc, const Json& j, const std::string& file,
                               const std::string& path, Scope& scope) {
  if (!j.is_object())
    throw DataError(path, "expected an object of components by type, found " + describeJson(j));
  for (const auto& [key, v] : j.items())
    noting(file, [&, &key = key, &v = v] {
      patchComponent(desc, key, v, file, jsonPath(path, key), scope);
    });
}

void Expander::patchComponent(ObjectSpec& desc, const std::string& key, const Json& j,
                              const std::string& file, const std::string& path, Scope& scope) {
  // "BoxCollider#feet" gives the type BoxCollider and the label feet. Without a '#' the position
  // is npos and substr takes the whole key as the type.
  std::size_t hash = key.find('#');
  std::string typeName = key.substr(0, hash);
  if (hash != std::string::npos && !isPlainName(std::string_view(key).substr(hash + 1)))
    throw DataError(path, "expected a label after '#' (letters, digits, '_' or '-')");
  const TypeInfo* type = TypeRegistry::instance().find(typeName);
  if (!type) throw DataError(path, "unknown component type \"" + typeName + "\"");
  if (!type->create) throw DataError(path, "component type " + typeName + " cannot be added");

  // Null removes a component that an inner layer gave the object. One that is not there is an
  // error, so a misspelt label does not pass unnoticed.
  if (j.is_null()) {
    auto it = std::find_if(desc.components.begin(), desc.components.end(),
                           [&](const ComponentSpec& c) { return std::string_view(c.key) == key; });
    if (it == desc.components.end()) throw DataError(path, "no component " + key + " to remove");
    desc.components.erase(it);
    return;
  }
  if (!j.is_object())
    throw DataError(path,
                    "expected an object of field values (or null to remove the component), found " +
                        describeJson(j));
  const std::string& keptFile = keepFileName(file);
  // A component the template already has is patched, not replaced: fields this entry does not name
  // keep their values. The pointer stays good through the loop below, which adds no components.
  ComponentSpec* c = desc.component(key);
  if (!c) c = &desc.components.emplace_back(rootArena_, key, type, &keptFile, path);
  // The entry's path, once for all its fields: each field's own path is worked out when needed.
  const SpecString* entry = nullptr;
  for (const auto& [name, v] : j.items()) {
    noting(file, [&, &name = name, &v = v] {
      if (name == "enabled") {
        c->enabled = readBool(v, jsonPath(path, name));
        return;
      }
      if (!type->field(name))
        throw DataError(jsonPath(path, name),
                        "unknown field of " + typeName + " (its fields: " + fieldList(*type) + ")");
      // Made at the first field that needs it and shared by the rest, so an entry holding only
      // "enabled" allocates nothing.
      if (entry == nullptr)
        entry = new (rootArena_.allocate(sizeof(SpecString), alignof(SpecString)))
            SpecString(path, &rootArena_);
      // The scope goes with the value: a field set in a template keeps that template's ids, while
      // one set by an instance entry takes the scope of the file holding that entry. The value
      // itself is only pointed at and stays in its document.
      FieldSpec f{SpecString(name, &rootArena_), &v, &keptFile, entry, &scope};
      if (v.is_null())
        f.none = FieldSpec::None::Null;
      else if (v.is_string() && v.get_ref<const std::string&>().empty())
        f.none = FieldSpec::None::Empty;
      // The last writer wins. The new spec takes over the old one's position together with its
      // file, path and scope, so a name occurs at most once in the list.
      auto it = std::find_if(c->fields.begin(), c->fields.end(),
                             [&f](const FieldSpec& g) { return g.name == f.name; });
      if (it != c->fields.end())
        *it = std::move(f);
      else
        c->fields.push_back(std::move(f));
    });
  }
}

void Expander::applyOverrides(ObjectSpec& root, const Json& j, const std::string& file,
                              const std::string& path, Scope& scope, int depth) {
  if (!j.is_object())
    throw DataError(path, "expected an object of child name paths, found " + describeJson(j));
  for (const auto& [namePath, v] : j.items()) {
    std::string p = jsonPath(path, namePath);
    noting(file, [&, &namePath = namePath, &v = v] {
      // An empty path is ruled out first, because splitPath would turn it into one empty part and
      // findChild could then match a child without a name.
      ObjectSpec* target = namePath.empty() ? nullptr : findChild(root, namePath);
      if (!target) throw DataError(p, "no child \"" + namePath + "\" in the template");
      // Uses the scope of the instancing file, so ids given in an override belong to that file and
      // not to the template. The Override kind makes patch() refuse "template" and nested
      // "overrides".
      patch(*target, v, file, p, scope, PatchKind::Override, depth);
    });
  }
}

}  // namespace engine::scenefile
