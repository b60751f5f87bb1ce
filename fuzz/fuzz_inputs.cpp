// Writes the scene loader fuzzer's dictionary and its per-type seed scenes from the type
// registry, so they cover every component type and field the game has:
//
//   fuzz_inputs write fuzz/     writes fuzz/scene.dict and fuzz/corpus/type_<Type>.json
//   fuzz_inputs check fuzz/     fails when a type or field has no entry there (a test): a new
//                               component, field or enumeration value needs `write` again
//
// The dictionary holds the scene format's keys, every type, field, operation and enumeration
// name, the fixtures' layer, template and controller names, and values at the edges of the
// format (numbers past float and int range, "Infinity").

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SceneLoaderCheck.h"

namespace fs = std::filesystem;

namespace {

void addEnum(const engine::ValueType& type, std::set<std::string>& out) {
  const engine::ValueType* t = &type;
  while (t->kind == engine::ValueKind::Array && t->element) t = t->element;
  if (t->kind == engine::ValueKind::Enum && t->enumInfo)
    for (const auto& [name, value] : t->enumInfo->values)
      out.insert("\"" + std::string(name) + "\"");
}

/// Every token, quoted as it appears in a scene file.
std::set<std::string> tokens() {
  std::set<std::string> out;
  for (const char* key :
       {"objects", "id", "name", "tag", "layer", "active", "transform", "position", "rotation",
        "scale", "components", "children", "template", "overrides", "enabled"})
    out.insert("\"" + std::string(key) + "\":");
  for (const char* value :
       {"true", "false",  "null",      "\"Infinity\"", "\"-Infinity\"",     "1e400",      "-1e400",
        "3e38", "5e21",   "1e39",      "2147483648",   "-2147483649",       "4294967296", "0.0",
        "-0",   "[0, 0]", "[0, 0, 0]", "\"#FF8000\"",  "[1, 0.5, 0, 0.25]", "{}",         "[]"})
    out.insert(value);
  for (const auto& info : engine::TypeRegistry::instance().all()) {
    out.insert("\"" + info->name + "\":");
    out.insert("\"" + info->name + "#2\":");
    for (const auto& f : info->fields) {
      out.insert("\"" + f.name + "\":");
      addEnum(*f.type, out);
    }
    for (const auto& op : info->ops) out.insert("\"" + info->name + "." + op.name + "(");
  }
  for (const std::string& layer : fuzz::fixtureSettings().layerNames)
    if (!layer.empty()) out.insert("\"" + layer + "\"");
  engine::SceneFile files({fuzz::kFixtures, fuzz::kScenes});
  for (const std::string& t : files.templateNames()) out.insert("\"" + t + "\"");
  for (const std::string& a : files.animatorNames()) out.insert("\"" + a + "\"");
  return out;
}

std::string dictText() {
  std::string text =
      "# The scene loader fuzzer's dictionary, written by `fuzz_inputs write fuzz/` from the\n"
      "# component type registry; do not edit by hand.\n";
  for (const std::string& token : tokens()) {
    text += '"';
    for (char c : token) {
      if (c == '"' || c == '\\') text += '\\';
      text += c;
    }
    text += "\"\n";
  }
  return text;
}

/// One seed scene per creatable component type: an object with that component, every field
/// written out as the loader's dump gives it.
std::vector<std::pair<std::string, std::string>> corpus() {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& info : engine::TypeRegistry::instance().all()) {
    if (!info->create) continue;
    const std::string plain =
        R"({"objects": [{"id": "o", "name": "O", "components": {")" + info->name + R"(": {}}}]})";
    engine::SceneFile files({fuzz::kFixtures, fuzz::kScenes});
    files.setSceneText("Seed", plain);
    engine::Json dump;
    std::string error;
    std::string text = engine::dumpSceneData(files, "Seed", fuzz::fixtureSettings(), dump, error)
                           ? engine::dumpText(dump)
                           : plain + "\n";
    out.emplace_back("type_" + info->name + ".json", std::move(text));
  }
  return out;
}

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc == 3 ? argv[1] : "";
  if (mode != "write" && mode != "check") {
    std::cerr << "usage: fuzz_inputs write|check FUZZ_FOLDER\n";
    return 2;
  }
  const fs::path dir = argv[2];
  if (mode == "write") {
    for (const auto& [name, text] : corpus())
      std::ofstream(dir / "corpus" / name, std::ios::binary | std::ios::trunc) << text;
    std::ofstream(dir / "scene.dict", std::ios::binary | std::ios::trunc) << dictText();
    return 0;
  }
  // Coverage, not sameness: a changed default leaves the seeds good enough.
  std::vector<std::string> missing;
  for (const auto& [name, text] : corpus())
    if (!fs::exists(dir / "corpus" / name)) missing.push_back("corpus/" + name);
  std::set<std::string> lines;
  {
    std::istringstream dict(readAll(dir / "scene.dict"));
    for (std::string line; std::getline(dict, line);) lines.insert(line);
  }
  std::istringstream wanted(dictText());
  for (std::string line; std::getline(wanted, line);)
    if (!lines.count(line)) missing.push_back("scene.dict entry " + line);
  for (const std::string& m : missing) std::cerr << "fuzz_inputs: missing " << m << "\n";
  if (!missing.empty())
    std::cerr << "fuzz_inputs: the fuzzer's inputs miss types or fields of the registry; run: "
                 "fuzz_inputs write "
              << dir.string() << "\n";
  return missing.empty() ? 0 : 1;
}
