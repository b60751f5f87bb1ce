#include "platform/core/Scene.h"

#include <algorithm>
#include <cassert>

#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneInternals.h"
#include "platform/core/SequenceScheduler.h"
#include "platform/device/Device.h"
#include "platform/device/Store.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace engine {

namespace {

// Absorbs float rounding when the accumulated time is an exact number of steps.
constexpr double kStepTolerance = 1e-6;
// Absorbs float rounding in delayed destroys, as for timed waits.
constexpr double kDelayTolerance = 1e-5;

// Walks the visible objects depth first in hierarchy order; inactive subtrees are skipped unless
// includeInactive. `f` returns true to stop.
template <class F>
bool walk(SceneObject& o, bool includeInactive, F& f) {
  if (!o.isAlive() || (!includeInactive && !o.activeInHierarchy())) return false;
  if (f(o)) return true;
  for (std::size_t i = 0; i < o.children().size(); ++i)
    if (walk(*o.children()[i], includeInactive, f)) return true;
  return false;
}

}  // namespace

void collectSubtree(SceneObject& root, std::vector<SceneObject*>& out) {
  out.push_back(&root);
  for (SceneObject* c : root.children())
    if (c->isAlive()) collectSubtree(*c, out);
}

// ---- project settings ----

ProjectSettings::ProjectSettings() {
  layerNames[0] = "Default";
  layerNames[8] = "Ground";
  layerNames[9] = "Player";
  collisionMatrix.fill(0xFFFF);
}

