#pragma once

// The model behind the level designer's inspector: the scene tree and its search, the selected
// object, edits of transforms and described fields made through the fields' setters (a value
// that breaks a field's rules is refused, and the refusal shown), pausing, single frames and a
// time scale, saving the edits back into the scene and template files, and reloading the scene
// when one of its files changes on disk. It is plain engine code, so tests drive it without a
// window; the overlay (platform/sdl/SdlInspector) only draws it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/data/FileWatcher.h"
#include "platform/data/Reflect.h"
#include "platform/data/SceneOrigins.h"
#include "platform/data/SceneSave.h"

namespace engine {

class Component;
class Scene;
class SceneFile;
class SceneObject;

class Inspector {
 public:
  /// Inspects `scene`, whose loader is `files`. From now on every load records where its objects
  /// are written, which saving needs: make the inspector before the scene loads.
  Inspector(Scene& scene, SceneFile& files, std::string assetDir = "assets");
  ~Inspector();
  Inspector(const Inspector&) = delete;
  Inspector& operator=(const Inspector&) = delete;

  Scene& scene() const { return scene_; }

  // ---- the tree ----
  struct Row {
    SceneObject* object;
    int depth;
    bool match;  // the name holds the search (ancestors of a match are listed too)
  };
  /// The live objects in hierarchy order. With a search, only the objects whose name holds it
  /// (in any case) and their ancestors.
  std::vector<Row> tree(std::string_view search = {}) const;
  void select(SceneObject* object);
  SceneObject* selected() const { return selected_.get(); }
  /// Selects what is drawn at a screen point (pixels, origin bottom-left) through the main
  /// camera: the smallest picture there, else a collider. Returns it, or null (the selection
  /// stays).
  SceneObject* pick(Vec2 screen);

  // ---- editing ----
  struct Result {
    bool applied = false;
    std::string message;  // why a value was refused
  };
  /// Writes a field of `c` through its setter (or directly when it has none), after the field's
  /// rules and the component's rules over several fields; a refused value leaves the field as it
  /// was and logs the refusal.
  Result setField(Component& c, const FieldInfo& field, const void* value);
  template <class V>
  Result setField(Component& c, std::string_view field, const V& value) {
    const FieldInfo* f = c.type().field(field);
    if (!f || f->type != &valueTypeOf<V>()) return {false, "no field " + std::string(field)};
    return setField(c, *f, &value);
  }
  Result setEnabled(Component& c, bool enabled);
  Result setPosition(SceneObject& o, Vec3 local);
  Result setRotation(SceneObject& o, float degrees);
  Result setScale(SceneObject& o, Vec3 scale);
  Result setActive(SceneObject& o, bool active);
  /// The objects a reference field can point to: every object for an object reference, the
  /// objects that carry a component of the field's type for a component reference.
  std::vector<SceneObject*> referenceCandidates(const FieldInfo& field) const;
  /// The properties edited since the last save of each.
  const std::vector<SceneEdit>& edits() const { return edits_; }

  // ---- time ----
  bool paused() const { return paused_; }
  void setPaused(bool paused) { paused_ = paused; }
  /// While paused: runs one fixed frame next.
  void stepFrame() { stepPending_ = true; }
  float timeScale() const { return timeScale_; }
  /// Held within kMinTimeScale..kMaxTimeScale.
  void setTimeScale(float scale);
  static constexpr float kMinTimeScale = 0.05f;
  static constexpr float kMaxTimeScale = 4.0f;
  /// The delta to run the next frame with: `dt` times the time scale, 0 while paused (or one
  /// fixed frame of `fixedDt` when a step was asked for).
  float frameDelta(float dt, float fixedDt = 1.0f / 60.0f);

  // ---- saving ----
  struct SaveResult {
    bool ok = false;
    int written = 0;
    std::string message;                // what was written where, or why nothing was
    std::vector<SaveProblem> problems;  // edits that have no place in the file
  };
  /// The file of the running scene ("" when it came from no file).
  std::string sceneFile() const;
  /// Names the file of a scene that was built without a load (tests build one without hooks).
  void setSceneFile(std::string file) { sceneFile_ = std::move(file); }
  /// Writes every edit into the scene file (or into `to`, a copy elsewhere), durably
  /// (platform/data/DurableFile.h).
  SaveResult save(const std::string& to = "");
  /// Writes the edits of `object` and the objects below it into the scene file.
  SaveResult saveObject(SceneObject& object);
  /// Writes the edits of the template `object` comes from into the template file, then takes
  /// the same properties out of the scene's overrides, which now equal the template's.
  SaveResult saveTemplate(SceneObject& object);

  // ---- reloading ----
  /// Watches the files the running scene is made of: its scene file, every template, animation
  /// controller and material file, and the asset files (project settings are read at start
  /// only). Looks at the file system's folders once,
  /// here; polling then only reads each file's time and size.
  void watchFiles();
  /// Reloads when a watched file changed (looking at most every half second by `now`, seconds
  /// on any clock). Returns true when a reload was tried; `lastError` says if it failed.
  bool pollFiles(double now);
  /// Loads the running scene again from its files, keeping the camera's and the character's
  /// places. A scene that fails to load leaves the running scene as it was.
  bool reload();
  const std::string& lastError() const { return lastError_; }
  const std::string& status() const { return status_; }
  const FileWatcher& watcher() const { return watcher_; }
  /// Called after a reload caused by changed asset files (the drawing drops its textures).
  std::function<void(const std::vector<std::string>& files)> onAssetsChanged;

 private:
  Result finishEdit(const SceneEdit& edit, std::size_t errorsBefore);
  void noteEdit(SceneEdit edit);
  std::size_t errorCount() const;
  std::string lastErrorLine(std::size_t from) const;
  std::string changedOnDisk(const std::string& file) const;
  bool unchangedOnDisk(const std::string& file) const;
  SaveResult write(const std::string& file, const std::string& to,
                   const std::function<bool(const SceneEdit&)>& which);

  Scene& scene_;
  SceneFile& files_;
  std::string assetDir_;
  SceneOrigins origins_;
  Ref<SceneObject> selected_;
  std::vector<SceneEdit> edits_;
  bool paused_ = false;
  bool stepPending_ = false;
  float timeScale_ = 1.0f;
  FileWatcher watcher_;
  std::string lastError_;
  std::string status_;
  std::string sceneFile_;
};

}  // namespace engine
