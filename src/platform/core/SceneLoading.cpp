// Scene loads, templates and instantiation: everything that builds objects hidden, with their
// hooks held back, and shows them only once the build is complete.

#include <algorithm>
#include <unordered_map>

#include "platform/animation/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneInternals.h"
#include "platform/physics/Physics.h"

namespace engine {

namespace {

// Pairs each original of a copied subtree with its copy.
struct CopyMap {
  std::unordered_map<const SceneObject*, SceneObject*> objects;
  std::unordered_map<const Component*, Component*> components;
  std::vector<std::pair<const Component*, Component*>> order;  // components in copy order
};

// Points a reference (or every reference in an array) that targets the original subtree at
// the corresponding copy; references to anything outside stay as they are.
void remapRefs(const ValueType& type, void* value, const CopyMap& map) {
  switch (type.kind) {
    case ValueKind::ObjectRef:
      if (SceneObject* target = type.getObject(value)) {
        if (auto it = map.objects.find(target); it != map.objects.end())
          type.setObject(value, it->second);
      }
      break;
    case ValueKind::ComponentRef:
      if (Component* target = type.getComponent(value)) {
        if (auto it = map.components.find(target); it != map.components.end())
          type.setComponent(value, it->second);
      }
      break;
    case ValueKind::Array:
      for (std::size_t i = 0, n = type.arraySize(value); i < n; ++i)
        remapRefs(*type.element, type.arrayAt(value, i), map);
      break;
    default:
      break;
  }
}

// Sets the visual draws' seeds apart from the gameplay draws' seeds of the same scene and load.
constexpr std::uint64_t kVisualSalt = 0x56495355414C2D31ull;

}  // namespace

// ---- the draws of a run ----

void Scene::setRunSeed(std::uint64_t seed) {
  runSeed_ = seed;
  loadCounts_.clear();
  random_->setSeed(seed);
  visualRandom_->setSeed(Random::mix(seed ^ kVisualSalt));
}

std::uint64_t Scene::loadCount(std::string_view name) const {
  for (const auto& [scene, count] : loadCounts_)
    if (scene == name) return count;
  return 0;
}

void Scene::seedDrawsForLoad(std::string_view name) {
  auto it = std::find_if(loadCounts_.begin(), loadCounts_.end(),
                         [&](const auto& entry) { return entry.first == name; });
  if (it == loadCounts_.end()) it = loadCounts_.insert(loadCounts_.end(), {std::string(name), 0});
  const std::uint64_t seed = Random::sceneSeed(runSeed_, name, ++it->second);
  random_->setSeed(seed);
  visualRandom_->setSeed(Random::mix(seed ^ kVisualSalt));
}

// ---- scene loads ----

void Scene::loadScene(std::string_view name) {
  internals_->pendingLoad = std::string(name);
}

bool Scene::loadSceneNow(std::string_view name) {
  auto& rt = *internals_;
  std::vector<SceneObject*> built;
  std::vector<Component*> newHeld;
  std::string error;
  bool ok = false;
  if (!loader_) {
    error = "no scene loader is set";
  } else {
    ok = rt.buildHidden([&](std::string& err) { return loader_->buildScene(name, *this, err); },
                        built, newHeld, error);
    if (!ok && error.empty()) error = "the scene could not be built";
    if (ok) rt.preloadAssets(built);
  }
  if (!ok) {
    lastLoadError_ = error;
    log_->error("Cannot load scene '" + std::string(name) + "': " + error);
    return false;
  }

  std::vector<SceneObject*> oldRoots = rt.roots;
  for (SceneObject* r : oldRoots)
    if (r->isAlive() && !r->hidden_ && !r->dontDestroyOnLoad_) rt.destroyNow(*r);
  for (SceneObject* o : built) o->hidden_ = false;
  activeScene_ = std::string(name);
  lastLoadError_.clear();
  // After the old scene's teardown, before the new scene's first hook, the new scene starts
  // from nothing the old one left: its own seed of the draws, its physics steps on the same
  // frames after its load and timed from it (however much step time the old scene left over),
  // and a Box2D world without history. So a scene plays the same from its load whatever came
  // before it.
  seedDrawsForLoad(activeScene_);
  rt.accumulator = 0.0;
  rt.stepClockBase = time_.time;
  rt.stepClockSteps = rt.physicsSteps;
  physics_->renewWorldIfEmpty();

  // All creation hooks of the new scene, then its enables; its starts come with the next step.
  if (rt.holdDepth > 0) {
    rt.held.insert(rt.held.end(), newHeld.begin(), newHeld.end());
  } else {
    rt.held = std::move(newHeld);
    rt.releaseHeld();
  }
  if (onSceneLoaded) onSceneLoaded(activeScene_);
  return true;
}

bool SceneRuntime::buildHidden(const std::function<bool(std::string&)>& build,
                               std::vector<SceneObject*>& built, std::vector<Component*>& heldOut,
                               std::string& error) {
  std::vector<Component*> outerHeld;
  outerHeld.swap(held);
  const int outerDepth = holdDepth;
  std::vector<SceneObject*>* outerBuilding = building;
  holdDepth = 1;
  building = &built;

  bool ok = false;
  try {
    ok = build(error);
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "unknown exception";
  }

  building = outerBuilding;
  holdDepth = outerDepth;
  heldOut.swap(held);
  held.swap(outerHeld);
  if (!ok) {
    discard(built);
    heldOut.clear();
  }
  return ok;
}

// ---- instantiation ----

SceneObject& Scene::instantiate(const SceneObject& original, Vec3 position, float rotation,
                                SceneObject* parent) {
  auto& rt = *internals_;
  CopyMap map;

  // Objects first (hooks held), then field values, then the internal references.
  ++rt.holdDepth;
  std::function<SceneObject&(const SceneObject&, SceneObject*)> copyObject =
      [&](const SceneObject& src, SceneObject* under) -> SceneObject& {
    SceneObject& o = rt.newObject(src.name_, under);
    o.tag_ = src.tag_;
    o.layer_ = src.layer_;
    o.localPosition_ = src.localPosition_;
    o.localRotation_ = src.localRotation_;
    o.localScale_ = src.localScale_;
    o.markTransformChanged();  // written past the setters: forget what was derived before
    if (!src.activeSelf_) o.setActive(false);
    map.objects[&src] = &o;
    for (const auto& c : src.components_) {
      if (!c->isAlive()) continue;
      const TypeInfo& type = c->type();
      if (!type.create) {
        log_->error("Cannot copy " + type.name + " on '" + src.name_ +
                    "': the component type is not registered");
        continue;
      }
      std::unique_ptr<Component> fresh = type.create();
      fresh->enabled_ = c->enabled_;
      Component& copy = o.attach(std::move(fresh), type, c->hooks_);
      map.components[c.get()] = &copy;
      map.order.emplace_back(c.get(), &copy);
    }
    for (SceneObject* child : src.children_)
      if (child->isAlive()) copyObject(*child, &o);
    return o;
  };

  SceneObject* root = nullptr;
  try {
    root = &copyObject(original, nullptr);
    // Each field the way the loader writes it: through its setter when it has one, so that a
    // copy marks what it changes like any other write.
    for (auto [src, dst] : map.order) {
      for (const FieldInfo& f : src->type().fields) {
        void* to = f.ptr(*dst);
        if (f.set && !holdsReferences(*f.type)) {
          f.set(*dst, f.ptr(*src));
          continue;
        }
        f.type->copy(to, f.ptr(*src));
        remapRefs(*f.type, to, map);
      }
      dst->object().markForSync();
    }
    if (parent) root->setParent(parent, false);
    root->setPosition(position);
    root->setRotation(rotation);
  } catch (...) {
    if (--rt.holdDepth == 0) rt.releaseHeld();
    throw;
  }
  if (--rt.holdDepth == 0) rt.releaseHeld();
  return *root;
}

SceneObject* SceneRuntime::prototype(const TemplateRef& templ, std::string& error) {
  for (const auto& [name, proto] : prototypes)
    if (name == templ.name) return proto;
  SceneLoader* loader = scene.loader();
  if (templ.empty()) {
    error = "no template named";
    return nullptr;
  }
  if (!loader) {
    error = "no scene loader is set";
    return nullptr;
  }
  SceneObject* built = nullptr;
  std::vector<SceneObject*> objects;
  std::vector<Component*> protoHeld;  // a prototype's components never get hooks
  const bool ok = buildHidden(
      [&](std::string& err) {
        built = loader->buildTemplate(templ.name, scene, err);
        return built != nullptr;
      },
      objects, protoHeld, error);
  if (!ok) {
    if (error.empty()) error = "the template could not be built";
    return nullptr;
  }
  prototypes.emplace_back(templ.name, built);
  return built;
}

namespace {

/// Walks one described value for the assets and templates it names.
template <class Visit>
void visitNamed(const ValueType& type, void* value, Visit& visit) {
  switch (type.kind) {
    case ValueKind::TemplateRef:
    case ValueKind::Asset:
      visit(type, value);
      break;
    case ValueKind::Array:
      for (std::size_t i = 0, n = type.arraySize(value); i < n; ++i)
        visitNamed(*type.element, type.arrayAt(value, i), visit);
      break;
    default:
      break;
  }
}

}  // namespace

void SceneRuntime::preloadAssets(const std::vector<SceneObject*>& objects) {
  std::vector<SceneObject*> todo = objects;
  // Sounds and sprites go to the back ends.
  auto visitAsset = [&](const ValueType& type, void* value) {
    if (type.kind != ValueKind::Asset) return;
    if (type.assetKind == AssetKind::Sound) {
      scene.audio().preload(*static_cast<const SoundClip*>(value));
    } else if (type.assetKind == AssetKind::Sprite && scene.preloadSprite) {
      const auto& sprite = *static_cast<const SpriteAsset*>(value);
      if (!sprite.empty()) scene.preloadSprite(sprite);
    }
  };
  auto visit = [&](const ValueType& type, void* value) {
    if (type.kind == ValueKind::TemplateRef) {
      const auto& templ = *static_cast<const TemplateRef*>(value);
      const std::size_t known = prototypes.size();
      std::string error;  // a template that cannot be built says so when it is instantiated
      SceneObject* proto = prototype(templ, error);
      if (proto && prototypes.size() > known) collectSubtree(*proto, todo);
    } else if (type.assetKind == AssetKind::AnimatorController) {
      // What the controller's states name: the sounds of their behaviours, the sprites their
      // clips switch to.
      const auto& name = *static_cast<const AnimatorControllerAsset*>(value);
      if (name.empty()) return;
      const auto controller = AnimatorLibrary::global().find(name.name);
      if (!controller) return;
      for (const AnimatorState& state : controller->states) {
        for (const AttachedStateBehaviour& b : state.behaviours) {
          if (!b.type || !b.behaviour) continue;
          for (const StateBehaviourField& f : b.type->fields)
            visitNamed(*f.type, f.address(const_cast<StateBehaviour&>(*b.behaviour)), visitAsset);
        }
        if (!scene.preloadSprite) continue;
        for (const AnimationCurve& curve : state.curves) {
          if (curve.property != CurveProperty::Sprite) continue;
          for (const auto& key : curve.keys)
            if (!key.sprite.empty()) scene.preloadSprite(SpriteAsset{key.sprite});
        }
      }
    } else {
      visitAsset(type, value);
    }
  };
  for (std::size_t i = 0; i < todo.size(); ++i) {
    SceneObject* o = todo[i];
    for (std::size_t k = 0; k < o->components_.size(); ++k) {
      Component& c = *o->components_[k];
      if (c.destroyed_) continue;
      for (const FieldInfo& f : c.type().fields) visitNamed(*f.type, f.ptr(c), visit);
    }
  }
}

SceneObject* Scene::instantiate(const TemplateRef& templ, Vec3 position, float rotation,
                                SceneObject* parent) {
  std::string error;
  SceneObject* prototype = internals_->prototype(templ, error);
  if (!prototype) {
    log_->error("Cannot instantiate template '" + templ.name + "': " + error);
    return nullptr;
  }
  return &instantiate(*prototype, position, rotation, parent);
}

// ---- scenes built by code ----

void SceneLibrary::addScene(std::string name, Builder build) {
  std::erase_if(scenes_, [&](const auto& s) { return s.first == name; });
  scenes_.emplace_back(std::move(name), std::move(build));
}

void SceneLibrary::addTemplate(std::string name, TemplateBuilder build) {
  std::erase_if(templates_, [&](const auto& t) { return t.first == name; });
  templates_.emplace_back(std::move(name), std::move(build));
}

bool SceneLibrary::buildScene(std::string_view name, Scene& scene, std::string& error) {
  for (const auto& [n, build] : scenes_) {
    if (n != name) continue;
    build(scene);
    return true;
  }
  error = "no scene named '" + std::string(name) + "'";
  return false;
}

SceneObject* SceneLibrary::buildTemplate(std::string_view name, Scene& scene, std::string& error) {
  for (const auto& [n, build] : templates_) {
    if (n != name) continue;
    SceneObject& root = scene.createObject(std::string(name));
    build(root);
    return &root;
  }
  error = "no template named '" + std::string(name) + "'";
  return nullptr;
}

}  // namespace engine
