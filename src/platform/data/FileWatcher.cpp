/*
 * Notices changed files by comparing each one's stamp, its modification time and size, with the
 * stamp last noted.
 */
#include "platform/data/FileWatcher.h"

#include <sys/stat.h>

namespace engine {

FileWatcher::Stamp FileWatcher::stampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  // Seconds and nanoseconds become one count: 2 s and 5 ns give 2000000005.
  return {true, static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
          static_cast<std::int64_t>(st.st_size)};
}

void FileWatcher::watch(std::vector<std::string> paths) {
  files_.clear();
  for (auto& p : paths) {
    Stamp s = stampOf(p);
    files_.push_back({std::move(p), s});
  }
}

void FileWatcher::acknowledge(const std::string& path) {
  // Takes the present stamp as known, so poll does not report this change.
  for (auto& f : files_)
    if (f.path == path) f.stamp = stampOf(path);
}

std::vector<std::string> FileWatcher::poll(double now) {
  std::vector<std::string> changed;
  if (now - lastLook_ < interval_) return changed;
  lastLook_ = now;
  ++looks_;
  for (auto& f : files_) {
    Stamp s = stampOf(f.path);
    if (s == f.stamp) continue;
    // Noted at once, so each change is reported once.
    f.stamp = s;
    changed.push_back(f.path);
  }
  return changed;
}

const std::vector<std::string>& FileWatcher::paths() const {
  names_.clear();
  for (const auto& f : files_) names_.push_back(f.path);
  return names_;
}

}  // namespace engine
