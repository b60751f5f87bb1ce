#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Reflect.h"

namespace engine {

class Input;
class Physics;
class Log;
class Store;
class Random;
class Audio;
class Device;
class Camera;
class SequenceScheduler;

/// Project-wide settings (scenes/project.json): layer names, which layers collide, the physics
/// step and gravity, the store page address.
struct ProjectSettings {
  static constexpr int kLayers = 16;
  /// Names of the 16 layers; an empty name is an unused layer. Defaults: 0 "Default",
  /// 8 "Ground", 9 "Player".
  std::array<std::string, kLayers> layerNames{};
  /// Row i, bit j: layers i and j collide. Symmetric. Default: everything collides.
  std::array<std::uint16_t, kLayers> collisionMatrix{};
  float fixedStep = 0.02f;
  int maxStepsPerFrame = 8;
  Vec2 gravity{0.0f, -9.81f};
  std::string storePageUrl;

  ProjectSettings();
  /// The layer number of a name, or -1.
  int layer(std::string_view name) const;
  bool layersCollide(int a, int b) const;
  void setLayersCollide(int a, int b, bool collide);
};

/// Scaled and unscaled game time. Inside a physics step, `time` and `deltaTime` are the step's.
struct Time {
  double time = 0.0;          // scaled seconds since the game started (or the step's time)
  float deltaTime = 0.0f;     // scaled seconds of this frame (the fixed step inside a step)
  double unscaledTime = 0.0;  // seconds since the game started, ignoring the time scale
  float unscaledDeltaTime = 0.0f;
  float timeScale = 1.0f;  // 0 pauses: no physics step, no wait runs out, deltas are 0
  float fixedDeltaTime = 0.02f;
  std::int64_t frameCount = 0;
  bool inPhysicsStep = false;
};

/// Where scene content comes from. The JSON loader implements it; tests use SceneLibrary.
class SceneLoader {
 public:
  virtual ~SceneLoader() = default;
  /// Builds the objects of scene `name` with scene.createObject and addComponent. The runtime
  /// holds the hooks back and keeps the objects out of sight until the build succeeds; on
  /// failure (return false, message in `error`) everything built is dropped without a hook.
  virtual bool buildScene(std::string_view name, Scene& scene, std::string& error) = 0;
  /// Builds the template `name` as one root object (with children) and returns it, or null with
  /// a message in `error`.
  virtual SceneObject* buildTemplate(std::string_view name, Scene& scene, std::string& error) = 0;
};

/// Scenes and templates built by code, by name (tests, the headless smoke run).
class SceneLibrary : public SceneLoader {
 public:
  using Builder = std::function<void(Scene&)>;
  using TemplateBuilder = std::function<void(SceneObject& root)>;
  void addScene(std::string name, Builder build);
  void addTemplate(std::string name, TemplateBuilder build);
  bool buildScene(std::string_view name, Scene& scene, std::string& error) override;
  SceneObject* buildTemplate(std::string_view name, Scene& scene, std::string& error) override;

 private:
  std::vector<std::pair<std::string, Builder>> scenes_;
  std::vector<std::pair<std::string, TemplateBuilder>> templates_;
};

/// The runtime of one game: the live objects of the active scene (and the survivors), the loop,
/// time, sequences and the engine's services. Components reach every service through it, so two
/// runtimes can run side by side in one test.
class Scene {
 public:
  explicit Scene(ProjectSettings settings = {});
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // ---- services ----
  const ProjectSettings& settings() const { return settings_; }
  ProjectSettings& settings() { return settings_; }
  const Time& time() const { return time_; }
  void setTimeScale(float scale);
  float timeScale() const { return time_.timeScale; }
  Input& input() { return *input_; }
  Physics& physics() { return *physics_; }
  Log& log() { return *log_; }
  Store& store() { return *store_; }
  /// The gameplay draws (creatures' timers, anything a run's outcome can depend on). Re-seeded
  /// at every scene load from the run's seed, the scene's name and its load count, so a scene
  /// plays the same from its load whatever came before it in the run.
  Random& random() { return *random_; }
  /// The draws of purely visual work (particles, flickering lights): apart from random(), so
  /// how much visual work a frame does never shifts a gameplay draw. Re-seeded at every load too.
  Random& visualRandom() { return *visualRandom_; }
  /// Starts a run's draws from `seed`: both generators are seeded from it now (for scenes built
  /// by code) and again at every load, and every scene's load count starts over.
  void setRunSeed(std::uint64_t seed);
  std::uint64_t runSeed() const { return runSeed_; }
  /// How many times scene `name` has been loaded since the run's seed was set.
  std::uint64_t loadCount(std::string_view name) const;
  Audio& audio() { return *audio_; }
  Device& device() { return *device_; }
  /// The camera tagged "MainCamera" (or else the first enabled camera), or null.
  Camera* mainCamera() const;

