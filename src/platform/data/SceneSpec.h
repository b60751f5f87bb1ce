#pragma once

// Private to the scene loader. A scene document is first expanded into a tree of object
// descriptions: templates instanced, overrides applied, ids collected per scope; field values stay
// JSON, tagged with the file and path they came from. SceneFile then builds the objects from it.
//
// The descriptions of one load live in the load's arena (SpecArena): they are many small pieces
// (a path string per field), all dropped together when the load ends, so they are handed back as
// a few large blocks instead of one free each, which on a level of thousands of objects spared
// the allocator from merging tens of thousands of scattered chunks back together. Their strings
// and lists take the arena's allocator, and nothing in them owns memory of its own, so they are
// never destroyed one by one.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <memory_resource>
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

/// The memory of one load's descriptions.
using SpecArena = std::pmr::monotonic_buffer_resource;
using SpecString = std::pmr::string;
template <class T>
using SpecVector = std::pmr::vector<T>;

/// Ids looked up by any string type.
struct IdHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
struct IdEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return a == b; }
};

/// What a reference by id finds once the object is built. It outlives the object's description,
/// which a scene load drops once its root entry is built.
struct IdTarget {
  explicit IdTarget(SpecArena& arena) : components(&arena) {}

  SceneObject* built = nullptr;
  /// The built components by key ("Type" or "Type#label"), in the object's order.
  SpecVector<std::pair<SpecString, Component*>> components;

  /// The component of key `key`, or null.
  Component* component(std::string_view key) const;
};

/// The ids visible to the references written in one file: the scene's, or one template
/// instance's own.
struct Scope {
  explicit Scope(SpecArena& arena) : ids(&arena) {}
  std::pmr::unordered_map<SpecString, IdTarget*, IdHash, IdEqual> ids;
};

/// One field value as written, with where it was written (for messages and reference scope).
struct FieldSpec {
  /// Whether the value names nothing: null or "".
  enum class None : std::uint8_t { No, Null, Empty };

  SpecString name;
  /// Valid until the component is built: a scene's entries are released once their object is.
  const Json* value = nullptr;
  const std::string* file = nullptr;
  /// The path of the component entry that writes the value, shared by the entry's fields.
  const SpecString* entry = nullptr;
  Scope* scope = nullptr;
  /// Kept for the checks after the build, which no longer see the value.
  None none = None::No;

  /// Where the value is written.
  std::string path() const;
};

struct ComponentSpec {
  ComponentSpec(SpecArena& arena, std::string_view key, const TypeInfo* type,
                const std::string* file, std::string_view path)
      : key(key, &arena), type(type), fields(&arena), file(file), path(path, &arena) {}

  SpecString key;  // "Type" or "Type#label"
  const TypeInfo* type = nullptr;
  bool enabled = true;
  SpecVector<FieldSpec> fields;
  Component* built = nullptr;
  // Where the component was first written, for the fields it leaves out.
  const std::string* file = nullptr;
  SpecString path;

  const FieldSpec* field(std::string_view name) const;
};

struct ObjectSpec {
  explicit ObjectSpec(SpecArena& arena)
      : name("Object", &arena),
        tag("Untagged", &arena),
        scalePath(&arena),
        components(&arena),
        children(&arena),
        layers(&arena) {}

  SpecString name;
  SpecString tag;
  int layer = 0;
  bool active = true;
  Vec3 position;
  float rotation = 0.0f;
  Vec3 scale{1.0f, 1.0f, 1.0f};
  // Where the scale was written (empty path: not written), for the checks of its colliders.
  const std::string* scaleFile = nullptr;
  SpecString scalePath;
  SpecVector<ComponentSpec> components;
  SpecVector<ObjectSpec*> children;
  SceneObject* built = nullptr;
  /// What its ids name (null: it has none).
  IdTarget* target = nullptr;
  /// Where the object is written: its own entry, then the instance entries laid over it.
  struct Layer {
    const std::string* file;
    SpecString path;
    bool instance;
  };
  SpecVector<Layer> layers;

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
  /// A list that stops the load once it is full; `capped` false: one that gathers errors to be
  /// appended to such a list later. That one never throws and keeps the first 2 * kMaxErrors
  /// errors: the list it is appended to holds fewer than kMaxErrors, so at most that many of
  /// them repeat one already listed, and the rest are enough to fill it.
  explicit ErrorList(bool capped = true) : capped_(capped) {}

  /// Adds an error in its final form; throws once a capped list is full.
  void add(std::string error);
  /// Adds the errors of `later` after these, as if each had been added here.
  void append(const ErrorList& later);
  bool empty() const { return errors_.empty(); }
  /// Throws the whole list as one SceneError (one error a line) when there is any.
  void throwIfAny() const;

 private:
  std::vector<std::string> errors_;
  bool capped_;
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

  /// Called once each root entry of a scene is expanded, with its index in "objects" and its
  /// description (null when it failed), before the next entry is looked at.
  using RootDone = std::function<void(std::size_t index, ObjectSpec* root)>;

  /// The root objects of a scene document. They live as long as the expander.
  std::vector<ObjectSpec*> scene(const Json& doc, const std::string& file,
                                 const RootDone& rootDone = {});
  /// The root of template `name`, expanded on its own.
  ObjectSpec* templateRoot(std::string_view name);

  /// Drops the descriptions of the scene root entry just expanded (called from RootDone, once
  /// the entry is built): the ids, the scopes and what the ids name stay. The descriptions of
  /// every root expanded before are gone too: call it for every root or for none.
  void dropRoot() { rootArena_.release(); }

 private:
  enum class PatchKind { Object, Instance, Override };

  ObjectSpec* object(const Json& j, const std::string& file, const std::string& path, Scope& scope,
                     int depth);
  ObjectSpec* instance(const Json& j, const std::string& file, const std::string& path,
                       Scope& scope, int depth);
  /// A new description, never destroyed: it holds nothing its arena does not. Object
  /// descriptions come from the root arena, what outlives them from the load's.
  template <class T>
  T* make(SpecArena& arena);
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
  void addId(Scope& scope, std::string_view id, IdTarget& target, const std::string& file,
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
  SpecArena arena_;
  /// The descriptions of the root entry being expanded, in a first block that serves most roots
  /// on its own.
  static constexpr std::size_t kRootBlock = 64 * 1024;
  std::unique_ptr<std::byte[]> rootBlock_{new std::byte[kRootBlock]};
  SpecArena rootArena_{rootBlock_.get(), kRootBlock};
  struct TemplateDoc {
    std::unique_ptr<Json> doc;
    const std::string* file;
  };
  std::map<std::string, TemplateDoc> templates_;
  std::deque<std::string> fileNames_;
  std::vector<std::string> templateStack_;
  std::size_t objectCount_ = 0;
};

}  // namespace scenefile
}  // namespace engine
