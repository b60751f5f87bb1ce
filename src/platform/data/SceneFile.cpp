#include "platform/data/SceneFile.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <set>
#include <typeindex>

#include "platform/core/SceneObject.h"
#include "platform/data/AnimatorControllerFile.h"
#include "platform/data/JsonFile.h"
#include "platform/data/MaterialFile.h"
#include "platform/data/SceneOrigins.h"
#include "platform/data/SceneSpec.h"

namespace engine {

using namespace scenefile;

namespace {

std::string refTargetName(const ValueType& type) {
  if (type.refTarget)
    if (const TypeInfo* t = TypeRegistry::instance().find(std::type_index(*type.refTarget)))
      return t->name;
  return std::string(type.name);
}

/// What a reference of this type names, for messages.
std::string referenceKind(const ValueType& type) {
  switch (type.kind) {
    case ValueKind::ObjectRef:
      return "an object";
    case ValueKind::ComponentRef:
      return "a " + refTargetName(type);
    case ValueKind::TemplateRef:
      return "a template";
    case ValueKind::Asset:
      return "an asset";
    default:
      return "a value";
  }
}

/// How a value that names nothing was written, for messages.
std::string describeNone(FieldSpec::None none) {
  return describeJson(none == FieldSpec::None::Null ? Json(nullptr) : Json(""));
}

/// Builds scene objects from expanded descriptions, then resolves the references between them
/// and checks what needs the whole scene (required references, rules over several fields, the
/// scale of objects that carry colliders). Faults go to the error list; the load goes on, so that
/// one load reports them all.
class Builder {
 public:
  Builder(const SceneFile& files, Scene& scene, ErrorList& errors)
      : files_(files), scene_(scene), errors_(&errors) {}

  /// Where the faults found from now on go.
  void reportTo(ErrorList& errors) { errors_ = &errors; }

  /// Builds `desc` and its subtree. Nothing the checks after the build look at points into
  /// the descriptions: a load may drop them once a root is built.
  SceneObject& object(ObjectSpec& desc, SceneObject* parent) {
    SceneObject& o = scene_.createObject(std::string(desc.name), parent);
    desc.built = &o;
    o.setTag(std::string(desc.tag));
    o.setLayer(desc.layer);
    o.setLocalPosition(desc.position);
    o.setLocalRotation(desc.rotation);
    o.setLocalScale(desc.scale);
    for (ComponentSpec& c : desc.components) component(c, o);
    if (desc.target != nullptr) {
      desc.target->built = &o;
      for (const ComponentSpec& c : desc.components)
        desc.target->components.emplace_back(c.key, c.built);
    }
    for (ObjectSpec* child : desc.children) object(*child, &o);
    if (!desc.active) o.setActive(false);
    // The scales need no other object: checked now, listed after every other check's errors.
    if (parent == nullptr) checkScales(desc);
    return o;
  }

  /// Once every object exists. References are resolved only when the expansion was whole: ids
  /// in a part that failed would only add errors that follow from the first.
  void finish(bool resolveReferences) {
    if (resolveReferences) {
      for (const PendingRef& r : refs_) noteErrors(*errors_, *r.file, [&] { resolve(r); });
    }
    for (const ComponentSpec* c : components_) {
      checkRequired(*c);
      checkRules(*c);
    }
    errors_->append(scaleErrors_);
  }

 private:
  struct PendingRef {
    const ValueType* type;
    void* dst;
    std::string text;
    const std::string* file;
    Scope* scope;
    std::string path;
  };

  /// Whether the checks after the build look at components of this type.
  static bool checkedLater(const TypeInfo& type) {
    if (!type.rules.empty()) return true;
    return std::any_of(type.fields.begin(), type.fields.end(),
                       [](const FieldInfo& info) { return info.required && info.type->isEmpty; });
  }