  // Back ends, for app/ and tests. Defaults: memory store, headless audio and device.
  void setStore(std::unique_ptr<Store> store);
  void setAudio(std::unique_ptr<Audio> audio);
  void setDevice(std::unique_ptr<Device> device);
  void setLoader(std::unique_ptr<SceneLoader> loader);
  SceneLoader* loader() const { return loader_.get(); }

  // ---- objects ----
  /// A new active object at the origin (under `parent` when given). Outside a build its
  /// components' hooks run as they are added; inside build() or a scene load they wait.
  SceneObject& createObject(std::string name = "Object", SceneObject* parent = nullptr);
  /// Runs `fill`, holding every hook back, then runs onCreate for all new components (in the
  /// order they were added), then onEnable for those enabled on active objects. The way to set
  /// fields before onCreate, as scene data does.
  void build(const std::function<void()>& fill);

  /// A deep copy of an object subtree with its components and their described field values;
  /// references inside the subtree point to the copies. Placed at the world position and
  /// rotation given, under `parent` when given.
  SceneObject& instantiate(const SceneObject& original, Vec3 position, float rotation,
                           SceneObject* parent = nullptr);
  /// The same from a template by name (built once through the loader and kept). Null, with an
  /// error in the log, when the template cannot be built.
  SceneObject* instantiate(const TemplateRef& templ, Vec3 position, float rotation,
                           SceneObject* parent = nullptr);

  /// Destroys the object and its subtree now: handles read empty at once, onDisable and
  /// onDestroy run, sequences end; the memory goes at the end of the frame.
  void destroy(SceneObject& object);
  /// Destroys after `delay` seconds of scaled game time (at the end of the frame it falls due).
  void destroy(SceneObject& object, float delay);
  /// The object (a root object, or the root of its hierarchy) survives scene loads.
  void dontDestroyOnLoad(SceneObject& object);

  // ---- finding ----
  // Only active objects are found (as a player would see the scene), in hierarchy order.
  SceneObject* findWithTag(std::string_view tag) const;
  std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
  /// By name; a name with "/" is a path from a root object.
  SceneObject* find(std::string_view name) const;
  template <class T>
  T* findObjectOfType() const;
  template <class T>
  std::vector<T*> findObjectsOfType() const;
  /// The live root objects, in creation order.
  std::vector<SceneObject*> roots() const;
  /// Where an object stands in hierarchy order, the order every walk of the scene takes: its
  /// root's place among the roots, then its place among its parent's children at each level
  /// down to it. Places compare as sequences (a parent comes before its children).
  std::vector<std::size_t> hierarchyPlace(const SceneObject& object) const;

  // ---- scenes ----
  /// Asks for a scene load, carried out at the end of the current frame: the new scene is built
  /// first; if that fails the error is logged (lastLoadError) and the running scene stays.
  /// Otherwise everything but the survivors is destroyed and the new scene's creation hooks run
  /// (all onCreate before any onStart).
  void loadScene(std::string_view name);
  /// Loads at once (start-up, tests). Returns false and keeps the running scene on failure.
  /// A successful load counts as one more load of the scene and re-seeds both generators.
  bool loadSceneNow(std::string_view name);
  const std::string& activeSceneName() const { return activeScene_; }
  const std::string& lastLoadError() const { return lastLoadError_; }
  /// Called after every successful load (reports, the front end).
  std::function<void(const std::string& name)> onSceneLoaded;
  /// Called while a scene loads, for every sprite its components (and the templates they name)
  /// name: a drawing back end reads the pictures then, not in the frame that first draws them.
  std::function<void(const SpriteAsset& sprite)> preloadSprite;

