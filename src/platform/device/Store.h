#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Log;

/// The persistent key-value store of 32-bit integers (the stored settings).
class Store {
 public:
  virtual ~Store() = default;
  /// The value under `key`, or `fallback` when the key was never written (or was deleted).
  virtual int getInt(std::string_view key, int fallback = 0) const = 0;
  /// Writes the value; the file back end has it on disk before returning.
  virtual void setInt(std::string_view key, int value) = 0;
  virtual bool hasKey(std::string_view key) const = 0;
  virtual void deleteAll() = 0;
  /// Makes sure every write has reached the disk (the game going to the background calls it).
  /// The file back end writes through, so there is nothing left to do by then.
  virtual void flush() {}
  /// Every key and value, for reports and tests.
  virtual std::map<std::string, int, std::less<>> snapshot() const = 0;
  /// Why writes of this run did not all reach the disk (the first reason), or empty. A store
  /// kept in memory only has nothing to save and reports nothing.
  virtual std::string saveProblem() const { return {}; }
};

/// Stored settings files larger than this are not read (kept aside like a corrupt file), and a
/// store that would grow past it is not written.
inline constexpr std::size_t kMaxStoreFileBytes = 1u << 20;

/// A store that lives in memory only (tests).
std::unique_ptr<Store> makeMemoryStore();

/// A store kept in a JSON file at `path`. Every write reaches the disk before the call returns
/// (temporary file "<path>.tmp-<process id>", fsync, rename). Temporary files left by earlier
/// runs that were killed mid-write are removed at the start. A file that cannot be read or
/// parsed, is too large or is no regular file (a pipe, a device) is moved aside to
/// "<path>.corrupt-<n>", reported in `log`, and the store starts empty.
std::unique_ptr<Store> makeFileStore(const std::string& path, Log& log);

}  // namespace engine
