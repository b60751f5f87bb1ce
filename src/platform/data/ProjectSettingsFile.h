#pragma once

// scenes/project.json: layer names, which layers collide, the physics step and gravity, the
// store page address. docs/scene-format.md describes it.

#include <string>

#include "platform/core/Scene.h"
#include "platform/data/ValueJson.h"

namespace engine {

/// Reads the settings file at `path` over the defaults. On failure returns false with one
/// "file: path: message" line in `error` and leaves `out` untouched.
bool loadProjectSettings(const std::string& path, ProjectSettings& out, std::string& error);
/// The same from a parsed document.
bool readProjectSettings(const Json& doc, const std::string& file, ProjectSettings& out,
                         std::string& error);
/// The settings in the file's form.
Json projectSettingsJson(const ProjectSettings& settings);

}  // namespace engine