int ProjectSettings::layer(std::string_view name) const {
  if (name.empty()) return -1;
  for (int i = 0; i < kLayers; ++i)
    if (layerNames[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}

bool ProjectSettings::layersCollide(int a, int b) const {
  if (a < 0 || a >= kLayers || b < 0 || b >= kLayers) return false;
  return (collisionMatrix[static_cast<std::size_t>(a)] >> b) & 1u;
}

void ProjectSettings::setLayersCollide(int a, int b, bool collide) {
  if (a < 0 || a >= kLayers || b < 0 || b >= kLayers) return;
  auto set = [&](int row, int bit) {
    auto& r = collisionMatrix[static_cast<std::size_t>(row)];
    r = collide ? static_cast<std::uint16_t>(r | (1u << bit))
                : static_cast<std::uint16_t>(r & ~(1u << bit));
  };
  set(a, b);
  set(b, a);
}

// ---- scene ----

Scene::Scene(ProjectSettings settings) : settings_(std::move(settings)) {
  time_.fixedDeltaTime = settings_.fixedStep;
  log_ = std::make_unique<Log>();
  random_ = std::make_unique<Random>();
  visualRandom_ = std::make_unique<Random>();
  setRunSeed(runSeed_);
  store_ = makeMemoryStore();
  audio_ = makeHeadlessAudio(*log_);
  device_ = std::make_unique<HeadlessDevice>(log_.get());
  input_ = std::make_unique<Input>();
  sequences_ = std::make_unique<SequenceScheduler>(*this);
  internals_ = std::make_unique<Internals>(*this);
  physics_ = std::make_unique<Physics>(*this);
}

Scene::~Scene() {
  // Every live object gets its onDisable / onDestroy while the services and the physics world
  // still exist; then the memory goes, prototypes included. The physics world goes whole.
  physics_->beginTeardown();
  std::vector<SceneObject*> roots = internals_->roots;
  for (SceneObject* r : roots)
    if (r->isAlive() && !r->hidden_) internals_->destroyNow(*r);
  sequences_->stopAll();
  internals_->objects.clear();
}

void Scene::setTimeScale(float scale) {
  time_.timeScale = scale > 0.0f ? scale : 0.0f;
}

void Scene::setStore(std::unique_ptr<Store> store) {
  store_ = std::move(store);
}
void Scene::setAudio(std::unique_ptr<Audio> audio) {
  audio_ = std::move(audio);
}
void Scene::setDevice(std::unique_ptr<Device> device) {
  device_ = std::move(device);
}
void Scene::setLoader(std::unique_ptr<SceneLoader> loader) {
  loader_ = std::move(loader);
}

Camera* Scene::mainCamera() const {
  // Gameplay asks for the main camera every frame: the tagged one found last time stands as long
  // as it is still the tagged, enabled camera of an active object.
  if (Camera* cached = internals_->taggedMainCamera.get();
      cached && cached->isActiveAndEnabled() && cached->object().compareTag("MainCamera") &&
      !cached->object().hidden_)
    return cached;
  // Cameras are few: the scene's list of them says at once whether a walk is needed. A scene
  // with no camera (headless tests, benchmarks) or with one answers without walking the scene.
  // Template prototypes and objects being built are no part of the scene, children included.
  auto withinHidden = [](const SceneObject& o) {
    for (const SceneObject* p = &o; p != nullptr; p = p->parent())
      if (p->hidden_) return true;
    return false;
  };
  Camera* only = nullptr;
  int candidates = 0;
  for (Component* c : componentsOfTypeImpl(typeid(Camera))) {
    auto* cam = static_cast<Camera*>(c);
    if (cam->isAlive() && cam->isActiveAndEnabled() && !withinHidden(cam->object())) {
      only = cam;
      ++candidates;
    }
  }
  if (candidates == 0) return nullptr;
  if (candidates == 1) {
    if (only->object().compareTag("MainCamera")) internals_->taggedMainCamera.reset(only);
    return only;
  }
  Camera* first = nullptr;
  Camera* tagged = nullptr;
  auto visit = [&](SceneObject& o) {
    for (const auto& c : o.components()) {
      auto* cam = dynamic_cast<Camera*>(c.get());
      if (!cam || !cam->isAlive() || !cam->enabled()) continue;
      if (o.compareTag("MainCamera")) {
        tagged = cam;
        return true;
      }
      if (!first) first = cam;
    }
    return false;
  };
  forEachRoot([&](SceneObject& r) { return walk(r, false, visit); });
  internals_->taggedMainCamera.reset(tagged);
  return tagged ? tagged : first;
}

void Scene::reportException(const Component* where, const char* what) {
  std::string line = "Exception";
  if (where) {
    line += " in ";
    line += where->typeName();
    line += " on '";
    line += where->object().name();
    line += "'";
  }
  line += ": ";
  line += what ? what : "unknown exception";
  log_->error(line);
}

// ---- objects ----

SceneObject& Scene::createObject(std::string name, SceneObject* parent) {
  return internals_->newObject(std::move(name), parent);
}

void Scene::build(const std::function<void()>& fill) {
  auto& rt = *internals_;
  ++rt.holdDepth;
  try {
    fill();
  } catch (...) {
    if (--rt.holdDepth == 0) rt.releaseHeld();
    throw;
  }
  if (--rt.holdDepth == 0) rt.releaseHeld();
}

void Scene::destroy(SceneObject& object) {
  internals_->destroyNow(object);
}

void Scene::destroy(SceneObject& object, float delay) {
  if (object.isDestroyed()) return;
  internals_->delayedDestroys.push_back(
      {Ref<SceneObject>(object), sequences_->now() + std::max(0.0f, delay)});
}

void Scene::dontDestroyOnLoad(SceneObject& object) {
  SceneObject* root = &object;
  while (root->parent_) root = root->parent_;
  root->dontDestroyOnLoad_ = true;
}

// ---- finding ----

template <class F>
void Scene::forEachRoot(F&& f) const {
  const auto& roots = internals_->roots;
  for (std::size_t i = 0; i < roots.size(); ++i) {
    SceneObject* r = roots[i];
    if (r->isAlive() && !r->destroyed_ && !r->hidden_ && f(*r)) return;
  }
}

std::vector<SceneObject*> Scene::roots() const {
  std::vector<SceneObject*> out;
  for (SceneObject* r : internals_->roots)
    if (r->isAlive() && !r->destroyed_ && !r->hidden_) out.push_back(r);
  return out;
}

std::vector<std::size_t> Scene::hierarchyPlace(const SceneObject& object) const {
  std::vector<std::size_t> place;
  const SceneObject* o = &object;
  for (; o->parent_ != nullptr; o = o->parent_) {
    const auto& siblings = o->parent_->children_;
    place.push_back(static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), o) -
                                             siblings.begin()));
  }
  const auto& all = internals_->roots;
  place.push_back(static_cast<std::size_t>(std::find(all.begin(), all.end(), o) - all.begin()));
  std::reverse(place.begin(), place.end());
  return place;
}

SceneObject* Scene::findWithTag(std::string_view tag) const {
  SceneObject* found = nullptr;
  auto visit = [&](SceneObject& o) {
    if (o.compareTag(tag)) found = &o;
    return found != nullptr;
  };
  forEachRoot([&](SceneObject& r) { return walk(r, false, visit); });
  return found;
}

