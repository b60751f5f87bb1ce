#pragma once

// Reading data files (scenes, templates, animation controllers, project settings, replays and the
// stored settings), with the checks every data file gets: only regular files are read, never
// more than their size limit, and the JSON inside is checked for malformed text (reported with
// its line, column and JSON path), duplicate keys (which JSON parsers otherwise let the last one
// win silently), absurd nesting, huge containers and numbers out of range.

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

/// What reading a data file found.
enum class DataFileStatus {
  Read,        // the whole file is in the text
  Missing,     // nothing at the path
  Folder,      // a folder, not a file
  NotRegular,  // a pipe, device, socket...: never read, it may never end
  TooLarge,    // larger than the limit
  Unreadable,  // open or read failed
};

/// Reads the whole regular file at `path` into `out`, at most `limit` bytes. Folders, pipes,
/// devices and sockets are refused without reading (the file is opened without blocking, so a
/// named pipe nobody writes to cannot stall the game), and so is a file over `limit`. Anything
/// but Read leaves a message naming the file in `error`.
DataFileStatus readDataFile(const std::string& path, std::size_t limit, std::string& out,
                            std::string& error);

/// A size limit as messages show it: "8 MiB", "64 KiB", "100 bytes".
std::string byteSizeText(std::size_t bytes);

/// Parses `text`. On failure returns false with the file, the place and what is wrong in
/// `error`: "file: line L, column C: /path: malformed JSON: expected a value, found '}'" for
/// malformed text, "file: /path: duplicate key" and "file: /path: ..." for the limits.
bool parseJsonText(std::string_view text, const std::string& file, Json& out, std::string& error);

/// Reads (readDataFile, limit kMaxDataFileBytes) and parses the file at `path`; the path names
/// the file in messages.
bool loadJsonFile(const std::string& path, Json& out, std::string& error);

/// `file: path: message`, the one form of a data error ("/" stands for the whole document).
std::string dataErrorText(const std::string& file, const std::string& path,
                          const std::string& message);

}  // namespace engine
