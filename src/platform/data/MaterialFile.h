#pragma once

// Material files: scenes/materials/<Name>.json, read when a scene names the material (a line's
// textured vine, say). A material named in data without a file is a plain white one.
//
//   { "texture": "vine", "color": "#FFFFFF", "textureScale": [9, 1], "textureOffset": [0, 0] }

#include <string>

#include "platform/data/ValueJson.h"
#include "platform/render/Material.h"

namespace engine {

/// Reads a material document; false with "file: /path: what was expected" in `error`.
bool readMaterial(const Json& doc, const std::string& file, const std::string& name, Material& out,
                  std::string& error);
/// Reads the material file at `path`.
bool loadMaterialFile(const std::string& path, const std::string& name, Material& out,
                      std::string& error);

}  // namespace engine
