#pragma once

// Notices when files change on disk, for reloading a scene while the game runs. It only asks
// the file system for each file's modification time and size (stat), never opens a file, and
// looks at most once every `interval` seconds, so it can be called between frames.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class FileWatcher {
 public:
  explicit FileWatcher(double interval = 0.5) : interval_(interval) {}

  /// The files to watch, from now on (their current state is the baseline).
  void watch(std::vector<std::string> paths);
  /// Takes the current state of one file as seen (a file the game wrote itself).
  void acknowledge(const std::string& path);
  /// The files that changed (written, removed or created) since they were last seen; empty
  /// until `interval` seconds (by `now`, any clock in seconds) have passed since the last look.
  std::vector<std::string> poll(double now);
  const std::vector<std::string>& paths() const;
  /// Looks done so far (each a stat of every file).
  std::int64_t looks() const { return looks_; }

 private:
  struct Stamp {
    bool exists = false;
    std::int64_t mtimeNs = 0;
    std::int64_t size = 0;
    bool operator==(const Stamp&) const = default;
  };
  struct Watched {
    std::string path;
    Stamp stamp;
  };
  static Stamp stampOf(const std::string& path);

  double interval_;
  double lastLook_ = -1e300;
  std::int64_t looks_ = 0;
  std::vector<Watched> files_;
  mutable std::vector<std::string> names_;
};

}  // namespace engine
