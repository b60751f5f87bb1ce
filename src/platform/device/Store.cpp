#include "platform/device/Store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Log.h"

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

bool writeAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Writes `data` to `path` so that either the old or the new file survives a crash or power cut:
// a temporary file in the same folder, flushed to disk, renamed over the old one, and the folder
// flushed so that the rename itself is durable.
bool writeFileDurably(const fs::path& path, const std::string& data, std::string& error) {
  std::error_code ec;
  fs::path dir = path.parent_path();
  if (!dir.empty()) fs::create_directories(dir, ec);
  if (ec) {
    error = "cannot create folder " + dir.string() + ": " + ec.message();
    return false;
  }
  fs::path tmp = path;
  tmp += ".tmp-" + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot create " + tmp.string() + ": " + errnoText();
    return false;
  }
  bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
  if (!ok) error = "cannot write " + tmp.string() + ": " + errnoText();
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = "cannot write " + tmp.string() + ": " + errnoText();
  }
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = "cannot replace " + path.string() + ": " + errnoText();
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

// Reads the store file. Returns false with a reason when the file exists but cannot be used.
bool readValues(const fs::path& path, Values& out, std::string& reason) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    reason = "cannot be opened: " + errnoText();
    return false;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) {
    reason = "cannot be read";
    return false;
  }
  nlohmann::json doc = nlohmann::json::parse(buffer.str(), nullptr, false);
  if (doc.is_discarded()) {
    reason = "is not valid JSON";
    return false;
  }
  if (!doc.is_object()) {
    reason = "is not a JSON object";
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
      reason = "holds a value that is not a 32-bit integer under \"" + key + "\"";
      return false;
    }
    out[key] = value.get<int>();
  }
  return true;
}

// The first "<path>.corrupt-<n>" that does not exist yet, so no earlier copy is overwritten.
fs::path freeCorruptPath(const fs::path& path) {
  for (int n = 1;; ++n) {
    fs::path candidate = path;
    candidate += ".corrupt-" + std::to_string(n);
    std::error_code ec;
    if (!fs::exists(candidate, ec) && !ec) return candidate;
  }
}

class FileStore : public MemoryStore {
 public:
  FileStore(fs::path path, Log& log) : path_(std::move(path)), log_(log) { load(); }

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
    std::error_code ec;
    if (!fs::exists(path_, ec)) {
      if (ec)
        log_.error("Stored settings " + path_.string() + " cannot be checked: " + ec.message());
      return;
    }
    if (fs::is_directory(path_, ec)) {
      log_.error("Stored settings " + path_.string() +
                 " is a folder, not a file; started from defaults, kept in memory only");
      memoryOnly_ = true;
      return;
    }
    std::string reason;
    Values loaded;
    if (readValues(path_, loaded, reason)) {
      values_ = std::move(loaded);
      return;
    }
    setAside(reason);
  }

  // Keeps the unusable file next to the store, bytes intact, and starts from defaults. If it
  // cannot be moved, the store stays in memory only so the next write does not destroy it.
  void setAside(const std::string& reason) {
    fs::path aside = freeCorruptPath(path_);
    if (::rename(path_.c_str(), aside.c_str()) == 0) {
      log_.error("Stored settings " + path_.string() + " " + reason + "; kept it as " +
                 aside.string() + " and started from defaults");
      return;
    }
    log_.error("Stored settings " + path_.string() + " " + reason + " and cannot be moved to " +
               aside.string() + " (" + errnoText() +
               "); started from defaults, kept in memory only");
    memoryOnly_ = true;
  }

  void save() {
    if (memoryOnly_) return;
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values_) doc[key] = value;
    std::string error;
    if (!writeFileDurably(path_, doc.dump(2) + "\n", error))
      log_.error("Stored settings not saved: " + error);
  }

  fs::path path_;
  Log& log_;
  bool memoryOnly_ = false;
};

}  // namespace

std::unique_ptr<Store> makeMemoryStore() {
  return std::make_unique<MemoryStore>();
}

std::unique_ptr<Store> makeFileStore(const std::string& path, Log& log) {
  return std::make_unique<FileStore>(path, log);
}

}  // namespace engine
