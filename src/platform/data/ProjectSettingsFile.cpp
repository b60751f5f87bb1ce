/*
 * Reads a parsed settings document into a ProjectSettings and writes one back as JSON. Each
 * section has its own reader, which checks values as it stores them in a working copy and throws
 * DataError with the JSON path of the first bad one. readProjectSettings turns that exception into
 * the error text and hands the copy over only once the whole document has passed.
 */
#include "platform/data/ProjectSettingsFile.h"

#include "platform/data/JsonFile.h"

namespace engine {

namespace {

void readLayers(const Json& j, const std::string& path, ProjectSettings& s) {
  if (!j.is_object())
    throw DataError(path,
                    "expected an object of layer names and numbers, found " + describeJson(j));
  // A layers section replaces the whole name table. Clearing it also keeps names the caller passed
  // in from counting as duplicates below.
  s.layerNames.fill({});
  for (const auto& [name, v] : j.items()) {
    std::string p = jsonPath(path, name);
    if (!isPlainName(name))
      throw DataError(p, "expected a layer name (letters, digits, '_' or '-')");
    int layer = readInt(v, p);
    if (layer < 0 || layer >= ProjectSettings::kLayers)
      throw DataError(p, "expected a layer number from 0 to 15, found " + describeJson(v));
    // With {"A": 3, "B": 3}, the entry visited first takes slot 3 and the other is refused.
    if (!s.layerNames[layer].empty())
      throw DataError(p, "layer " + std::to_string(layer) + " is already named \"" +
                             s.layerNames[layer] + "\"");
    s.layerNames[layer] = name;
  }
}

void readIgnoredPairs(const Json& j, const std::string& path, ProjectSettings& s) {
  if (!j.is_array())
    throw DataError(path, "expected an array of layer pairs, found " + describeJson(j));
  for (std::size_t i = 0; i < j.size(); ++i) {
    std::string p = jsonPath(path, i);
    const Json& pair = j[i];
    if (!pair.is_array() || pair.size() != 2)
      throw DataError(p, "expected a pair of layer names, found " + describeJson(pair));
    int a = readLayer(pair[0], jsonPath(p, 0), s);
    int b = readLayer(pair[1], jsonPath(p, 1), s);
    // Pairs are only switched off here: one already off in the incoming settings stays off, listed
    // or not.
    s.setLayersCollide(a, b, false);
  }
}

void readPhysics(const Json& j, const std::string& path, ProjectSettings& s) {
  if (!j.is_object()) throw DataError(path, "expected an object, found " + describeJson(j));
  for (const auto& [key, v] : j.items()) {
    std::string p = jsonPath(path, key);
    if (key == "fixedStep") {
      float step = readFloat(v, p);
      // Negating the valid range refuses NaN as well, since both comparisons are false for it;
      // testing for too small or too large would let it through.
      if (!(step >= 0.001f && step <= 0.5f))
        throw DataError(p, "expected a step from 0.001 to 0.5 seconds, found " + describeJson(v));
      s.fixedStep = step;
    } else if (key == "maxStepsPerFrame") {
      int n = readInt(v, p);
      if (n < 1 || n > 100)
        throw DataError(p, "expected a step count from 1 to 100, found " + describeJson(v));
      s.maxStepsPerFrame = n;
    } else if (key == "gravity") {
      s.gravity = readVec2(v, p);
    } else {
      throw DataError(p, "unknown key (expected fixedStep, maxStepsPerFrame, gravity)");
    }
  }
}

std::string readUrl(const Json& j, const std::string& path) {
  std::string url = readString(j, path);
  // Searching from position 0 can match only at the very start, so this is a case-sensitive prefix
  // test. Nothing after the scheme is looked at.
  bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  if (!url.empty() && !web)
    throw DataError(path, "expected an http:// or https:// address, found " + describeJson(j));
  return url;
}

}  // namespace

bool readProjectSettings(const Json& doc, const std::string& file, ProjectSettings& out,
                         std::string& error) {
  // Starting from the caller's values lets a key the document leaves out keep what it had.
  ProjectSettings s = out;
  try {
    if (!doc.is_object()) throw DataError("", "expected an object, found " + describeJson(doc));
    // Layers first: the collision pairs name them.
    if (auto it = doc.find("layers"); it != doc.end()) readLayers(*it, "/layers", s);
    for (const auto& [key, v] : doc.items()) {
      std::string p = jsonPath("", key);
      if (key == "layers") continue;
      if (key == "ignoreCollisions")
        readIgnoredPairs(v, p, s);
      else if (key == "physics")
        readPhysics(v, p, s);
      else if (key == "storePageUrl")
        s.storePageUrl = readUrl(v, p);
      else
        throw DataError(p,
                        "unknown key (expected layers, ignoreCollisions, physics, storePageUrl)");
    }
  } catch (const DataError& e) {
    error = dataErrorText(file, e.path(), e.message());
    return false;
  }
  out = std::move(s);
  return true;
}

bool loadProjectSettings(const std::string& path, ProjectSettings& out, std::string& error) {
  Json doc;
  // An unreadable file stops here, with `error` as the loader set it.
  return loadJsonFile(path, doc, error) && readProjectSettings(doc, path, out, error);
}

Json projectSettingsJson(const ProjectSettings& s) {
  Json layers = Json::object();
  for (int i = 0; i < ProjectSettings::kLayers; ++i)
    if (!s.layerNames[i].empty()) layers[s.layerNames[i]] = i;
  Json ignored = Json::array();
  // Starting b at a writes each pair once, (2, 5) but not (5, 2), and still covers a layer that
  // ignores itself, (2, 2).
  for (int a = 0; a < ProjectSettings::kLayers; ++a)
    for (int b = a; b < ProjectSettings::kLayers; ++b)
      if (!s.layersCollide(a, b)) {
        // A layer without a name can only be written as its number.
        auto name = [&](int l) {
          return s.layerNames[l].empty() ? Json(l) : Json(s.layerNames[l]);
        };
        ignored.push_back(Json::array({name(a), name(b)}));
      }
  return Json{{"layers", std::move(layers)},
              {"ignoreCollisions", std::move(ignored)},
              {"physics", Json{{"fixedStep", floatJson(s.fixedStep)},
                               {"maxStepsPerFrame", s.maxStepsPerFrame},
                               {"gravity", vec2Json(s.gravity)}}},
              {"storePageUrl", s.storePageUrl}};
}

}  // namespace engine
