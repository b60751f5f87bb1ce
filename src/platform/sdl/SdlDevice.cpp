/*
 * Finds a rumble device on first demand, keeps it open until destruction and hands web addresses
 * to the system. Both the vibration call and the query trigger the search, which runs once
 * whatever its outcome.
 */
#include "platform/sdl/SdlDevice.h"

#include <SDL.h>

#include "platform/core/Log.h"

namespace engine {

SdlDevice::SdlDevice(Log& log) : log_(log) {}

SdlDevice::~SdlDevice() {
  // The device is closed before its subsystem shuts down, and the subsystem is only quit if it was
  // started here.
  if (haptic_) SDL_HapticClose(haptic_);
  if (hapticStarted_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlDevice::findRumble() {
  if (looked_) return;
  // Set before anything can fail, so a failed search is not repeated at each vibration. A device
  // plugged in later is therefore not noticed.
  looked_ = true;
  hapticStarted_ = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
  if (!hapticStarted_) return;
  for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (!h) continue;
    if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
      haptic_ = h;
    } else {
      SDL_HapticClose(h);
    }
  }
  if (!haptic_) log_.info("No vibration device: vibration is off");
}

bool SdlDevice::hasRumble() {
  findRumble();
  return haptic_ != nullptr;
}

void SdlDevice::vibrate() {
  findRumble();
  // Only rumbles that SDL accepted are counted.
  if (haptic_ && SDL_HapticRumblePlay(haptic_, kStrength, kMilliseconds) == 0) ++vibrations_;
}

bool SdlDevice::openUrl(std::string_view url) {
  if (!isSafeWebAddress(url)) {
    log_.warning(refusedAddressMessage(url));
    return false;
  }
  // SDL hands the address to the desktop's opener as one argument, never through a shell.
  std::string address(url);
  if (SDL_OpenURL(address.c_str()) != 0) {
    log_.warning("Address could not be opened (" + std::string(SDL_GetError()) + "): \"" + address +
                 "\"");
    return false;
  }
  return true;
}

}  // namespace engine
