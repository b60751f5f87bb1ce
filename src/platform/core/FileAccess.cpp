/*
 * Holds one hook for the whole process in a function-local static, empty at first, so reports are
 * dropped until one is installed.
 */
#include "platform/core/FileAccess.h"

#include <utility>

namespace engine {

namespace {

FileAccessHook& installedHook() {
  static FileAccessHook hook;
  return hook;
}

}  // namespace

FileAccessHook setFileAccessHook(FileAccessHook hook) {
  return std::exchange(installedHook(), std::move(hook));
}

void noteFileAccess(FileAccess kind, std::string_view what) {
  if (const FileAccessHook& hook = installedHook()) hook(kind, what);
}

}  // namespace engine
