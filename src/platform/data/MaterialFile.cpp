/*
 * Turns a JSON object, or the file holding one, into a Material, and turns a DataError thrown on
 * the way into one message naming the file and the place.
 */
#include "platform/data/MaterialFile.h"

#include "platform/data/JsonFile.h"

namespace engine {

bool readMaterial(const Json& doc, const std::string& file, const std::string& name, Material& out,
                  std::string& error) {
  // Filled here and moved to `out` only at the end, so a failure halfway leaves the caller's
  // material untouched. Keys the document leaves out keep Material's defaults.
  Material m;
  m.name = name;
  try {
    if (!doc.is_object()) throw DataError("", "expected an object, found " + describeJson(doc));
    for (const auto& [key, value] : doc.items()) {
      const std::string path = jsonPath("", key);
      if (key == "texture") {
        readValue(valueTypeOf<SpriteAsset>(), value, &m.texture, path, {});
      } else if (key == "color") {
        readValue(valueTypeOf<Color>(), value, &m.color, path, {});
      } else if (key == "textureScale") {
        m.textureScale = readVec2(value, path);
      } else if (key == "textureOffset") {
        m.textureOffset = readVec2(value, path);
      } else {
        // The name comes from the caller, so even a "name" key ends here.
        throw DataError(path, "unknown key (expected texture, color, textureScale, textureOffset)");
      }
    }
  } catch (const DataError& e) {
    error = dataErrorText(file, e.path(), e.message());
    return false;
  }
  out = std::move(m);
  return true;
}

bool loadMaterialFile(const std::string& path, const std::string& name, Material& out,
                      std::string& error) {
  Json doc;
  return loadJsonFile(path, doc, error) && readMaterial(doc, path, name, out, error);
}

}  // namespace engine