  /// A copy of a component's description for the checks after the build, which outlives the
  /// descriptions of its root. Its values are not kept: the checks see only whether a value
  /// names nothing.
  ComponentSpec* keepForChecks(const ComponentSpec& desc) {
    auto* copy = new (checks_.allocate(sizeof(ComponentSpec), alignof(ComponentSpec)))
        ComponentSpec(checks_, desc.key, desc.type, desc.file, desc.path);
    copy->enabled = desc.enabled;
    copy->built = desc.built;
    const SpecString* from = nullptr;
    const SpecString* to = nullptr;
    for (const FieldSpec& f : desc.fields) {
      if (f.entry != from) {
        from = f.entry;
        to = new (checks_.allocate(sizeof(SpecString), alignof(SpecString)))
            SpecString(*f.entry, &checks_);
      }
      copy->fields.push_back({SpecString(f.name, &checks_), nullptr, f.file, to, f.scope, f.none});
    }
    return copy;
  }

  void component(ComponentSpec& desc, SceneObject& o) {
    Component* c = o.addComponent(desc.type->name);
    if (!c) throw SceneError("component type " + desc.type->name + " could not be created");
    desc.built = c;
    if (checkedLater(*desc.type)) components_.push_back(keepForChecks(desc));
    if (!desc.enabled) c->setEnabled(false);
    for (const FieldSpec& f : desc.fields) {
      noteErrors(*errors_, *f.file, [&] { write(*desc.type->field(f.name), f, *c); });
    }
    o.markForSync();
  }

  /// Writes one field the way code does: read into a value of its own, checked against the
  /// field's rules, then handed to its setter (or written directly when it has none). A value
  /// that breaks a rule never reaches the component. References are read in place and resolved
  /// once every object exists.
  void write(const FieldInfo& info, const FieldSpec& f, Component& c) {
    ValueReadContext ctx;
    ctx.settings = &scene_.settings();
    ctx.deferReference = [this, &f](const ValueType& type, void* dst, const std::string& text,
                                    const std::string& path) {
      refs_.push_back({&type, dst, text, f.file, f.scope, path});
    };
    ctx.templateExists = [this](const std::string& name) { return templateExists(name); };
    ctx.assetExists = [this](AssetKind kind, const std::string& name, std::string& why) {
      if (kind == AssetKind::Material) return loadMaterial(name);
      return kind != AssetKind::AnimatorController || loadController(name, why);
    };
    const std::string path = f.path();
    if (holdsReferences(*info.type)) {
      readValue(*info.type, *f.value, info.ptr(c), path, ctx);
      return;
    }
    ValueBox value(*info.type);
    readValue(*info.type, *f.value, value.get(), path, ctx);
    FieldProblem problem;
    if (!checkFieldValue(info, value.get(), problem))
      throw DataError(path + problem.at, problem.message);
    if (info.set)
      info.set(c, value.get());
    else
      info.type->copy(info.ptr(c), value.get());
  }

  void checkRequired(const ComponentSpec& desc) {
    for (const FieldInfo& info : desc.type->fields) {
      if (!info.required || !info.type->isEmpty || !info.type->isEmpty(info.ptr(*desc.built)))
        continue;
      const FieldSpec* f = desc.field(info.name);
      // A reference written but not found has its error already.
      if (f != nullptr && f->none == FieldSpec::None::No) continue;
      const std::string& file = f != nullptr ? *f->file : *desc.file;
      std::string path = f != nullptr ? f->path() : jsonPath(desc.path, info.name);
      errors_->add(dataErrorText(file, path,
                                 "expected " + referenceKind(*info.type) +
                                     " (the component needs one), found " +
                                     (f != nullptr ? describeNone(f->none) : "nothing")));
    }
  }

  void checkRules(const ComponentSpec& desc) {
    for (const ComponentRule& rule : desc.type->rules) {
      std::string message = rule.check(*desc.built);
      if (message.empty()) continue;
      const FieldSpec* f = desc.field(rule.field);
      const std::string& file = f != nullptr ? *f->file : *desc.file;
      std::string path = f != nullptr ? f->path() : jsonPath(desc.path, rule.field);
      errors_->add(dataErrorText(file, path, message));
    }
  }

