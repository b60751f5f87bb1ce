#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log;

/// Phone-like device services: vibration, opening an address in the browser, and quitting.
class Device {
 public:
  virtual ~Device() = default;
  virtual void vibrate() = 0;
  /// Opens an address in the browser. Only http and https addresses are opened; anything else is
  /// refused (returns false) so that data can never make the game start a program.
  virtual bool openUrl(std::string_view url) = 0;
  /// Whether the game may end itself from its menu: a desktop can; a phone closes apps itself.
  virtual bool canQuit() const { return true; }
  /// Asks the front end to end the game after this frame (where canQuit()).
  void quit() {
    if (canQuit()) quitAsked_ = true;
  }
  bool quitAsked() const { return quitAsked_; }

 private:
  bool quitAsked_ = false;
};

/// Keeps what was asked of it, for tests and headless runs. A refused address is kept in
/// refusedUrls and, when a log is given, reported there.
class HeadlessDevice : public Device {
 public:
  explicit HeadlessDevice(Log* log = nullptr) : log_(log) {}
  void vibrate() override { ++vibrations; }
  bool openUrl(std::string_view url) override;
  int vibrations = 0;
  std::vector<std::string> openedUrls;
  std::vector<std::string> refusedUrls;

 private:
  Log* log_;
};

std::unique_ptr<Device> makeHeadlessDevice(Log& log);

/// The log line for an address that was not opened (shared by every back end).
std::string refusedAddressMessage(std::string_view url);

/// True for an http:// or https:// address with a host and no control characters.
bool isSafeWebAddress(std::string_view url);

}  // namespace engine
