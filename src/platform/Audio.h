#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Reflect.h"

namespace engine {

class Log;

/// The sound back end: voices that play clips, and one-shots. The SDL_mixer back end plays them;
/// the headless one keeps the same rules (a voice of a non-looping clip stops after the clip's
/// length; a stopped voice is not playing) and records what was played for tests.
class Audio {
public:
  using Voice = int;
  static constexpr Voice kNoVoice = -1;

  struct OneShot {
    std::string clip;
    Vec3 position;
    float volume;
    double time;  // game time (unscaled seconds) when it was played
  };

  virtual ~Audio() = default;
  /// Starts a clip; returns kNoVoice when the clip is unknown (one warning per clip name).
  virtual Voice play(const SoundClip& clip, float volume, float pitch, bool loop) = 0;
  virtual void stop(Voice voice) = 0;
  virtual bool isPlaying(Voice voice) const = 0;
  virtual void setVolume(Voice voice, float volume) = 0;
  virtual void setPitch(Voice voice, float pitch) = 0;
  virtual void playOneShot(const SoundClip& clip, Vec3 position, float volume) = 0;
  /// Advances the back end's clock (the headless back end ends non-looping voices by it).
  virtual void update(double unscaledTime) = 0;

  /// Every one-shot played so far, in order.
  const std::vector<OneShot>& oneShots() const { return oneShots_; }

protected:
  std::vector<OneShot> oneShots_;
};

/// The headless back end. Clip lengths come from the WAV files under `assetDir` when they exist
/// there, otherwise every clip lasts `defaultLength` seconds.
std::unique_ptr<Audio> makeHeadlessAudio(Log& log, std::string assetDir = "assets",
                                         double defaultLength = 1.0);

}  // namespace engine
