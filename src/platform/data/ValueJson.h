#pragma once

// Reads and writes one described value (a component field, an element of an array field) from
// and to JSON, by its ValueKind. Every fault is a DataError carrying the JSON path of the value
// and what was expected, so the scene loader can say "file: /objects/2/.../speed: expected a
// number, found "fast"".

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"
#include "platform/data/Reflect.h"

namespace engine {

struct ProjectSettings;

/// Scene data keeps the order of keys as written (component order matters).
using Json = nlohmann::ordered_json;

/// A fault in data: the JSON path ("/objects/2/components/Lever/speed") and what was wrong.
class DataError : public std::runtime_error {
 public:
  DataError(std::string path, std::string message);
  const std::string& path() const { return path_; }
  const std::string& message() const { return message_; }

 private:
  std::string path_;
  std::string message_;
};

/// JSON pointer paths: a key (escaped as RFC 6901 asks) or an index appended.
std::string jsonPath(std::string_view path, std::string_view key);
std::string jsonPath(std::string_view path, std::size_t index);
/// A JSON value as a message shows it: "fast" (quoted, shortened), 3, true, null, an object...
std::string describeJson(const Json& j);

/// Arrays in data hold at most this many elements.
inline constexpr std::size_t kMaxArrayLength = 10000;

struct ValueReadContext {
  /// Layer names for layer masks; null uses the default names.
  const ProjectSettings* settings = nullptr;
  /// Object and component references (non-empty text) are handed here, to be resolved once
  /// every object of the scene exists. Null: references are an error.
  std::function<void(const ValueType& type, void* dst, const std::string& text,
                     const std::string& path)>
      deferReference;
  /// Whether a template of that name exists; null accepts every plain name.
  std::function<bool(const std::string& name)> templateExists;
  /// Whether an asset of that kind and name exists (checked for animator controllers); null
  /// accepts every name.
  std::function<bool(AssetKind kind, const std::string& name, std::string& why)> assetExists;
};

/// Reads a value of `type` from `j` into `dst` (which points to the C++ value). Throws DataError
/// naming `path`.
void readValue(const ValueType& type, const Json& j, void* dst, const std::string& path,
               const ValueReadContext& ctx);

struct ValueWriteContext {
  /// Layer names for layer masks; null uses the default names.
  const ProjectSettings* settings = nullptr;
  /// The reference text of a live object or component, or null JSON when it has none.
  std::function<Json(const SceneObject& object)> objectRef;
  std::function<Json(const Component& component)> componentRef;
};

/// Writes a value of `type` (at `src`) as JSON in the form readValue reads.
Json writeValue(const ValueType& type, const void* src, const ValueWriteContext& ctx);

// Single values the scene file also uses for object properties.
bool readBool(const Json& j, const std::string& path);
int readInt(const Json& j, const std::string& path);
float readFloat(const Json& j, const std::string& path);
std::string readString(const Json& j, const std::string& path);
Vec2 readVec2(const Json& j, const std::string& path);
Vec3 readVec3(const Json& j, const std::string& path);
/// A layer name of the project (or a layer number, 0..15); returns its number.
int readLayer(const Json& j, const std::string& path, const ProjectSettings& settings);
/// The shortest text that reads back as the same float (0.1f is written 0.1).
Json floatJson(float v);
Json vec2Json(Vec2 v);
Json vec3Json(Vec3 v);

/// Names that data may use for scenes, templates, ids and labels: letters, digits, '_' and '-'.
bool isPlainName(std::string_view name);

}  // namespace engine
