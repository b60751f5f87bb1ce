/*
 * Checks an asset name part by part, then tries it in each sub-folder with each extension until a
 * regular file turns up.
 */
#include "platform/data/AssetFiles.h"

#include <filesystem>

namespace engine {

bool isSafeAssetName(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  for (char c : name) {
    // Without the cast, bytes above 0x7F could be negative and pass for control characters.
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || c == '\\') return false;
  }
  std::size_t start = 0;
  // `<=` gives a trailing slash its empty last part: "a/" reaches start 2, equal to the size, and
  // is refused.
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

std::string findAssetFile(const std::string& dir, std::string_view name,
                          std::initializer_list<const char*> subFolders,
                          std::initializer_list<const char*> extensions) {
  namespace fs = std::filesystem;
  if (!isSafeAssetName(name)) return {};
  for (const char* sub : subFolders) {
    // Folder order outweighs extension order.
    for (const char* ext : extensions) {
      fs::path candidate = fs::path(dir) / sub / (std::string(name) + ext);
      std::error_code ec;
      if (fs::is_regular_file(candidate, ec)) return candidate.lexically_normal().string();
    }
  }
  return {};
}

}  // namespace engine
