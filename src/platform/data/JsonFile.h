#pragma once

// Reading data files as JSON, with the checks every data file gets: a size limit, malformed JSON
// reported with its line and column, duplicate keys (which JSON parsers otherwise let the last
// one win silently) and absurd nesting rejected.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/data/ValueJson.h"

namespace engine {

/// Data files larger than this are refused.
inline constexpr std::size_t kMaxDataFileBytes = 8u << 20;
/// JSON nested deeper than this is refused.
inline constexpr int kMaxJsonDepth = 200;
/// Arrays and objects with more elements than this are refused (a scene's "objects" array
/// included).
inline constexpr std::size_t kMaxJsonContainerSize = 100000;

/// Parses `text`. On failure returns false with "file: line L, column C: malformed JSON: ..." or
/// "file: /path: duplicate key ..." in `error`.
bool parseJsonText(std::string_view text, const std::string& file, Json& out, std::string& error);

/// Reads and parses the file at `path`; the path names the file in messages.
bool loadJsonFile(const std::string& path, Json& out, std::string& error);

/// Reads a whole file; false with a message when it is missing, unreadable or too large.
bool readTextFile(const std::string& path, std::string& out, std::string& error);

/// `file: path: message`, the one form of a data error ("/" stands for the whole document).
std::string dataErrorText(const std::string& file, const std::string& path,
                          const std::string& message);

}  // namespace engine