  /// Whether the object or one below it carries a collider; an object that does needs a scale
  /// other than 0 on x and y (a collider squashed flat has no area, and no mass to give).
  bool checkScales(const ObjectSpec& desc) {
    bool colliders = false;
    for (const ObjectSpec* child : desc.children) colliders = checkScales(*child) || colliders;
    static const TypeInfo* collider = TypeRegistry::instance().find("Collider");
    for (const ComponentSpec& c : desc.components) {
      if (collider != nullptr && collider->isInstance && c.built != nullptr &&
          collider->isInstance(*c.built))
        colliders = true;
    }
    if (!colliders || desc.scalePath.empty()) return colliders;
    const float parts[2] = {desc.scale.x, desc.scale.y};
    for (std::size_t i = 0; i < 2; ++i) {
      if (parts[i] != 0.0f) continue;
      scaleErrors_.add(
          dataErrorText(*desc.scaleFile, jsonPath(desc.scalePath, i),
                        "expected a scale other than 0 (a collider hangs on this object), "
                        "found 0"));
    }
    return colliders;
  }

  /// Whether a template of that name has a file, the folders searched once a load for each name
  /// found.
  bool templateExists(const std::string& name) {
    if (templatesFound_.count(name)) return true;
    if (files_.templateFile(name).empty()) return false;
    templatesFound_.insert(name);
    return true;
  }

  /// Reads a controller the scene names into the shared library, once a load.
  bool loadController(const std::string& name, std::string& why) {
    if (controllers_.count(name)) return true;
    std::string file = files_.animatorFile(name);
    if (file.empty()) {
      why = "no animation controller named \"" + name + "\"";
      return false;
    }
    AnimatorController controller;
    std::string error;
    if (!loadAnimatorController(file, name, controller, error)) throw SceneError(error);
    AnimatorLibrary::global().add(std::move(controller));
    controllers_.insert(name);
    return true;
  }

  /// Reads a material the scene names, when it has a file, into the shared library, once a load.
  bool loadMaterial(const std::string& name) {
    if (!materials_.insert(name).second) return true;
    std::string file = files_.materialFile(name);
    if (file.empty()) return true;  // a plain material of that name
    Material material;
    std::string error;
    if (!loadMaterialFile(file, name, material, error)) throw SceneError(error);
    MaterialLibrary::global().add(std::move(material));
    return true;
  }

  [[noreturn]] void fail(const PendingRef& r, const std::string& message) const {
    throw SceneError(dataErrorText(*r.file, r.path, message));
  }

  const IdTarget& target(const PendingRef& r, const std::string& id) const {
    auto it = r.scope->ids.find(id);
    if (it == r.scope->ids.end()) fail(r, "no object with id \"" + id + "\"");
    return *it->second;
  }

  void resolve(const PendingRef& r) {
    const ValueType& type = *r.type;
    std::size_t slash = r.text.find('/');
    if (type.kind == ValueKind::ObjectRef) {
      if (slash != std::string::npos)
        fail(r, "expected an object id, found \"" + r.text + "\" (a component reference)");
      type.setObject(r.dst, target(r, r.text).built);
      return;
    }
    std::string id = r.text.substr(0, slash);
    const IdTarget& desc = target(r, id);
    std::string wanted = refTargetName(type);
    if (slash == std::string::npos) {
      Component* c = type.findOn(*desc.built);
      if (!c) fail(r, "object \"" + id + "\" has no " + wanted);
      type.setComponent(r.dst, c);
      return;
    }
    std::string key = r.text.substr(slash + 1);
    Component* c = nullptr;
    if (Component* keyed = desc.component(key)) {
      c = keyed;
    } else if (const TypeInfo* base = TypeRegistry::instance().find(key);
               base && base->isInstance) {
      // A base type ("id/Collider") picks the first component of that kind.
      for (const auto& owned : desc.built->components())
        if (base->isInstance(*owned)) {
          c = owned.get();
          break;
        }
    }
    if (!c) fail(r, "object \"" + id + "\" has no component " + key);
    if (!type.setComponent(r.dst, c))
      fail(r, "\"" + r.text + "\" is a " + std::string(c->typeName()) + ", expected a " + wanted);
  }

