// Device services on SDL: web addresses go to the desktop's opener as one argument (a stand-in
// opener on PATH records what it was given), anything but http/https is refused; vibration
// without a rumble device does nothing and says so once.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/core/Log.h"
#include "platform/sdl/SdlDevice.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class SdlDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("liana_device_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    record = dir / "opened.txt";
    fs::path opener = dir / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$LIANA_TEST_OPENED\"\n";
    fs::permissions(opener, fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    oldPath = path ? path : "";
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
    setenv("LIANA_TEST_OPENED", record.string().c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", oldPath.c_str(), 1);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // What the opener was given: the argument count and the first argument, once it ran.
  std::string opened(double seconds = 5.0) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      std::ifstream in(record);
      std::stringstream text;
      text << in.rdbuf();
      if (text.str().find('\n', text.str().find('\n') + 1) != std::string::npos) return text.str();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
  }

  fs::path dir, record;
  std::string oldPath;
  Log log;
};

TEST_F(SdlDeviceTest, AWebAddressReachesTheOpenerAsOneUntouchedArgument) {
  SdlDevice device(log);
  const std::string url = "https://example.com/store?id=1&x=$(touch${IFS}pwned);echo'hi'|`id`";
  EXPECT_TRUE(device.openUrl(url)) << (log.lines().empty() ? "" : log.lines().back().text);
  EXPECT_EQ(opened(), "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(SdlDeviceTest, AnythingButAWebAddressIsRefusedAndLogged) {
  SdlDevice device(log);
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "steam://run/1", "https://",
                          "https://exa mple.com", "/usr/bin/xterm"}) {
    EXPECT_FALSE(device.openUrl(url)) << url;
    EXPECT_TRUE(log.contains(refusedAddressMessage(url))) << url;
  }
  EXPECT_EQ(opened(0.2), "") << "the opener never ran";
}

TEST_F(SdlDeviceTest, VibrationWithoutARumbleDeviceDoesNothing) {
  SdlDevice device(log);
  if (device.hasRumble()) GTEST_SKIP() << "this machine has a rumble device";
  device.vibrate();
  device.vibrate();
  EXPECT_EQ(device.vibrations(), 0);
  int lines = 0;
  for (const Log::Line& l : log.lines())
    if (l.text == "No vibration device: vibration is off") ++lines;
  EXPECT_EQ(lines, 1);
}

}  // namespace
