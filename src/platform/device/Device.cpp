/*
 * Decides whether a web address may be opened and words the log line for a refused one. The
 * headless device runs that check first, then files the address as opened or refused without
 * launching anything.
 */
#include "platform/device/Device.h"

#include <cctype>

#include "platform/core/Log.h"

namespace engine {

bool isSafeWebAddress(std::string_view url) {
  std::string_view rest;
  auto startsWithNoCase = [&](std::string_view prefix) {
    if (url.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      // Only the address is lowered, so the prefix passed in must already be in lower case.
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    }
    rest = url.substr(prefix.size());
    return true;
  };
  if (!startsWithNoCase("https://") && !startsWithNoCase("http://")) return false;
  for (char c : url) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F) return false;  // control characters and spaces
  }
  std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
  if (auto at = host.rfind('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
  if (auto colon = host.find(':'); colon != std::string_view::npos) host = host.substr(0, colon);
  return !host.empty();
}

std::string refusedAddressMessage(std::string_view url) {
  std::string shown;
  for (char c : url.substr(0, 200)) {  // control characters must not reach the log raw
    auto u = static_cast<unsigned char>(c);
    shown += (u < 0x20 || u == 0x7F) ? '?' : c;
  }
  return "Address not opened (only http and https web addresses are): \"" + shown + "\"";
}

bool HeadlessDevice::openUrl(std::string_view url) {
  if (!isSafeWebAddress(url)) {
    refusedUrls.emplace_back(url);
    // The log is optional; the refusal is recorded either way.
    if (log_) log_->warning(refusedAddressMessage(url));
    return false;
  }
  openedUrls.emplace_back(url);
  return true;
}

std::unique_ptr<Device> makeHeadlessDevice(Log& log) {
  return std::make_unique<HeadlessDevice>(&log);
}

}  // namespace engine
