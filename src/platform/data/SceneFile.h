#pragma once

// The JSON scene loader: scenes/<Name>.json for scenes, scenes/templates/<Name>.json for
// templates, scenes/animators/<Name>.json for animation controllers, scenes/materials/<Name>.json
// for materials (MaterialFile.h). docs/scene-format.md
// describes the format. A load either builds the whole scene or fails with one message naming
// the file, the JSON path and what was expected; the runtime then drops what was built.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/data/ValueJson.h"

namespace engine {

class SceneOrigins;

class SceneFile : public SceneLoader {
 public:
  /// Looks in each folder in turn; the first folder holding a file of the name wins.
  explicit SceneFile(std::vector<std::string> folders);

  bool buildScene(std::string_view name, Scene& scene, std::string& error) override;
  SceneObject* buildTemplate(std::string_view name, Scene& scene, std::string& error) override;

  /// Builds a scene from JSON text that names itself `file` in messages (tests, the fuzzer).
  bool buildSceneText(std::string_view text, const std::string& file, Scene& scene,
                      std::string& error);
  /// Builds a parsed scene document.
  bool buildSceneJson(const Json& doc, const std::string& file, Scene& scene, std::string& error);

  /// Serves scene `name` from `text` instead of a file, ahead of the folders (tests, the fuzzer).
  /// The text names itself "<name>.json" in messages.
  void setSceneText(std::string name, std::string text);

  /// Puts a folder in front of the others (a `--scenes DIR` on the command line).
  void addFolderFirst(std::string folder);
  const std::vector<std::string>& folders() const { return folders_; }

  /// Every later build records where its objects are written into `origins` (null: none).
  void setOrigins(SceneOrigins* origins) { origins_ = origins; }
  SceneOrigins* origins() const { return origins_; }

  /// The names of the scenes, templates and animation controllers found, sorted, no duplicates.
  std::vector<std::string> sceneNames() const;
  std::vector<std::string> templateNames() const;
  std::vector<std::string> animatorNames() const;

  /// The file that holds scene / template / controller `name`, or "" when there is none (or the
  /// name is not a plain name).
  std::string sceneFile(std::string_view name) const;
  std::string templateFile(std::string_view name) const;
  std::string animatorFile(std::string_view name) const;
  /// The file of material `name` (scenes/materials/), or "" when it has none.
  std::string materialFile(std::string_view name) const;

 private:
  /// Builds `doc`; `release`, when not null, is `doc` itself, whose entries may be released as
  /// they are built.
  bool buildDocument(const Json& doc, Json* release, const std::string& file, Scene& scene,
                     std::string& error);
  std::string findFile(std::string_view sub, std::string_view name) const;
  std::vector<std::string> listNames(std::string_view sub) const;

  std::vector<std::string> folders_;
  std::vector<std::pair<std::string, std::string>> texts_;
  SceneOrigins* origins_ = nullptr;
};

}  // namespace engine
