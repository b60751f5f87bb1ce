#include "platform/data/DurableFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {

namespace {

std::string errnoText() {
  return std::strerror(errno);
}

class SystemFileOps : public FileOps {
 public:
  int create(const std::string& path, std::string& error) override {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) error = "cannot create " + path + ": " + errnoText();
    return fd;
  }
  bool write(int fd, const std::string& data, std::string& error) override {
    std::size_t done = 0;
    while (done < data.size()) {
      ssize_t n = ::write(fd, data.data() + done, data.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        error = errnoText();
        return false;
      }
      done += static_cast<std::size_t>(n);
    }
    return true;
  }
  bool flush(int fd, std::string& error) override {
    if (::fsync(fd) == 0) return true;
    error = errnoText();
    return false;
  }
  bool close(int fd, std::string& error) override {
    if (::close(fd) == 0) return true;
    error = errnoText();
    return false;
  }
  bool rename(const std::string& from, const std::string& to, std::string& error) override {
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    error = errnoText();
    return false;
  }
  void remove(const std::string& path) override { ::unlink(path.c_str()); }
  void flushFolder(const std::string& folder) override {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
  }
};

}  // namespace

FileOps& systemFileOps() {
  static SystemFileOps ops;
  return ops;
}

bool writeFileDurably(const std::string& path, const std::string& text, std::string& error,
                      FileOps& ops) {
  const std::string tmp = path + ".tmp-" + std::to_string(::getpid());
  std::string why;
  int handle = ops.create(tmp, why);
  if (handle < 0) {
    error = why;
    return false;
  }
  bool ok = ops.write(handle, text, why) && ops.flush(handle, why);
  std::string closeWhy;
  if (!ops.close(handle, closeWhy) && ok) {
    ok = false;
    why = closeWhy;
  }
  if (!ok) {
    error = "cannot write " + tmp + ": " + why;
    ops.remove(tmp);
    return false;
  }
  if (!ops.rename(tmp, path, why)) {
    error = "cannot replace " + path + ": " + why;
    ops.remove(tmp);
    return false;
  }
  ops.flushFolder(std::filesystem::path(path).parent_path().string());
  return true;
}

}  // namespace engine
