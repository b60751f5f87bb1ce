#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Phone-like device services: vibration and opening an address in the browser.
class Device {
public:
  virtual ~Device() = default;
  virtual void vibrate() = 0;
  /// Opens an address in the browser. Only http and https addresses are opened; anything else is
  /// refused (returns false) so that data can never make the game start a program.
  virtual bool openUrl(std::string_view url) = 0;
};

/// Keeps what was asked of it, for tests and headless runs.
class HeadlessDevice : public Device {
public:
  void vibrate() override { ++vibrations; }
  bool openUrl(std::string_view url) override;
  int vibrations = 0;
  std::vector<std::string> openedUrls;
};

/// True for an http:// or https:// address with a host and no control characters.
bool isSafeWebAddress(std::string_view url);

}  // namespace engine
