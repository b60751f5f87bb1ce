#pragma once

// Writing a file so that a crash or a power cut leaves either the old file or the new one,
// never a mix: the stored settings, recordings and saved scenes all go through here.

#include <functional>
#include <string>

namespace engine {

/// The steps of a durable write, in the order they happen.
enum class FileWriteStep {
  CreateTemporary,  // "<path>.tmp-<process id>" in the same folder
  Write,            // the whole text into the temporary file
  FlushFile,        // fsync of the temporary file
  Close,
  Rename,       // the temporary file over `path`
  FlushFolder,  // fsync of the folder, so that the rename itself is on disk
};

/// Writes `data` to `path` so that either the old or the new file survives: a temporary file in
/// the same folder, flushed to disk, renamed over the old one, and the folder flushed. Creates
/// the folder when it is missing. On failure the old file is untouched, the temporary file is
/// removed and `error` names the file and the reason.
bool writeFileDurably(const std::string& path, const std::string& data, std::string& error);

/// Sees each step of every durable write before it is taken (`path` is the file the step works
/// on); returning false makes that step fail as a full disk would. Tests trace and break writes
/// with it; an empty function removes the hook.
using FileWriteHook = std::function<bool(FileWriteStep step, const std::string& path)>;
void setFileWriteHook(FileWriteHook hook);

}  // namespace engine