std::vector<SceneObject*> Scene::findAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  auto visit = [&](SceneObject& o) {
    if (o.compareTag(tag)) out.push_back(&o);
    return false;
  };
  forEachRoot([&](SceneObject& r) { return walk(r, false, visit); });
  return out;
}

SceneObject* Scene::find(std::string_view name) const {
  if (name.empty()) return nullptr;
  if (name.find('/') != std::string_view::npos) {
    while (!name.empty() && name.front() == '/') name.remove_prefix(1);
    std::size_t slash = name.find('/');
    std::string_view first = name.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? "" : name.substr(slash + 1);
    for (SceneObject* r : roots()) {
      if (!r->activeInHierarchy() || r->name() != first) continue;
      SceneObject* o = rest.empty() ? r : r->find(rest);
      if (o && o->activeInHierarchy()) return o;
    }
    return nullptr;
  }
  SceneObject* found = nullptr;
  auto visit = [&](SceneObject& o) {
    if (o.name() == name) found = &o;
    return found != nullptr;
  };
  forEachRoot([&](SceneObject& r) { return walk(r, false, visit); });
  return found;
}

void Scene::forEachComponentImpl(const std::function<void(Component&)>& f) const {
  auto visit = [&](SceneObject& o) {
    for (std::size_t i = 0; i < o.components().size(); ++i) {
      Component& c = *o.components()[i];
      if (c.isAlive()) f(c);
    }
    return false;
  };
  forEachRoot([&](SceneObject& r) { return walk(r, true, visit); });
}

const std::vector<Component*>& Scene::componentsOfTypeImpl(const std::type_info& type) const {
  static const std::vector<Component*> none;
  const auto it = internals_->byType.find(std::type_index(type));
  return it == internals_->byType.end() ? none : it->second;
}

// ---- loop ----

void Scene::frame(float dt) {
  auto& rt = *internals_;
  if (!(dt >= 0.0f)) dt = 0.0f;
  ++time_.frameCount;
  time_.unscaledDeltaTime = dt;
  time_.unscaledTime += dt;
  time_.deltaTime = dt * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.fixedDeltaTime = settings_.fixedStep;
  sequences_->beginFrame(time_.time, time_.frameCount);
  audio_->update(time_.unscaledTime);

  input_->update(time_.frameCount);     // 1. input
  rt.runPhysicsSteps(time_.deltaTime);  // 2. physics steps
  rt.runPendingStarts();                // 3. starts, then frames
  rt.callEach(rt.frameList, &Component::onFrame);
  sequences_->resumePass();                                  // 4. sequences
  rt.callEach(rt.afterFrameList, &Component::onAfterFrame);  // 5. after the frame
  rt.runDelayedDestroys();
  if (rt.pendingLoad) {
    std::string name = std::move(*rt.pendingLoad);
    rt.pendingLoad.reset();
    loadSceneNow(name);
  }
  rt.sweep();
  if (onFrameEnd) onFrameEnd();
}

void Scene::advance(int frames, float dt) {
  for (int i = 0; i < frames; ++i) frame(dt);
}

bool Scene::advanceUntil(const std::function<bool()>& pred, int maxFrames, float dt) {
  for (int i = 0; i < maxFrames; ++i) {
    if (pred()) return true;
    frame(dt);
  }
  return pred();
}

// ---- runtime: objects ----

SceneObject& SceneRuntime::newObject(std::string name, SceneObject* parent) {
  auto owned = std::unique_ptr<SceneObject>(new SceneObject(scene, std::move(name)));
  SceneObject& o = *owned;
  objects.push_back(std::move(owned));
  if (building) {
    o.hidden_ = true;
    building->push_back(&o);
  }
  addRoot(o);
  if (parent && !parent->isDestroyed()) o.setParent(parent, false);
  return o;
}

void SceneRuntime::addRoot(SceneObject& o) {
  roots.push_back(&o);
}

void SceneRuntime::removeRoot(SceneObject& o) {
  // Looked for from the end: a new object given a parent at its creation is the last root.
  const auto it = std::find(roots.rbegin(), roots.rend(), &o);
  if (it != roots.rend()) roots.erase(std::next(it).base());
}

