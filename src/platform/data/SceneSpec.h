#pragma once

// Private to the scene loader. A scene document is first expanded into a tree of object
// descriptions: templates instanced, overrides applied, ids collected per scope; field values stay
// JSON, tagged with the file and path they came from. SceneFile then builds the objects from it.

#include <deque>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/data/JsonFile.h"
#include "platform/data/Reflect.h"
#include "platform/data/ValueJson.h"

namespace engine {

class SceneFile;
class SceneObject;
struct ProjectSettings;

namespace scenefile {

/// Objects in a scene may nest this deep (children and template instances together).
inline constexpr int kMaxObjectDepth = 64;
/// A scene or template expands to at most this many objects.
inline constexpr std::size_t kMaxObjects = 20000;

struct ObjectSpec;

/// The ids visible to the references written in one file: the scene's, or one template
/// instance's own.
struct Scope {
  std::unordered_map<std::string, ObjectSpec*> ids;
};

/// One field value as written, with where it was written (for messages and reference scope).
struct FieldSpec {
  std::string name;
  const Json* value = nullptr;
  const std::string* file = nullptr;
  std::string path;
  Scope* scope = nullptr;
};

struct ComponentSpec {
  std::string key;  // "Type" or "Type#label"
  const TypeInfo* type = nullptr;
  bool enabled = true;
  std::vector<FieldSpec> fields;
  Component* built = nullptr;
  // Where the component was first written, for the fields it leaves out.
  const std::string* file = nullptr;
  std::string path;

  const FieldSpec* field(std::string_view name) const;
};

struct ObjectSpec {
  std::string name = "Object";
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vec3 position;
  float rotation = 0.0f;
  Vec3 scale{1.0f, 1.0f, 1.0f};
  // Where the scale was written (empty path: not written), for the checks of its colliders.
  const std::string* scaleFile = nullptr;
  std::string scalePath;
  std::vector<ComponentSpec> components;
  std::vector<std::unique_ptr<ObjectSpec>> children;
  SceneObject* built = nullptr;
  /// Where the object is written: its own entry, then the instance entries laid over it.
  struct Layer {
    const std::string* file;
    std::string path;
    bool instance;
  };
  std::vector<Layer> layers;

  ComponentSpec* component(std::string_view key);
};

/// A load failure, already in its final "file: path: message" form.
class SceneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Thrown once the error list is full: the load stops there.
class ErrorsFull : public SceneError {
 public:
  using SceneError::SceneError;
};

/// A load lists at most this many errors.
inline constexpr std::size_t kMaxErrors = 100;

/// The errors of one load, in the order found. A fault in one value does not stop the load from
/// looking at the others, so a level designer sees them all at once.
class ErrorList {
 public:
  /// Adds an error in its final form; throws once the list is full.
  void add(std::string error);
  bool empty() const { return errors_.empty(); }
  /// Throws the whole list as one SceneError (one error a line) when there is any.
  void throwIfAny() const;

 private:
  std::vector<std::string> errors_;
};

/// Runs one step of a load; a fault it throws (a DataError of `file`, or a SceneError) is added
/// to `errors` and the load goes on.
template <class F>
void noteErrors(ErrorList& errors, const std::string& file, F&& step) {
  try {
    step();
  } catch (const ErrorsFull&) {
    throw;
  } catch (const SceneError& e) {
    errors.add(e.what());
  } catch (const DataError& e) {
    errors.add(dataErrorText(file, e.path(), e.message()));
  }
}

/// Expands scene and template documents into object descriptions. One expander serves one load.
class Expander {
 public:
  Expander(const SceneFile& files, const ProjectSettings& settings, ErrorList& errors);

  /// The root objects of a scene document.
  std::vector<std::unique_ptr<ObjectSpec>> scene(const Json& doc, const std::string& file);
  /// The root of template `name`, expanded on its own.
  std::unique_ptr<ObjectSpec> templateRoot(std::string_view name);

 private:
  enum class PatchKind { Object, Instance, Override };

  std::unique_ptr<ObjectSpec> object(const Json& j, const std::string& file,
                                     const std::string& path, Scope& scope, int depth);
  std::unique_ptr<ObjectSpec> instance(const Json& j, const std::string& file,
                                       const std::string& path, Scope& scope, int depth);
  void patch(ObjectSpec& desc, const Json& j, const std::string& file, const std::string& path,
             Scope& scope, PatchKind kind, int depth);
  void patchTransform(ObjectSpec& desc, const Json& j, const std::string& file,
                      const std::string& path);
  /// Runs one step of the expansion; a fault it throws is noted and the expansion goes on.
  template <class F>
  void noting(const std::string& file, F&& step);
  void patchComponents(ObjectSpec& desc, const Json& j, const std::string& file,
                       const std::string& path, Scope& scope);
  void patchComponent(ObjectSpec& desc, const std::string& key, const Json& j,
                      const std::string& file, const std::string& path, Scope& scope);
  void applyOverrides(ObjectSpec& root, const Json& j, const std::string& file,
                      const std::string& path, Scope& scope, int depth);
  void addId(Scope& scope, const std::string& id, ObjectSpec& desc, const std::string& file,
             const std::string& path);
  const Json& templateDoc(const std::string& name, const std::string& file, const std::string& path,
                          const std::string*& templateFile);
  Scope& newScope();
  const std::string& keepFileName(const std::string& file);
  [[noreturn]] void fail(const std::string& file, const std::string& path,
                         const std::string& message) const;

  const SceneFile& files_;
  const ProjectSettings& settings_;
  ErrorList& errors_;
  std::map<std::string, std::unique_ptr<Json>> templates_;
  std::deque<std::string> fileNames_;
  std::vector<std::unique_ptr<Scope>> scopes_;
  std::vector<std::string> templateStack_;
  std::size_t objectCount_ = 0;
};

}  // namespace scenefile
}  // namespace engine
