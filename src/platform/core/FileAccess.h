#pragma once

// A process-wide hook on the engine's file reads: every file the engine opens for reading (scene
// and template files, animation controllers, sounds, pictures, fonts) and every JSON text it
// parses is reported to it. Tests count them to check that frames read nothing from disk: data
// is read when a scene loads, never while it plays.

#include <functional>
#include <string_view>

namespace engine {

enum class FileAccess {
  Open,       ///< a file opened for reading (its path)
  ParseJson,  ///< a JSON text parsed (the file it came from)
};

using FileAccessHook = std::function<void(FileAccess kind, std::string_view what)>;

/// Installs `hook` (empty: none) and returns the one it replaces.
FileAccessHook setFileAccessHook(FileAccessHook hook);

/// Reports an access to the hook, if one is installed.
void noteFileAccess(FileAccess kind, std::string_view what);

}  // namespace engine