void SceneRuntime::destroyNow(SceneObject& object) {
  if (object.destroyed_) return;
  // The lists are borrowed from the runtime and handed back with their room: a scene's teardown
  // destroys root after root, and growing two fresh lists for each was most of its allocations.
  // A destroy from inside a hook finds them lent out and makes its own.
  std::vector<SceneObject*> subtree = std::move(subtreeScratch);
  std::vector<Component*> components = std::move(componentScratch);
  subtree.clear();
  components.clear();
  collectSubtree(object, subtree);
  for (SceneObject* o : subtree) o->destroyed_ = true;
  // A destroyed root stays in `roots` (skipped by every walk) until the sweep drops all of them
  // at once: erasing each one here made tearing down a large scene quadratic.
  if (object.parent_) std::erase(object.parent_->children_, &object);
  for (SceneObject* o : subtree) scene.sequences().stopOnObject(*o);

  // Every component is marked first, so hooks that look around see a consistent subtree and a
  // second destroy from inside a hook does nothing.
  for (SceneObject* o : subtree) {
    for (const auto& c : o->components_) {
      if (c->destroyed_) continue;
      c->destroyed_ = true;
      noteDead(*c);
      components.push_back(c.get());
    }
  }
  for (Component* c : components) {
    if (!c->enabledCalled_) continue;
    c->enabledCalled_ = false;
    call(*c, [c] { c->onDisable(); });
  }
  for (Component* c : components)
    if (c->created_) call(*c, [c] { c->onDestroy(); });
  for (Component* c : components) c->markDead();
  for (SceneObject* o : subtree) o->markDead();
  deadObjects = true;
  garbage = true;
  subtree.clear();
  components.clear();
  subtreeScratch = std::move(subtree);
  componentScratch = std::move(components);
}

void SceneRuntime::discard(const std::vector<SceneObject*>& built) {
  for (SceneObject* o : built) {
    if (o->destroyed_) continue;
    o->destroyed_ = true;
    scene.sequences().stopOnObject(*o);
    for (const auto& c : o->components_) {
      if (!c->destroyed_) {
        c->destroyed_ = true;
        noteDead(*c);
      }
      c->markDead();
    }
    o->markDead();
  }
  for (SceneObject* o : built) {
    if (o->parent_ && !o->parent_->destroyed_) std::erase(o->parent_->children_, o);
  }
  deadObjects = true;
  garbage = true;
}

void SceneRuntime::sweep() {
  if (!garbage) return;
  garbage = false;
  auto gone = [](Component* c) { return !c || c->destroyed_; };
  auto dropDead = [&](std::vector<Component*>& list, std::size_t dead) {
    if (dead == list.size()) {
      assert(std::all_of(list.begin(), list.end(), gone));
      list.clear();
    } else {
      std::erase_if(list, gone);
    }
  };
  if (deadHooks & kHookFrame) dropDead(frameList, deadOnFrameList);
  if (deadHooks & kHookPhysicsStep) dropDead(physicsList, deadOnPhysicsList);
  if (deadHooks & kHookAfterFrame) dropDead(afterFrameList, deadOnAfterFrameList);
  for (const DeadType& dead : deadTypes) {
    if (auto it = byType.find(std::type_index(*dead.type)); it != byType.end())
      dropDead(it->second, dead.listed);
  }
  deadHooks = 0;
  deadTypes.clear();
  deadOnFrameList = deadOnPhysicsList = deadOnAfterFrameList = 0;
  std::erase_if(pendingStart,
                [](const PendingStart& p) { return !p.component || p.component->destroyed_; });
  for (const Ref<SceneObject>& ref : objectsWithDeadComponents) {
    if (SceneObject* o = ref.get())
      std::erase_if(o->components_, [](const auto& c) { return c->destroyed_; });
  }
  objectsWithDeadComponents.clear();
  std::erase_if(delayedDestroys, [](const DelayedDestroy& d) { return !d.object; });
  if (!deadObjects) return;
  deadObjects = false;
  std::erase_if(roots, [](SceneObject* o) { return o->destroyed_; });
  std::erase_if(objects, [](const auto& o) { return o->destroyed_; });
}

// ---- runtime: components ----

void SceneRuntime::attached(Component& c) {
  SceneObject& o = *c.object_;
  if (o.destroyed_) {
    c.destroyed_ = true;
    c.markDead();
    return;
  }
  if (holdDepth > 0) {
    held.push_back(&c);
  } else if (!o.hidden_) {
    create(c);
    refreshEnabled(c);
  }
}

