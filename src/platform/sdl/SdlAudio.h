#pragma once

// The sound back end on SDL2_mixer. Clips are WAV or OGG files under the asset folder, loaded
// once and converted to the device's format. Every voice plays on a mixer channel of its own.
//
// Pitch: SDL_mixer plays chunks at one rate, so a voice at another pitch plays a resampled copy
// of the clip (linear interpolation), made once per clip and pitch (rounded to 0.01) and kept;
// a pitch of 2 plays twice as fast and an octave higher, as a resampling mixer does. A pitch
// change on a playing voice carries on from the same point of the clip in the new copy (a
// looping voice keeps looping seamlessly). Pitches are limited to 1/8..8; the sign is ignored.
// One-shots play as they are: the game's sounds are not placed in space, so their position is
// only recorded.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/Audio.h"

struct Mix_Chunk;

namespace engine {

class Log;

class SdlAudio : public Audio {
 public:
  /// Opens the default audio device. Null (with the reason in `error`) when no device opens.
  static std::unique_ptr<SdlAudio> open(Log& log, std::string assetDir, std::string& error);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  Voice play(const SoundClip& clip, float volume, float pitch, bool loop) override;
  void stop(Voice voice) override;
  bool isPlaying(Voice voice) const override;
  void setVolume(Voice voice, float volume) override;
  void setPitch(Voice voice, float pitch) override;
  void playOneShot(const SoundClip& clip, Vec3 position, float volume) override;
  void update(double unscaledTime) override;
  void preload(const SoundClip& clip) override;

  /// Seconds the voice's clip lasts at its pitch (its length / pitch), or a negative value when
  /// the voice is not playing.
  double voiceLength(Voice voice) const;
  /// The clip's length in seconds at pitch 1, or a negative value when it is missing.
  double clipLength(const std::string& clip);
  /// The mixer's output rate and channel count.
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }

  /// Pitch limits (see the file comment).
  static constexpr float kMinPitch = 0.125f;
  static constexpr float kMaxPitch = 8.0f;

 private:
  struct Samples;  // a clip's sound in the device format, owned
  struct VoiceState {
    std::string clip;
    int channel = -1;
    float volume = 1.0f;
    float pitch = 1.0f;  // as asked (for a later setPitch)
    int pitchKey = 100;  // the copy played: pitch in hundredths
    bool loop = false;
    double startedAt = 0.0;        // wall seconds when the current chunk began
    double startPos = 0.0;         // seconds into the clip (at pitch 1) where it began
    std::unique_ptr<Samples> own;  // a tail or rotated copy made by a pitch change
  };

  SdlAudio(Log& log, std::string assetDir, int frequency, std::uint16_t format, int channels);
  const Samples* clipSamples(const std::string& clip);
  const Samples* pitched(const std::string& clip, int pitchKey);
  int startChannel(Mix_Chunk* chunk, bool loop);
  void forgetChannel(int channel);
  double wallSeconds() const;
  double clipPosition(const VoiceState& v) const;
  void dropUnusedCopies();

  Log& log_;
  std::string assetDir_;
  int frequency_;
  std::uint16_t format_;
  int channels_;
  int frameBytes_;
  bool pitchWarned_ = false;
  double now_ = 0.0;
  Voice nextVoice_ = 0;
  std::map<std::string, std::unique_ptr<Samples>> clips_;  // null: missing (warned once)
  std::map<std::pair<std::string, int>, std::unique_ptr<Samples>> copies_;
  std::size_t copyBytes_ = 0;
  std::map<Voice, VoiceState> voices_;
  std::vector<Voice> channelVoice_;  // the voice on each mixer channel, kNoVoice if none
};

/// The SDL_mixer back end; when no audio device can be opened, the headless back end (real
/// state, no speaker), said in one log line.
std::unique_ptr<Audio> makeSdlAudio(Log& log, std::string assetDir = "assets");

}  // namespace engine
