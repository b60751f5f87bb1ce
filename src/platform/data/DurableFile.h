#pragma once

// Writing a file so that either its old or its new content survives a crash or a power cut: the
// text goes to a temporary file beside it, is flushed to the disk, and the temporary file is
// renamed over the old one (then the folder is flushed, so the rename lasts too). The file
// operations go through FileOps, so a test can trace them or make one fail.

#include <string>

namespace engine {

class FileOps {
 public:
  virtual ~FileOps() = default;
  /// Creates (or empties) a file for writing; a handle >= 0, or -1 with the reason in `error`.
  virtual int create(const std::string& path, std::string& error) = 0;
  virtual bool write(int handle, const std::string& data, std::string& error) = 0;
  /// Makes what was written reach the disk.
  virtual bool flush(int handle, std::string& error) = 0;
  virtual bool close(int handle, std::string& error) = 0;
  virtual bool rename(const std::string& from, const std::string& to, std::string& error) = 0;
  virtual void remove(const std::string& path) = 0;
  /// Flushes a folder's entries (a rename inside it) to the disk.
  virtual void flushFolder(const std::string& folder) = 0;
};

/// The operating system's files.
FileOps& systemFileOps();

/// Writes `text` to `path` through a temporary "<path>.tmp-<process id>" in the same folder.
/// False with the reason in `error`; the old file is then untouched and the temporary gone.
bool writeFileDurably(const std::string& path, const std::string& text, std::string& error,
                      FileOps& ops = systemFileOps());

}  // namespace engine
