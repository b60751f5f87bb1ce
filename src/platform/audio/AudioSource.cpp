/*
 * Keeps at most one back-end voice per source and forwards changes to it while it sounds. The
 * voice number is stored by play() and cleared by stop(), which the disable and destroy hooks also
 * call; one-shots bypass it.
 */
#include "platform/audio/AudioSource.h"

#include <cmath>

#include "platform/core/Scene.h"

namespace engine {

void AudioSource::setClip(SoundClip clip) {
  // Setting the same clip again leaves the playing voice undisturbed instead of restarting it.
  if (clip == clip_) return;
  clip_ = std::move(clip);
  if (isPlaying()) play();
}

void AudioSource::setVolume(float volume) {
  if (!std::isfinite(volume)) {
    acceptField(*this, "volume", volume);  // logs the refusal
    return;
  }
  volume_ = clamp01(volume);
  if (isPlaying()) scene().audio().setVolume(voice_, volume_);
}

void AudioSource::setPitch(float pitch) {
  if (!acceptField(*this, "pitch", pitch)) return;
  pitch_ = pitch;
  if (isPlaying()) scene().audio().setPitch(voice_, pitch_);
}

void AudioSource::play() {
  // The old voice must end first, since its number is about to be overwritten and could no longer
  // be stopped.
  stop();
  // Loop is handed over only here, so setLoop() on a playing source takes effect at the next
  // play().
  voice_ = scene().audio().play(clip_, clamp01(volume_), pitch_, loop_);
}

void AudioSource::stop() {
  if (voice_ == Audio::kNoVoice) return;
  scene().audio().stop(voice_);
  voice_ = Audio::kNoVoice;
}

bool AudioSource::isPlaying() const {
  // A clip that ran out leaves its number in voice_, so the back end has to be asked as well.
  return voice_ != Audio::kNoVoice && scene().audio().isPlaying(voice_);
}

void AudioSource::playOneShot(const SoundClip& clip, float volumeScale) {
  scene().audio().playOneShot(clip, object().position(), volume_ * volumeScale);
}

void AudioSource::playClipAtPoint(Scene& scene, const SoundClip& clip, Vec3 position,
                                  float volume) {
  scene.audio().playOneShot(clip, position, volume);
}

void AudioSource::onEnable() {
  if (playOnAwake) play();
}

void AudioSource::onDisable() {
  stop();
}

void AudioSource::onDestroy() {
  stop();
}

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
  t.field("clip", &AudioSource::clip_)
      .field("volume", &AudioSource::volume_, nonNegative(), atMost(1.0),
             setter(&AudioSource::setVolume))
      .field("pitch", &AudioSource::pitch_, positive(), atMost(kMaxPitch),
             setter(&AudioSource::setPitch))
      .field("loop", &AudioSource::loop_)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .op("Play", &AudioSource::Play)
      .op("Stop", &AudioSource::Stop);
}

LIANA_COMPONENT(AudioSource)

}  // namespace engine