  const SceneFile& files_;
  Scene& scene_;
  ErrorList* errors_;
  std::vector<PendingRef> refs_;
  SpecArena checks_;
  std::vector<ComponentSpec*> components_;
  ErrorList scaleErrors_{false};
  std::set<std::string> controllers_;
  std::set<std::string> materials_;
  std::set<std::string> templatesFound_;
};

/// Hands the places each built object was written in to `origins`.
void recordOrigins(const ObjectSpec& desc, SceneOrigins& origins) {
  if (desc.built) {
    ObjectOrigin origin;
    for (const auto& l : desc.layers)
      origin.layers.push_back({*l.file, std::string(l.path), l.instance});
    for (const ComponentSpec& c : desc.components)
      if (c.built) origin.componentKeys.emplace_back(Ref<Component>(c.built), std::string(c.key));
    origins.record(*desc.built, std::move(origin));
  }
  for (const ObjectSpec* child : desc.children) recordOrigins(*child, origins);
}

std::string folderList(const std::vector<std::string>& folders) {
  std::string s;
  for (const auto& f : folders) s += (s.empty() ? "" : ", ") + f;
  return s.empty() ? std::string("(no folders)") : s;
}

}  // namespace

SceneFile::SceneFile(std::vector<std::string> folders) : folders_(std::move(folders)) {}

void SceneFile::setSceneText(std::string name, std::string text) {
  for (auto& entry : texts_)
    if (entry.first == name) {
      entry.second = std::move(text);
      return;
    }
  texts_.emplace_back(std::move(name), std::move(text));
}

void SceneFile::addFolderFirst(std::string folder) {
  folders_.insert(folders_.begin(), std::move(folder));
}

std::string SceneFile::findFile(std::string_view sub, std::string_view name) const {
  if (!isPlainName(name)) return {};
  for (const auto& folder : folders_) {
    std::string path = folder + "/" + std::string(sub) + std::string(name) + ".json";
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) return path;
  }
  return {};
}

std::string SceneFile::sceneFile(std::string_view name) const {
  return name == "project" ? std::string() : findFile("", name);
}
std::string SceneFile::templateFile(std::string_view name) const {
  return findFile("templates/", name);
}
std::string SceneFile::animatorFile(std::string_view name) const {
  return findFile("animators/", name);
}
std::string SceneFile::materialFile(std::string_view name) const {
  return findFile("materials/", name);
}

