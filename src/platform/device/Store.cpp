#include "platform/device/Store.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>

#include "platform/core/Log.h"
#include "platform/data/DurableFile.h"
#include "platform/data/JsonFile.h"

namespace engine {

namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, int, std::less<>>;

class MemoryStore : public Store {
 public:
  int getInt(std::string_view key, int fallback) const override {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
  }
  void setInt(std::string_view key, int value) override { values_[std::string(key)] = value; }
  bool hasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }
  void deleteAll() override { values_.clear(); }
  Values snapshot() const override { return values_; }

 protected:
  Values values_;
};

std::string errnoText() {
  return std::strerror(errno);
}

// Reads the store file into `out`. Missing: false with an empty reason (a first run). Otherwise
// false with the reason the file cannot be used.
bool readValues(const fs::path& path, Values& out, std::string& reason) {
  std::string text;
  DataFileStatus status = readDataFile(path.string(), kMaxStoreFileBytes, text, reason);
  if (status == DataFileStatus::Missing) reason.clear();
  if (status != DataFileStatus::Read) return false;
  Json doc;
  if (!parseJsonText(text, path.string(), doc, reason)) return false;
  if (!doc.is_object()) {
    reason = dataErrorText(path.string(), "/", "expected an object, found " + describeJson(doc));
    return false;
  }
  for (const auto& [key, value] : doc.items()) {
    bool isInt32 = false;
    if (value.is_number_unsigned()) {
      isInt32 = value.get<std::uint64_t>() <=
                static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    } else if (value.is_number_integer()) {
      auto v = value.get<std::int64_t>();
      isInt32 = v >= std::numeric_limits<std::int32_t>::min() &&
                v <= std::numeric_limits<std::int32_t>::max();
    }
    if (!isInt32) {
      reason = dataErrorText(path.string(), jsonPath("", key),
                             "expected a 32-bit integer, found " + describeJson(value));
      return false;
    }
    out[key] = value.get<int>();
  }
  return true;
}

// Removes "<path>.tmp-<pid>" files whose process is gone: writes killed before their rename.
// A file of a live process (another copy of the game, mid-write) is left alone.
void removeStaleTemporaries(const fs::path& path, Log& log) {
  const std::string prefix = path.filename().string() + ".tmp-";
  fs::path dir = path.parent_path();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir.empty() ? fs::path(".") : dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = name.substr(prefix.size());
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
      continue;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
    std::error_code removeError;
    if (fs::remove(entry.path(), removeError))
      log.info("Stored settings: removed " + entry.path().string() +
               ", left by a write that did not finish");
  }
}

// The first "<path>.corrupt-<n>" that does not exist yet, so no earlier copy is overwritten.
fs::path freeCorruptPath(const fs::path& path) {
  for (int n = 1;; ++n) {
    fs::path candidate = path;
    candidate += ".corrupt-" + std::to_string(n);
    // A link counts as taken even when it points nowhere: the copy aside may be a link. A name
    // that cannot be looked at is tried; the rename then says why it fails.
    struct stat st {};
    if (::lstat(candidate.c_str(), &st) != 0) return candidate;
  }
}

class FileStore : public MemoryStore {
 public:
  FileStore(fs::path path, Log& log) : path_(std::move(path)), log_(log) {
    removeStaleTemporaries(path_, log_);
    load();
  }

  std::string saveProblem() const override { return saveProblem_; }

  void setInt(std::string_view key, int value) override {
    MemoryStore::setInt(key, value);
    save();
  }
  void deleteAll() override {
    MemoryStore::deleteAll();
    save();
  }

 private:
  void load() {
    std::string reason;
    Values loaded;
    if (readValues(path_, loaded, reason)) {
      values_ = std::move(loaded);
      return;
    }
    if (reason.empty()) return;  // no file yet
    std::error_code ec;
    if (fs::is_directory(path_, ec)) {
      memoryOnly("Stored settings " + path_.string() + " is a folder, not a file");
      return;
    }
    setAside(reason);
  }

  // Keeps the store in memory for the rest of the run, said in the log and in saveProblem().
  void memoryOnly(const std::string& why) {
    log_.error(why + "; started from defaults, kept in memory only");
    memoryOnly_ = true;
    saveProblem_ = why + "; nothing of this run is saved";
  }

  // Keeps the unusable file next to the store, bytes intact, and starts from defaults. If it
  // cannot be moved, the store stays in memory only so the next write does not destroy it.
  void setAside(const std::string& reason) {
    fs::path aside = freeCorruptPath(path_);
    if (::rename(path_.c_str(), aside.c_str()) == 0) {
      log_.error("Stored settings cannot be used: " + reason + "; kept it as " + aside.string() +
                 " and started from defaults");
      return;
    }
    memoryOnly("Stored settings cannot be used: " + reason + ", and cannot be moved to " +
               aside.string() + " (" + errnoText() + ")");
  }

  void save() {
    if (memoryOnly_) return;
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values_) doc[key] = value;
    std::string text = doc.dump(2) + "\n";
    std::string error;
    if (text.size() > kMaxStoreFileBytes) {
      // A file past the limit would be refused when read back.
      error =
          path_.string() + " would be larger than the limit of " + byteSizeText(kMaxStoreFileBytes);
    } else if (writeFileDurably(path_.string(), text, error)) {
      return;
    }
    log_.error("Stored settings not saved: " + error);
    if (saveProblem_.empty()) saveProblem_ = "stored settings not saved: " + error;
  }

  fs::path path_;
  Log& log_;
  bool memoryOnly_ = false;
  std::string saveProblem_;
};

}  // namespace

std::unique_ptr<Store> makeMemoryStore() {
  return std::make_unique<MemoryStore>();
}

std::unique_ptr<Store> makeFileStore(const std::string& path, Log& log) {
  return std::make_unique<FileStore>(path, log);
}

}  // namespace engine
