#include "platform/data/DurableFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {

namespace {

namespace fs = std::filesystem;

FileWriteHook& hook() {
  static FileWriteHook h;
  return h;
}

// Asks the hook whether the step may go ahead; a refused step fails like a full disk.
bool allowed(FileWriteStep step, const std::string& path) {
  if (!hook() || hook()(step, path)) return true;
  errno = ENOSPC;
  return false;
}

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

}  // namespace

void setFileWriteHook(FileWriteHook h) {
  hook() = std::move(h);
}

bool writeFileDurably(const std::string& pathText, const std::string& data, std::string& error) {
  const fs::path path(pathText);
  std::error_code ec;
  const fs::path dir = path.parent_path();
  if (!dir.empty()) fs::create_directories(dir, ec);
  if (ec) {
    error = "cannot create folder " + dir.string() + ": " + ec.message();
    return false;
  }
  const std::string tmp = pathText + ".tmp-" + std::to_string(::getpid());
  int fd = -1;
  if (allowed(FileWriteStep::CreateTemporary, tmp))
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot create " + tmp + ": " + errnoText();
    return false;
  }
  bool ok = allowed(FileWriteStep::Write, tmp) && writeAll(fd, data) &&
            allowed(FileWriteStep::FlushFile, tmp) && ::fsync(fd) == 0;
  if (!ok) error = "cannot write " + tmp + ": " + errnoText();
  const bool closeAllowed = allowed(FileWriteStep::Close, tmp);
  if ((::close(fd) != 0 || !closeAllowed) && ok) {
    ok = false;
    error = "cannot write " + tmp + ": " + errnoText();
  }
  if (ok &&
      !(allowed(FileWriteStep::Rename, pathText) && ::rename(tmp.c_str(), pathText.c_str()) == 0)) {
    ok = false;
    error = "cannot replace " + pathText + ": " + errnoText();
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  // The new file is in place; a folder that cannot be flushed only weakens the guarantee
  // against a power cut, so it is not reported as a failed write.
  const std::string folder = dir.empty() ? "." : dir.string();
  if (allowed(FileWriteStep::FlushFolder, folder)) {
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  }
  return true;
}

}  // namespace engine