void SceneRuntime::create(Component& c) {
  c.created_ = true;
  if (listedFor(c, kHookFrame)) frameList.push_back(&c);
  if (listedFor(c, kHookPhysicsStep)) physicsList.push_back(&c);
  if (listedFor(c, kHookAfterFrame)) afterFrameList.push_back(&c);
  byType[std::type_index(typeid(c))].push_back(&c);
  c.createdSerial_ = ++createdSerials;
  c.awaitingStart_ = true;
  pendingStart.push_back({c.createdSerial_, &c});
  call(c, [&c] { c.onCreate(); });
}

void SceneRuntime::refreshEnabled(Component& c) {
  const SceneObject& o = *c.object_;
  bool want = c.created_ && !c.destroyed_ && c.enabled_ && o.activeInHierarchy_ && !o.hidden_;
  if (want == c.enabledCalled_) return;
  c.enabledCalled_ = want;
  if (want) {
    if (!c.started_ && !c.awaitingStart_) awaitStart(c);
    call(c, [&c] { c.onEnable(); });
  } else {
    call(c, [&c] { c.onDisable(); });
  }
}

void SceneRuntime::destroyComponent(Component& c) {
  if (c.destroyed_) return;
  c.destroyed_ = true;
  noteDead(c);
  scene.sequences().stopOwnedBy(c);
  if (c.enabledCalled_) {
    c.enabledCalled_ = false;
    call(c, [&c] { c.onDisable(); });
  }
  if (c.created_) call(c, [&c] { c.onDestroy(); });
  c.markDead();
  objectsWithDeadComponents.emplace_back(c.object_);
  garbage = true;
}

// Every physics-step component is listed; the frame lists hold those that want frames
// (setWantsFrames moves them on and off while they live).
bool SceneRuntime::listedFor(const Component& c, std::uint8_t hook) {
  if (!(c.hooks_ & hook)) return false;
  return hook == kHookPhysicsStep || c.wantsFrames_;
}

void SceneRuntime::noteDead(const Component& c) {
  deadHooks |= c.hooks_;
  // Where create() and setWantsFrames put it; nothing moves it once it is destroyed.
  const std::size_t listed = c.created_ ? 1 : 0;
  if (listed != 0) {
    if (listedFor(c, kHookFrame)) ++deadOnFrameList;
    if (listedFor(c, kHookPhysicsStep)) ++deadOnPhysicsList;
    if (listedFor(c, kHookAfterFrame)) ++deadOnAfterFrameList;
  }
  const std::type_info* type = &typeid(c);
  const auto it = std::find_if(deadTypes.begin(), deadTypes.end(),
                               [type](const DeadType& d) { return d.type == type; });
  if (it == deadTypes.end()) {
    deadTypes.push_back({type, listed});
  } else {
    it->listed += listed;
    if (it == deadTypes.begin()) return;
    // A teardown meets the same few types object after object (a sprite and a box, then again):
    // the type found goes first, so the next look for it, or for the one before it, ends there
    // instead of scanning every type that died. The sweep's order over the types is immaterial.
    std::iter_swap(it, deadTypes.begin());
  }
}

void SceneRuntime::releaseHeld() {
  std::vector<Component*> batch;
  batch.swap(held);
  for (Component* c : batch)
    if (!c->destroyed_ && !c->created_) create(*c);
  for (Component* c : batch) refreshEnabled(*c);
}

// ---- runtime: loop ----

void SceneRuntime::awaitStart(Component& c) {
  c.awaitingStart_ = true;
  const auto at = std::upper_bound(
      pendingStart.begin(), pendingStart.end(), c.createdSerial_,
      [](std::uint64_t serial, const PendingStart& p) { return serial < p.serial; });
  const auto pos = static_cast<std::size_t>(at - pendingStart.begin());
  pendingStart.insert(at, {c.createdSerial_, &c});
  if (!inStartPass || c.createdSerial_ >= startPassBound) return;
  // Switched on during a pass: it starts in this pass when its place is still ahead, as it did
  // when it never left the list.
  ++startEnd;
  if (pos <= startCursor) ++startCursor;
}

void SceneRuntime::runPendingStarts() {
  if (pendingStart.empty() || inStartPass) return;
  inStartPass = true;
  startEnd = pendingStart.size();
  startPassBound = createdSerials + 1;
  bool removed = false;
  for (startCursor = 0; startCursor < startEnd; ++startCursor) {
    Component* c = pendingStart[startCursor].component;
    if (!c) continue;
    if (c->destroyed_ || c->started_) {
      pendingStart[startCursor].component = nullptr;
      removed = true;
      continue;
    }
    pendingStart[startCursor].component = nullptr;
    removed = true;
    if (!c->enabledCalled_) {
      // Off, or on an inactive object: back on the list when it is switched on.
      c->awaitingStart_ = false;
      continue;
    }
    c->started_ = true;
    c->awaitingStart_ = false;
    call(*c, [c] { c->onStart(); });
  }
  inStartPass = false;
  if (removed) std::erase_if(pendingStart, [](const PendingStart& p) { return !p.component; });
}

