#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/data/Reflect.h"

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
  /// Reads a clip ahead of its first play (a scene load does it for every clip its components
  /// name), so that playing it reads no file. An empty or missing clip is left to play().
  virtual void preload(const SoundClip& clip) { (void)clip; }

  /// Every one-shot played so far, in order.
  const std::vector<OneShot>& oneShots() const { return oneShots_; }

 protected:
  std::vector<OneShot> oneShots_;
};

/// The headless back end: a real mixer without a speaker. It keeps every voice (clip, volume,
/// pitch, loop, position in the clip) and plays it forward by the clock given to update(); a
/// non-looping voice ends when its position passes the clip's length (pitch 2 plays twice as
/// fast, as a resampling mixer does).
class HeadlessAudio : public Audio {
 public:
  struct VoiceState {
    std::string clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    double length = 0.0;    // seconds of the clip at pitch 1
    double position = 0.0;  // seconds into the clip
  };

  /// Clips are looked up as `assetDir`/<name>, <name>.wav and sounds/<name>.wav. A file found
  /// there gives the clip's length from its WAV header. With `clipsNeedFiles` false (headless
  /// runs before the sounds are in place) a clip without a file lasts `defaultLength`; with it
  /// true such a clip is missing, as it is for the SDL back end. A missing clip (an empty name,
  /// an unreadable WAV, or no file when files are needed) is warned about once per name and
  /// plays nothing.
  HeadlessAudio(Log& log, std::string assetDir, double defaultLength, bool clipsNeedFiles);

  Voice play(const SoundClip& clip, float volume, float pitch, bool loop) override;
  void stop(Voice voice) override;
  bool isPlaying(Voice voice) const override;
  void setVolume(Voice voice, float volume) override;
  void setPitch(Voice voice, float pitch) override;
  void playOneShot(const SoundClip& clip, Vec3 position, float volume) override;
  void update(double unscaledTime) override;
  void preload(const SoundClip& clip) override;

  /// The state of a playing voice, or null when it is not playing.
  const VoiceState* voice(Voice voice) const;
  /// Every playing voice, by voice number.
  std::vector<std::pair<Voice, VoiceState>> playingVoices() const;
  /// The clip's length in seconds, or a negative value when the clip is missing.
  double clipLength(const std::string& clip);
  double now() const { return now_; }

 private:
  Log& log_;
  std::string assetDir_;
  double defaultLength_;
  bool clipsNeedFiles_;
  double now_ = 0.0;
  Voice nextVoice_ = 0;
  // Playing voices in start order, which is the order of their numbers. A stopped voice is only
  // flagged and the list drops its stopped entries together once they are half of it: a scene's
  // end stops every voice, and erasing each from the list walked and moved all those after it.
  struct Playing {
    Voice id;
    VoiceState state;
    bool stopped = false;
  };
  std::vector<Playing> voices_;
  std::size_t stoppedCount_ = 0;
  /// The entry of a voice that is still playing, or null.
  Playing* find(Voice voice);
  const Playing* find(Voice voice) const;
  void dropStopped();
  std::vector<std::pair<std::string, double>> clipLengths_;  // -1: missing (warned once)
};

/// The headless back end (see HeadlessAudio).
std::unique_ptr<Audio> makeHeadlessAudio(Log& log, std::string assetDir = "assets",
                                         double defaultLength = 1.0, bool clipsNeedFiles = false);

/// The length in seconds of the sound in a WAV file (PCM or any format with a byte rate), or a
/// negative value when the file cannot be read or is not a WAV file.
double wavFileLength(const std::string& path);

}  // namespace engine