  // ---- loop ----
  /// One frame of `dt` unscaled seconds in the order: input, physics steps, onStart + onFrame,
  /// sequences, onAfterFrame, delayed destroys, scene load.
  void frame(float dt);
  /// The deterministic stepper: `frames` frames of a fixed delta.
  void advance(int frames, float dt = 1.0f / 60.0f);
  /// Advances until `pred` holds or `maxFrames` pass; returns whether it held.
  bool advanceUntil(const std::function<bool()>& pred, int maxFrames, float dt = 1.0f / 60.0f);
  /// Called once a frame after the scene load step (the front end draws there).
  std::function<void()> onFrameEnd;

  /// Every live component of the visible objects (survivors included), in hierarchy order, for
  /// systems that walk them all (physics, the dump). `f` takes a Component&.
  template <class F>
  void forEachComponent(F&& f) const {
    forEachComponentImpl(std::function<void(Component&)>(std::forward<F>(f)));
  }
  /// Every created component of the registered type T itself (not of types derived from it), on
  /// active and inactive objects, in creation order. The scene keeps these lists as components
  /// join and leave, so asking walks nothing; destroyed components leave at the end of the frame
  /// (check isAlive()).
  template <class T>
  std::vector<T*> componentsOfType() const {
    std::vector<T*> out;
    for (Component* c : componentsOfTypeImpl(typeid(T))) out.push_back(static_cast<T*>(c));
    return out;
  }

  /// Runs `f`, a call into component code; an exception escaping it is logged as
  /// "Exception in <Type> on '<object>': <what>" and the game goes on.
  template <class F>
  void guard(const Component& where, F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      reportException(&where, e.what());
    } catch (...) {
      reportException(&where, "unknown exception");
    }
  }

  /// Called when an object's physics layer changes (the physics world refilters its colliders).
  std::function<void(SceneObject&)> onObjectLayerChanged;

  // Internal, used by SceneObject, Component and the sequence scheduler.
  SequenceScheduler& sequences() { return *sequences_; }
  void reportException(const Component* where, const char* what);
  struct Internals;
  Internals& internals() { return *internals_; }

 private:
  friend class SceneObject;
  friend class Component;
  friend class SceneRuntime;

  /// Counts one more load of `name` and re-seeds both generators for it.
  void seedDrawsForLoad(std::string_view name);
  void forEachComponentImpl(const std::function<void(Component&)>& f) const;
  const std::vector<Component*>& componentsOfTypeImpl(const std::type_info& type) const;
  /// Calls f(root) for each visible live root in order until it returns true.
  template <class F>
  void forEachRoot(F&& f) const;

  ProjectSettings settings_;
  Time time_;
  std::string activeScene_;
  std::string lastLoadError_;

  std::unique_ptr<Log> log_;
  std::unique_ptr<Random> random_;
  std::unique_ptr<Random> visualRandom_;
  std::uint64_t runSeed_ = 1;
  std::vector<std::pair<std::string, std::uint64_t>> loadCounts_;  // per scene name
  std::unique_ptr<Store> store_;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<Device> device_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<SceneLoader> loader_;
  std::unique_ptr<SequenceScheduler> sequences_;
  std::unique_ptr<Internals> internals_;  // objects, lifecycle queues, pending loads
  std::unique_ptr<Physics> physics_;      // last: torn down first
};

template <class T>
T* Scene::findObjectOfType() const {
  T* found = nullptr;
  forEachComponent([&](Component& c) {
    if (!found && c.object().activeInHierarchy()) found = dynamic_cast<T*>(&c);
  });
  return found;
}

template <class T>
std::vector<T*> Scene::findObjectsOfType() const {
  std::vector<T*> out;
  forEachComponent([&](Component& c) {
    if (!c.object().activeInHierarchy()) return;
    if (T* t = dynamic_cast<T*>(&c)) out.push_back(t);
  });
  return out;
}

}  // namespace engine
