#pragma once

#include "platform/audio/Audio.h"
#include "platform/core/Component.h"
#include "platform/data/Reflect.h"

namespace engine {

class Scene;

/// A sound source on an object: one voice of the scene's sound back end (scene().audio()).
/// Changing the clip, volume or pitch while it plays changes the playing voice (a new clip plays
/// from its start). Switching the source off or deactivating its object stops it; with
/// playOnAwake it starts whenever it is switched on.
class AudioSource : public Component {
 public:
  const SoundClip& clip() const { return clip_; }
  void setClip(SoundClip clip);
  float volume() const { return volume_; }
  void setVolume(float volume);
  /// More than 0, at most kMaxPitch; refused otherwise (one error line, the last valid pitch
  /// stays). A volume outside 0..1 is clamped; one that is not finite is refused.
  float pitch() const { return pitch_; }
  void setPitch(float pitch);
  static constexpr double kMaxPitch = 100.0;
  bool loop() const { return loop_; }
  void setLoop(bool loop) { loop_ = loop; }
  bool playOnAwake = false;

  /// Plays the clip from its start (a playing voice is restarted).
  void play();
  void stop();
  bool isPlaying() const;
  /// Plays `clip` once at the source's position, at volume() times `volumeScale`, beside the
  /// source's own voice.
  void playOneShot(const SoundClip& clip, float volumeScale = 1.0f);
  /// Plays `clip` once at a world position, with no source.
  static void playClipAtPoint(Scene& scene, const SoundClip& clip, Vec3 position,
                              float volume = 1.0f);

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  static void describe(TypeBuilder<AudioSource>& t);

  // Operations for buttons and animation events.
  void Play() { play(); }
  void Stop() { stop(); }

 private:
  SoundClip clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  Audio::Voice voice_ = Audio::kNoVoice;
};

}  // namespace engine