std::vector<std::string> SceneFile::listNames(std::string_view sub) const {
  std::vector<std::string> names;
  for (const auto& folder : folders_) {
    std::error_code ec;
    for (const auto& entry :
         std::filesystem::directory_iterator(folder + "/" + std::string(sub), ec)) {
      const auto& p = entry.path();
      if (p.extension() != ".json" || !entry.is_regular_file(ec)) continue;
      std::string stem = p.stem().string();
      if (isPlainName(stem)) names.push_back(stem);
    }
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::vector<std::string> SceneFile::sceneNames() const {
  auto names = listNames("");
  std::erase(names, "project");
  return names;
}
std::vector<std::string> SceneFile::templateNames() const {
  return listNames("templates");
}
std::vector<std::string> SceneFile::animatorNames() const {
  return listNames("animators");
}

bool SceneFile::buildScene(std::string_view name, Scene& scene, std::string& error) {
  if (!isPlainName(name)) {
    error = "scene name \"" + std::string(name) +
            "\" is not a plain name (letters, digits, '_' or '-')";
    return false;
  }
  for (const auto& [textName, text] : texts_)
    if (textName == name) return buildSceneText(text, textName + ".json", scene, error);
  std::string file = sceneFile(name);
  if (file.empty()) {
    error = "no scene \"" + std::string(name) + "\": no file " + std::string(name) + ".json in " +
            folderList(folders_);
    return false;
  }
  Json doc;
  if (!loadJsonFile(file, doc, error)) return false;
  return buildDocument(doc, &doc, file, scene, error);
}

bool SceneFile::buildSceneText(std::string_view text, const std::string& file, Scene& scene,
                               std::string& error) {
  Json doc;
  if (!parseJsonText(text, file, doc, error)) return false;
  return buildDocument(doc, &doc, file, scene, error);
}

bool SceneFile::buildSceneJson(const Json& doc, const std::string& file, Scene& scene,
                               std::string& error) {
  return buildDocument(doc, nullptr, file, scene, error);
}

// Each root entry is built as soon as it is expanded, and its JSON released right after when the
// document is the load's own: the load's working set is the document and one entry's
// descriptions, not the document and the whole level's descriptions beside it, and what an
// entry frees is reused by the next. The outcome is the same as expanding everything first: the
// faults the build finds are held back and listed after every fault of the expansion, and a
// build that stops short stops the build only, the expansion still listing its faults first.
bool SceneFile::buildDocument(const Json& doc, Json* release, const std::string& file, Scene& scene,
                              std::string& error) {
  if (origins_) origins_->noteFile(file, doc.dump());
  try {
    ErrorList errors;
    ErrorList buildErrors(false);
    Expander expander(*this, scene.settings(), errors);
    Builder builder(*this, scene, buildErrors);
    std::exception_ptr buildStopped;
    auto build = [&](std::size_t index, ObjectSpec* root) {
      if (root != nullptr && !buildStopped) {
        try {
          builder.object(*root, nullptr);
        } catch (...) {
          buildStopped = std::current_exception();
        }
      }
      if (release != nullptr) (*release)["objects"][index] = nullptr;
      if (origins_ == nullptr) expander.dropRoot();  // the origins are read from them
    };
    std::vector<ObjectSpec*> roots = expander.scene(doc, file, build);
    const bool whole = errors.empty();
    // The build's errors count before a fault that stopped it, as when they were listed at once:
    // a list that fills up first is what the load reports.
    errors.append(buildErrors);
    if (buildStopped) std::rethrow_exception(buildStopped);
    builder.reportTo(errors);
    builder.finish(whole);
    errors.throwIfAny();
    if (origins_) {
      origins_->prune();
      for (const ObjectSpec* root : roots) recordOrigins(*root, *origins_);
    }
    return true;
  } catch (const SceneError& e) {
    error = e.what();
  } catch (const std::exception& e) {
    error = file + ": " + e.what();
  }
  return false;
}

SceneObject* SceneFile::buildTemplate(std::string_view name, Scene& scene, std::string& error) {
  std::string n(name);
  if (!isPlainName(name)) {
    error = "template name \"" + n + "\" is not a plain name (letters, digits, '_' or '-')";
    return nullptr;
  }
  if (templateFile(name).empty()) {
    error =
        "no template \"" + n + "\": no file templates/" + n + ".json in " + folderList(folders_);
    return nullptr;
  }
  try {
    ErrorList errors;
    Expander expander(*this, scene.settings(), errors);
    ObjectSpec* root = expander.templateRoot(name);
    const bool whole = errors.empty();
    Builder builder(*this, scene, errors);
    SceneObject& object = builder.object(*root, nullptr);
    builder.finish(whole);
    errors.throwIfAny();
    if (origins_) {
      origins_->prune();
      recordOrigins(*root, *origins_);
    }
    return &object;
  } catch (const SceneError& e) {
    error = e.what();
  } catch (const std::exception& e) {
    error = "template \"" + n + "\": " + e.what();
  }
  return nullptr;
}

}  // namespace engine
