#pragma once

// Device services on SDL2: vibration through SDL's haptics (the first haptic device that can
// rumble; without one, vibrate does nothing) and opening web addresses in the browser with
// SDL_OpenURL, for http and https addresses only.

#include <string>
#include <string_view>

#include "platform/device/Device.h"

typedef struct _SDL_Haptic SDL_Haptic;

namespace engine {

class Log;

class SdlDevice : public Device {
 public:
  explicit SdlDevice(Log& log);
  ~SdlDevice() override;
  SdlDevice(const SdlDevice&) = delete;
  SdlDevice& operator=(const SdlDevice&) = delete;

  /// A short rumble, as a phone's single vibration.
  void vibrate() override;
  /// Opens safe web addresses (isSafeWebAddress); anything else is refused and logged.
  bool openUrl(std::string_view url) override;

  /// Whether a rumble device was found (looked for at the first vibrate).
  bool hasRumble();
  /// Rumbles played.
  int vibrations() const { return vibrations_; }

  static constexpr float kStrength = 0.6f;
  static constexpr unsigned kMilliseconds = 400;

 private:
  void findRumble();

  Log& log_;
  bool looked_ = false;
  bool hapticStarted_ = false;
  SDL_Haptic* haptic_ = nullptr;
  int vibrations_ = 0;
};

}  // namespace engine
