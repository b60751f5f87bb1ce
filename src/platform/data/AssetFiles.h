#pragma once

// Finding the file of an asset the scene data names (a sprite, a sound clip) under the asset
// folder. Names come from scene files, so a name can never lead outside that folder.

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

/// A relative path inside the asset folder: not empty, not absolute, no "." or ".." parts, no
/// backslashes or control characters.
bool isSafeAssetName(std::string_view name);

/// The first regular file among `dir`/<sub>/<name><ext> for every sub-folder ("" is the folder
/// itself) and extension ("" is the name as given), or an empty string when there is none or the
/// name is not safe.
std::string findAssetFile(const std::string& dir, std::string_view name,
                          std::initializer_list<const char*> subFolders,
                          std::initializer_list<const char*> extensions);

}  // namespace engine