void SceneRuntime::callEach(std::vector<Component*>& list, void (Component::*hook)()) {
  // Components added during the pass are after `pass.end`: they join from the next pass.
  const Pass outer = pass;
  pass = {&list, 0, list.size(), nullptr, createdSerials};
  while (pass.next < pass.end) {
    Component* c = list[pass.next++];
    // enabledCalled_ is "created, enabled, active in the hierarchy and not destroyed", kept up to
    // date at every change; reading it spares a visit to the object.
    if (!c->started_ || !c->enabledCalled_) continue;
    pass.current = c;
    try {
      (c->*hook)();
    } catch (const std::exception& e) {
      scene.reportException(c, e.what());
    } catch (...) {
      scene.reportException(c, "unknown exception");
    }
  }
  pass = outer;
}

void SceneRuntime::listForFrames(Component& c, bool on) {
  if (c.hooks_ & kHookFrame) on ? insertInOrder(frameList, c) : removeFrom(frameList, c);
  if (c.hooks_ & kHookAfterFrame)
    on ? insertInOrder(afterFrameList, c) : removeFrom(afterFrameList, c);
}

// The lists hold components in creation order, which is the order of their serials.
void SceneRuntime::insertInOrder(std::vector<Component*>& list, Component& c) {
  const auto at = std::upper_bound(
      list.begin(), list.end(), c.createdSerial_,
      [](std::uint64_t serial, const Component* other) { return serial < other->createdSerial_; });
  const auto pos = static_cast<std::size_t>(at - list.begin());
  list.insert(at, &c);
  if (pass.list != &list) return;
  // During a pass over this list: behind the next entry (or the one being called, back on its
  // own list) it waits for the next pass; ahead, it is called in this one unless it was created
  // during the pass (those join from the next one).
  if (pos < pass.next || &c == pass.current) {
    ++pass.next;
    ++pass.end;
  } else if (c.createdSerial_ <= pass.bound) {
    ++pass.end;
  }
}

void SceneRuntime::removeFrom(std::vector<Component*>& list, Component& c) {
  const auto it = std::find(list.begin(), list.end(), &c);
  if (it == list.end()) return;
  const auto pos = static_cast<std::size_t>(it - list.begin());
  list.erase(it);
  if (pass.list != &list) return;
  // The entries after it move up by one: the cursor and the end follow the ones they named.
  if (pos < pass.next) --pass.next;
  if (pos < pass.end) --pass.end;
}

void SceneRuntime::runPhysicsSteps(float scaledDt) {
  Time& time = scene.time_;
  const float step = scene.settings_.fixedStep;
  if (!(step > 0.0f)) return;
  const double frameTime = time.time;
  const float frameDelta = time.deltaTime;
  accumulator += scaledDt;
  int steps = 0;
  while (accumulator + kStepTolerance >= step) {
    if (steps >= scene.settings_.maxStepsPerFrame) {
      // Too far behind (a long hitch): the time beyond the cap is dropped, not caught up.
      accumulator = 0.0;
      break;
    }
    accumulator -= step;
    ++steps;
    ++physicsSteps;
    time.time = stepClockBase + static_cast<double>(physicsSteps - stepClockSteps) * step;
    time.deltaTime = step;
    time.inPhysicsStep = true;
    runPendingStarts();
    callEach(physicsList, &Component::onPhysicsStep);
    scene.physics().step(step);
    time.inPhysicsStep = false;
  }
  if (accumulator < 0.0) accumulator = 0.0;
  time.time = frameTime;
  time.deltaTime = frameDelta;
}

void SceneRuntime::runDelayedDestroys() {
  if (delayedDestroys.empty()) return;
  const double now = scene.sequences().now();
  std::vector<Ref<SceneObject>> due;
  std::erase_if(delayedDestroys, [&](const DelayedDestroy& d) {
    if (d.due > now + kDelayTolerance) return false;
    due.push_back(d.object);
    return true;
  });
  for (const Ref<SceneObject>& ref : due)
    if (SceneObject* o = ref.get()) destroyNow(*o);
}

}  // namespace engine
