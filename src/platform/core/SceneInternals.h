#pragma once

// Private to the scene runtime: the object store, the per-hook lists, the lifecycle queues and
// the pending scene work. Only Scene*.cpp, SceneObject.cpp and Component.cpp include it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/render/Camera.h"

namespace engine {

/// The lifecycle rules in one place. Friend of Component and SceneObject.
class SceneRuntime {
 public:
  explicit SceneRuntime(Scene& scene) : scene(scene) {}

  Scene& scene;

  // Every object, live or waiting to be freed, template prototypes included. Owns them.
  std::vector<std::unique_ptr<SceneObject>> objects;
  // Root objects (visible or hidden), in the order they became roots.
  std::vector<SceneObject*> roots;

  // Created components by the per-frame hook they override; destroyed ones are skipped until
  // the end-of-frame sweep removes them.
  std::vector<Component*> frameList;
  std::vector<Component*> physicsList;
  std::vector<Component*> afterFrameList;
  // The pass under way over one of those lists: the next entry to call, the end of those it
  // visits (both moved when an entry is put in or taken out during the pass) and the component
  // being called.
  struct Pass {
    std::vector<Component*>* list = nullptr;
    std::size_t next = 0;
    std::size_t end = 0;
    Component* current = nullptr;
    std::uint64_t bound = 0;  // serials above this were created during the pass
  };
  Pass pass;
  // Created components by their C++ type (componentsOfType).
  std::unordered_map<std::type_index, std::vector<Component*>> byType;
  // Created components waiting for their onStart, in creation order. A component that is switched
  // off or on an inactive object is taken off the list when a pass finds it so, and put back in
  // its place when it is switched on: the passes (one a physics step and one a frame) only look
  // at components that can start. A taken-off entry reads null until the pass ends.
  struct PendingStart {
    std::uint64_t serial;
    Component* component;
  };
  std::vector<PendingStart> pendingStart;
  std::uint64_t createdSerials = 0;
  // The start pass under way: the entry being started and the end of those it visits (entries
  // created during the pass wait for the next one).
  bool inStartPass = false;
  std::size_t startCursor = 0;
  std::size_t startEnd = 0;
  std::uint64_t startPassBound = 0;  // serials from here on were created during the pass

  // Hook hold: while holdDepth > 0, new components wait in `held` for their creation hooks.
  int holdDepth = 0;
  std::vector<Component*> held;
  // While building a scene or a template, new objects are hidden and listed here.
  std::vector<SceneObject*>* building = nullptr;

  struct DelayedDestroy {
    Ref<SceneObject> object;
    double due;  // scaled time
  };
  std::vector<DelayedDestroy> delayedDestroys;
  std::optional<std::string> pendingLoad;
  std::vector<std::pair<std::string, SceneObject*>> prototypes;  // built templates, by name

  // End-of-frame sweep.
  bool garbage = false;
  std::vector<Ref<SceneObject>> objectsWithDeadComponents;
  // What died since the last sweep, so that it filters only the lists the dead can be on: a
  // frame that removes one component walked every per-type list of the scene. The per-frame
  // lists of the hooks the dead override, the lists of their types, the object lists only when
  // an object died.
  std::uint8_t deadHooks = 0;
  // By their type_info's address: comparing two type_index of different types compares their
  // names, and a scene's teardown made that test for every component against every dead type.
  // (Should one type have two type_info objects, its list is filtered twice, which is harmless.)
  // With each type, how many of its dead are on its list (those created). A list whose entries
  // all died, as at a scene switch, is emptied without a look at each one: in a large scene that
  // look was a cache miss per component, the scene having been walked since by its teardown.
  struct DeadType {
    const std::type_info* type;
    std::size_t listed;
  };
  std::vector<DeadType> deadTypes;
  // The same for the per-frame lists.
  std::size_t deadOnFrameList = 0;
  std::size_t deadOnPhysicsList = 0;
  std::size_t deadOnAfterFrameList = 0;
  bool deadObjects = false;
  /// Notes for the sweep which lists a component just marked destroyed is on. Called as it is
  /// marked, before any hook: it reads the flags that say where it is listed.
  void noteDead(const Component& c);
  /// Whether a created component is on the list of `hook` (kHookFrame, kHookPhysicsStep or
  /// kHookAfterFrame): the one rule create() lists by and noteDead() counts by.
  static bool listedFor(const Component& c, std::uint8_t hook);

  // The last main camera found by tag; checked on every use.
  Ref<Camera> taggedMainCamera;

  // Loop state.
  double accumulator = 0.0;
  std::int64_t physicsSteps = 0;
  // The steps' clock counts from the latest scene load: a step's time is the load's game time
  // plus the steps taken since, so steps stand to frames after a load as in a fresh run.
  double stepClockBase = 0.0;
  std::int64_t stepClockSteps = 0;

  // ---- objects ----
  SceneObject& newObject(std::string name, SceneObject* parent);
  void addRoot(SceneObject& o);
  void removeRoot(SceneObject& o);
  void destroyNow(SceneObject& object);
  std::vector<SceneObject*> subtreeScratch;  // lent to destroyNow
  std::vector<Component*> componentScratch;
  /// Drops objects built for a failed load or template: no hook has run on them.
  void discard(const std::vector<SceneObject*>& built);
  void sweep();

  // ---- components ----
  void attached(Component& c);
  void create(Component& c);
  void refreshEnabled(Component& c);
  void destroyComponent(Component& c);
  /// Creation hooks for the held components: every onCreate, then every onEnable.
  void releaseHeld();
  void refreshSubtree(SceneObject& root);

  // ---- loop ----
  void runPendingStarts();
  /// Puts a component switched on again back in its place among those waiting to start.
  void awaitStart(Component& c);
  void callEach(std::vector<Component*>& list, void (Component::*hook)());
  /// Puts a created component on the frame lists its type uses (in creation order), or takes it
  /// off them (setWantsFrames).
  void listForFrames(Component& c, bool on);
  void insertInOrder(std::vector<Component*>& list, Component& c);
  void removeFrom(std::vector<Component*>& list, Component& c);
  void runPhysicsSteps(float dt);
  void runDelayedDestroys();

  // ---- loading ----
  bool buildHidden(const std::function<bool(std::string&)>& build, std::vector<SceneObject*>& built,
                   std::vector<Component*>& heldOut, std::string& error);
  /// The prototype of a template, built (hidden, hooks never run) the first time it is asked for;
  /// null with the reason in `error` when it cannot be built.
  SceneObject* prototype(const TemplateRef& templ, std::string& error);
  /// Reads ahead what the components of these objects will ask for while the scene plays: the
  /// templates they name (and what those name in turn) become prototypes, their sound clips and
  /// sprites, and those their animation controllers' states name, go to the back ends. A scene
  /// that plays then reads no file.
  void preloadAssets(const std::vector<SceneObject*>& objects);

  template <class F>
  void call(Component& c, F&& f) {
    scene.guard(c, std::forward<F>(f));
  }
};

struct Scene::Internals : SceneRuntime {
  using SceneRuntime::SceneRuntime;
};

/// Objects of a subtree in hierarchy order (the root first), live ones only.
void collectSubtree(SceneObject& root, std::vector<SceneObject*>& out);

}  // namespace engine
