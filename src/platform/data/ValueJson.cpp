/*
 * Converts single field values between JSON and C++ memory described by a ValueType. readValue
 * switches on the type's kind and hands the value to the reader for that kind; array elements come
 * back through readValue, so nested arrays work by recursion. A value that does not fit throws a
 * DataError carrying the path of the exact element, which each level extends with jsonPath on the
 * way down. References are not resolved here but passed to a callback of the read context.
 * writeValue mirrors the switch in the other direction, using null for empty names, references and
 * calls.
 */
#include "platform/data/ValueJson.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/core/Scene.h"
#include "platform/data/OpCall.h"

namespace engine {

// The base class is initialised before the members, so both strings are still whole when what() is
// built from them and are moved only afterwards. They are also kept apart because noteErrors puts
// the file name in front of them.
DataError::DataError(std::string path, std::string message)
    : std::runtime_error(path + ": " + message),
      path_(std::move(path)),
      message_(std::move(message)) {}

// Appends one key in JSON Pointer form, where '/' separates steps and so must be escaped inside a
// key, as must the escape sign '~' itself. Key "a/b~c" under path "/x" gives "/x/a~1b~0c". The
// reserved size leaves out the escapes, each of which adds one character.
std::string jsonPath(std::string_view path, std::string_view key) {
  std::string out;
  out.reserve(path.size() + 1 + key.size());
  out.append(path);
  out += '/';
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

std::string jsonPath(std::string_view path, std::size_t index) {
  std::string out(path);
  out += '/';
  out += std::to_string(index);
  return out;
}

// Text for the "found ..." part of messages. Values of up to 40 bytes are shown whole; longer
// objects and arrays are only named, and other long values are cut at 40 bytes.
std::string describeJson(const Json& j) {
  constexpr std::size_t kMax = 40;
  // With the replace handler, invalid UTF-8 in a string is substituted; the default handler would
  // throw from inside the building of an error message.
  std::string s = j.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (s.size() <= kMax) return s;
  if (j.is_object()) return "an object";
  if (j.is_array()) return "an array of " + std::to_string(j.size()) + " elements";
  return s.substr(0, kMax) + "...";
}

// Accepts 1 to 128 ASCII letters, digits, '_' or '-'. Dots and slashes are refused, so a name that
// passes is never a path. The ranges are spelled out so that the result does not depend on the
// locale.
bool isPlainName(std::string_view name) {
  if (name.empty() || name.size() > 128) return false;
  for (char c : name) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

namespace {

// For faults where seeing the offending value helps. Places whose message already says enough,
// such as an unknown template name, throw DataError directly.
[[noreturn]] void fail(const std::string& path, const std::string& expected, const Json& found) {
  throw DataError(path, expected + ", found " + describeJson(found));
}

// The static defaults live until the program ends, so the returned reference stays valid when the
// context gives no settings.
const ProjectSettings& settingsOr(const ProjectSettings* s) {
  static const ProjectSettings defaults;
  return s ? *s : defaults;
}

std::string layerList(const ProjectSettings& settings) {
  std::string names;
  for (const auto& n : settings.layerNames) {
    if (n.empty()) continue;
    if (!names.empty()) names += ", ";
    names += n;
  }
  return names;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

const char* kColourShape =
    "expected a colour: \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b] / [r, g, b, a] with channels "
    "from 0 to 1";

// Each step of two takes one digit pair: for "#FF8000", i = 0, 2, 4 give 255, 128 and 0, and the
// loop ends with alpha still at its preset 255. `out` is written only when every digit was valid.
bool parseHexColour(const std::string& s, Color& out) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  std::uint8_t ch[4] = {255, 255, 255, 255};
  for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
    int hi = hexDigit(s[i + 1]);
    int lo = i + 2 < s.size() ? hexDigit(s[i + 2]) : -1;
    if (hi < 0 || lo < 0) return false;
    ch[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  out = {ch[0], ch[1], ch[2], ch[3]};
  return true;
}

Color readColor(const Json& j, const std::string& path) {
  if (j.is_string()) {
    Color c;
    if (!parseHexColour(j.get<std::string>(), c)) fail(path, kColourShape, j);
    return c;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) fail(path, kColourShape, j);
  float ch[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  for (std::size_t i = 0; i < j.size(); ++i) {
    std::string p = jsonPath(path, i);
    float v = readFloat(j[i], p);
    // Also catches the strings "Infinity" and "-Infinity", which readFloat accepts.
    if (v < 0.0f || v > 1.0f) fail(p, "expected a colour channel from 0 to 1", j[i]);
    ch[i] = v;
  }
  return Color::fromFloat(ch[0], ch[1], ch[2], ch[3]);
}

// The buffer holds '#', eight digits and the terminator. An opaque colour drops its last two
// digits, so (255, 128, 0, 255) becomes "#FF8000", which parseHexColour reads back with alpha 255.
Json colorJson(Color c) {
  char buf[10];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", c.r, c.g, c.b, c.a);
  std::string s(buf);
  if (c.a == 255) s.resize(7);
  return s;
}

// Matches by name only; a number is refused even if it is the value of an entry. The message lists
// the names in table order.
int readEnum(const EnumInfo& info, const Json& j, const std::string& path) {
  std::string names;
  for (const auto& [n, v] : info.values) names += (names.empty() ? "" : ", ") + std::string(n);
  std::string expected = "expected one of " + names;
  if (!j.is_string()) fail(path, expected, j);
  const auto* entry = info.byName(j.get<std::string>());
  if (!entry) fail(path, expected, j);
  return entry->second;
}

LayerMask readLayerMask(const Json& j, const std::string& path, const ProjectSettings& settings) {
  if (!j.is_array()) fail(path, "expected an array of layer names", j);
  if (j.size() > ProjectSettings::kLayers * 4u)
    fail(path, "expected at most one entry per layer", j);
  LayerMask mask;
  for (std::size_t i = 0; i < j.size(); ++i) {
    const Json& e = j[i];
    std::string p = jsonPath(path, i);
    // readLayer has already limited the index, which keeps the shift in range. A layer listed
    // twice sets the same bit again, so duplicates change nothing; layers 0 and 3 set the bits
    // worth 1 and 8.
    mask.bits |= 1u << readLayer(e, p, settings);
  }
  return mask;
}

Json layerMaskJson(LayerMask mask, const ProjectSettings& settings) {
  Json out = Json::array();
  for (int i = 0; i < 32; ++i) {
    if (!mask.contains(i)) continue;
    // The index is tested first so that layerNames is not read past the project's layers. A layer
    // without a name is written as its number, the form readLayer takes for it.
    if (i < ProjectSettings::kLayers && !settings.layerNames[i].empty())
      out.push_back(settings.layerNames[i]);
    else
      out.push_back(i);
  }
  return out;
}

/// Null and "" both mean "none" for names and references.
bool isNone(const Json& j) {
  return j.is_null() || (j.is_string() && j.get_ref<const std::string&>().empty());
}

// Writes nothing to `dst` itself: "none" leaves it as it was, and an id is passed on with the
// destination and path for ctx.deferReference to deal with. "None" is tested before the callback,
// so it is accepted even where references are not allowed.
void readReference(const ValueType& type, const Json& j, void* dst, const std::string& path,
                   const ValueReadContext& ctx) {
  const char* expected = type.kind == ValueKind::ObjectRef
                             ? "expected an object id or null"
                             : "expected a component reference (\"id\" or \"id/Type\") or null";
  if (isNone(j)) return;
  if (!j.is_string()) fail(path, expected, j);
  if (!ctx.deferReference) throw DataError(path, "references are not allowed here");
  ctx.deferReference(type, dst, j.get<std::string>(), path);
}

std::string readName(const Json& j, const std::string& path, const char* what) {
  if (isNone(j)) return {};
  if (!j.is_string()) fail(path, std::string("expected ") + what + " or null", j);
  return j.get<std::string>();
}

// The name's form is checked before templateExists sees it, and existence is checked only if the
// context supplies that callback. The destination is assigned last, so a refused name leaves the
// old one in place.
void readTemplateRef(const Json& j, void* dst, const std::string& path,
                     const ValueReadContext& ctx) {
  std::string name = readName(j, path, "a template name");
  if (!name.empty()) {
    if (!isPlainName(name)) fail(path, "expected a template name (letters, digits, '_' or '-')", j);
    if (ctx.templateExists && !ctx.templateExists(name))
      throw DataError(path, "no template named \"" + name + "\"");
  }
  static_cast<TemplateRef*>(dst)->name = std::move(name);
}

template <AssetKind K>
std::string& assetNameOf(void* p) {
  return static_cast<Asset<K>*>(p)->name;
}

// Turns the run-time kind into the compile-time argument of Asset<K>, since the pointer must be
// cast to the exact type it points to. `kind` must therefore match the object behind `p`.
std::string& assetName(AssetKind kind, void* p) {
  switch (kind) {
    case AssetKind::Sprite:
      return assetNameOf<AssetKind::Sprite>(p);
    case AssetKind::Sound:
      return assetNameOf<AssetKind::Sound>(p);
    case AssetKind::Material:
      return assetNameOf<AssetKind::Material>(p);
    case AssetKind::Font:
      return assetNameOf<AssetKind::Font>(p);
    case AssetKind::AnimatorController:
      return assetNameOf<AssetKind::AnimatorController>(p);
  }
  return assetNameOf<AssetKind::Sprite>(p);
}

void readAsset(const ValueType& type, const Json& j, void* dst, const std::string& path,
               const ValueReadContext& ctx) {
  std::string name = readName(j, path, "an asset name");
  std::string why;
  // The callback fills `why` when it refuses a name, and that text becomes the whole message. An
  // empty name means no asset and skips the check.
  if (!name.empty() && ctx.assetExists && !ctx.assetExists(type.assetKind, name, why))
    throw DataError(path, why);
  assetName(type.assetKind, dst) = std::move(name);
}

void readOpCall(const Json& j, void* dst, const std::string& path) {
  const char* expected = "expected a call like \"Type.Op()\" or \"Type.Op(arg)\", or null";
  auto& call = *static_cast<OpCall*>(dst);
  // Cleared first, so null and every failure below leave an empty call rather than the previous
  // one. Parsing goes into a local that is moved over only once the call has also been resolved
  // against the type registry.
  call = OpCall{};
  if (j.is_null()) return;
  if (!j.is_string()) fail(path, expected, j);
  std::string error;
  OpCall parsed;
  if (!parseOpCall(j.get<std::string>(), parsed, error)) fail(path, error, j);
  if (!parsed.empty() && !resolveOpCall(parsed, TypeRegistry::instance(), error))
    throw DataError(path, error);
  call = std::move(parsed);
}

void readArray(const ValueType& type, const Json& j, void* dst, const std::string& path,
               const ValueReadContext& ctx) {
  if (!j.is_array()) fail(path, "expected an array", j);
  // Checked before the resize, so an overlong array is refused without allocating its elements.
  if (j.size() > kMaxArrayLength)
    throw DataError(path, "expected at most " + std::to_string(kMaxArrayLength) +
                              " elements, found " + std::to_string(j.size()));
  // Resized once before the elements are read: readReference may hand out element addresses, which
  // later growth would invalidate. If an element fails, those before it stay read.
  type.arrayResize(dst, j.size());
  for (std::size_t i = 0; i < j.size(); ++i)
    readValue(*type.element, j[i], type.arrayAt(dst, i), jsonPath(path, i), ctx);
}

}  // namespace

bool readBool(const Json& j, const std::string& path) {
  if (!j.is_boolean()) fail(path, "expected true or false", j);
  return j.get<bool>();
}

int readInt(const Json& j, const std::string& path) {
  constexpr auto lo = std::numeric_limits<int>::min();
  constexpr auto hi = std::numeric_limits<int>::max();
  // Unsigned values are tested first because is_number_integer is true for them too. Read as a
  // signed 64-bit number, 18446744073709551615 would turn into -1 and pass the range check below.
  if (j.is_number_unsigned()) {
    auto v = j.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(hi)) fail(path, "expected an integer that fits 32 bits", j);
    return static_cast<int>(v);
  }
  // A number written with a fraction or exponent, such as 3.0, is stored as a float and refused
  // here.
  if (!j.is_number_integer()) fail(path, "expected an integer", j);
  auto v = j.get<std::int64_t>();
  if (v < lo || v > hi) fail(path, "expected an integer that fits 32 bits", j);
  return static_cast<int>(v);
}

float readFloat(const Json& j, const std::string& path) {
  // JSON has no literal for infinity, so it is written as a string, the same way floatJson does.
  // Other strings fall through to the number check and fail.
  if (j.is_string()) {
    const auto& s = j.get_ref<const std::string&>();
    if (s == "Infinity") return std::numeric_limits<float>::infinity();
    if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
  }
  if (!j.is_number()) fail(path, "expected a number", j);
  double v = j.get<double>();
  // Tested as a double before narrowing, because converting a double outside float's range is
  // undefined. For instance 1e39 is refused, as the largest float is about 3.4e38.
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
    fail(path, "expected a number within float range", j);
  return static_cast<float>(v);
}

// Unlike names and references, "" is an ordinary value here and null is an error.
std::string readString(const Json& j, const std::string& path) {
  if (!j.is_string()) fail(path, "expected a string", j);
  return j.get<std::string>();
}

Vec2 readVec2(const Json& j, const std::string& path) {
  if (!j.is_array() || j.size() != 2) fail(path, "expected [x, y]", j);
  // Braces evaluate their elements from left to right, so when both are wrong the error is about
  // x.
  return {readFloat(j[0], jsonPath(path, 0)), readFloat(j[1], jsonPath(path, 1))};
}

Vec3 readVec3(const Json& j, const std::string& path) {
  if (!j.is_array() || j.size() != 3) fail(path, "expected [x, y, z]", j);
  return {readFloat(j[0], jsonPath(path, 0)), readFloat(j[1], jsonPath(path, 1)),
          readFloat(j[2], jsonPath(path, 2))};
}

// Returns the layer's index from either a name or a number. The list of known names goes into the
// message so that a misspelt name can be corrected from it.
int readLayer(const Json& j, const std::string& path, const ProjectSettings& settings) {
  std::string expected = "expected a layer name (" + layerList(settings) + ")";
  if (j.is_number_integer() || j.is_number_unsigned()) {
    // Layers without a name can only be written by number.
    int layer = readInt(j, path);
    if (layer < 0 || layer >= ProjectSettings::kLayers)
      fail(path, "expected a layer number from 0 to 15", j);
    return layer;
  }
  if (!j.is_string()) fail(path, expected, j);
  // A negative result means that no layer has this name.
  int layer = settings.layer(j.get<std::string>());
  if (layer < 0) fail(path, expected, j);
  return layer;
}

Json floatJson(float v) {
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  if (std::isnan(v)) return "NaN";
  char buf[32];
  // Writes the shortest digits that identify the float, then reads them as a double. Widening 0.1f
  // directly would show as 0.10000000149011612 in the file; this way it shows as 0.1. One byte is
  // held back because to_chars does not terminate its output.
  auto res = std::to_chars(buf, buf + sizeof buf - 1, v);
  *res.ptr = '\0';
  return std::strtod(buf, nullptr);
}

Json vec2Json(Vec2 v) {
  return Json::array({floatJson(v.x), floatJson(v.y)});
}
Json vec3Json(Vec3 v) {
  return Json::array({floatJson(v.x), floatJson(v.y), floatJson(v.z)});
}

// `dst` must point to a live object of exactly the C++ type that `type` describes; the casts
// cannot check it. For the plain kinds the reader finishes before the assignment, so a DataError
// leaves the old value.
void readValue(const ValueType& type, const Json& j, void* dst, const std::string& path,
               const ValueReadContext& ctx) {
  switch (type.kind) {
    case ValueKind::Bool:
      *static_cast<bool*>(dst) = readBool(j, path);
      return;
    case ValueKind::Int:
      *static_cast<int*>(dst) = readInt(j, path);
      return;
    case ValueKind::Float:
      *static_cast<float*>(dst) = readFloat(j, path);
      return;
    case ValueKind::String:
      *static_cast<std::string*>(dst) = readString(j, path);
      return;
    case ValueKind::Vec2:
      *static_cast<Vec2*>(dst) = readVec2(j, path);
      return;
    case ValueKind::Vec3:
      *static_cast<Vec3*>(dst) = readVec3(j, path);
      return;
    case ValueKind::Color:
      *static_cast<Color*>(dst) = readColor(j, path);
      return;
    case ValueKind::Enum:
      // The enum's own C++ type is not known here, so the int is stored through the type's setter.
      type.setEnum(dst, readEnum(*type.enumInfo, j, path));
      return;
    case ValueKind::LayerMask:
      *static_cast<LayerMask*>(dst) = readLayerMask(j, path, settingsOr(ctx.settings));
      return;
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef:
      readReference(type, j, dst, path, ctx);
      return;
    case ValueKind::TemplateRef:
      readTemplateRef(j, dst, path, ctx);
      return;
    case ValueKind::Asset:
      readAsset(type, j, dst, path, ctx);
      return;
    case ValueKind::Array:
      readArray(type, j, dst, path, ctx);
      return;
    case ValueKind::OpCall:
      readOpCall(j, dst, path);
      return;
  }
  // The switch has no default, so a kind without a case ends up here as an error with its path.
  throw DataError(path, "this field's type cannot be read from data");
}

Json writeValue(const ValueType& type, const void* src, const ValueWriteContext& ctx) {
  switch (type.kind) {
    case ValueKind::Bool:
      return *static_cast<const bool*>(src);
    case ValueKind::Int:
      return *static_cast<const int*>(src);
    case ValueKind::Float:
      return floatJson(*static_cast<const float*>(src));
    case ValueKind::String:
      return *static_cast<const std::string*>(src);
    case ValueKind::Vec2:
      return vec2Json(*static_cast<const Vec2*>(src));
    case ValueKind::Vec3:
      return vec3Json(*static_cast<const Vec3*>(src));
    case ValueKind::Color:
      return colorJson(*static_cast<const Color*>(src));
    case ValueKind::Enum: {
      int v = type.getEnum(src);
      // A value that is missing from the enum's table has no name to write and goes out as its
      // number.
      if (const auto* entry = type.enumInfo->byValue(v)) return std::string(entry->first);
      return v;
    }
    case ValueKind::LayerMask:
      return layerMaskJson(*static_cast<const LayerMask*>(src), settingsOr(ctx.settings));
    case ValueKind::ObjectRef: {
      const SceneObject* o = type.getObject(src);
      // Null stands both for an unset reference and for a context without a callback to name the
      // object.
      return o && ctx.objectRef ? ctx.objectRef(*o) : Json(nullptr);
    }
    case ValueKind::ComponentRef: {
      const Component* c = type.getComponent(src);
      return c && ctx.componentRef ? ctx.componentRef(*c) : Json(nullptr);
    }
    case ValueKind::TemplateRef: {
      const auto& t = *static_cast<const TemplateRef*>(src);
      return t.empty() ? Json(nullptr) : Json(t.name);
    }
    case ValueKind::Asset: {
      // assetName serves reading and writing and so takes a mutable pointer; the name is only read
      // here.
      const std::string& name = assetName(type.assetKind, const_cast<void*>(src));
      return name.empty() ? Json(nullptr) : Json(name);
    }
    case ValueKind::Array: {
      Json out = Json::array();
      // arrayAt wants a mutable pointer, but the elements are only read. Each goes through
      // writeValue again, which handles arrays of arrays.
      void* arr = const_cast<void*>(src);
      std::size_t n = type.arraySize(src);
      for (std::size_t i = 0; i < n; ++i)
        out.push_back(writeValue(*type.element, type.arrayAt(arr, i), ctx));
      return out;
    }
    case ValueKind::OpCall: {
      const auto& call = *static_cast<const OpCall*>(src);
      return call.empty() ? Json(nullptr) : Json(formatOpCall(call));
    }
  }
  // A kind without a case is written as null, whereas readValue throws for it.
  return nullptr;
}

}  // namespace engine
