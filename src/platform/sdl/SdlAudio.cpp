/*
 * Plays clips and voices through SDL_mixer. A clip is loaded once into clips_, and a voice at
 * another pitch plays a resampled copy from copies_. voices_ and channelVoice_ refer to each other
 * by voice id and channel number and must be changed together, as a channel is reused once its
 * sound ends. update has to run regularly: it removes finished voices and then the pitched copies
 * that nobody uses. Positions within a clip are reckoned from the wall clock.
 */
#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/FileAccess.h"
#include "platform/core/Log.h"
#include "platform/data/AssetFiles.h"

namespace engine {

// A clip's sound in the device format as a mixer chunk. The chunk either owns its bytes (`data`)
// or points into another Samples that outlives it (the tail of a pitched copy).
struct SdlAudio::Samples {
  std::vector<Uint8> data;
  Mix_Chunk* chunk = nullptr;
  std::size_t frames = 0;

  Samples() = default;
  Samples(const Samples&) = delete;
  Samples& operator=(const Samples&) = delete;
  ~Samples() {
    if (chunk) Mix_FreeChunk(chunk);  // halts a channel still playing it; the bytes are ours
  }
  // The chunk refers to the bytes without copying them, so they must neither move nor be freed
  // while it exists. A trailing partial frame is cut off: 10 bytes at 4 per frame give 2 frames
  // and an 8-byte chunk.
  bool wrap(Uint8* bytes, std::size_t length, int frameBytes) {
    frames = length / static_cast<std::size_t>(frameBytes);
    chunk = Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(frames * frameBytes));
    return chunk != nullptr;
  }
  bool wrapOwn(int frameBytes) { return wrap(data.data(), data.size(), frameBytes); }
};

namespace {

constexpr int kMaxChannels = 256;
constexpr std::size_t kCopyBudget = 32u << 20;  // bytes of pitched copies kept while unused
bool deviceOpen = false;                        // SDL_mixer has one device per process

// Gives the pitch in whole hundredths, used as the key of a copy: -1.5 gives 150, and 0 is raised
// to 0.125 and rounds to 13. NaN passes through the clamp, so it is replaced by 1 before rounding.
int pitchKeyOf(float pitch) {
  float p = std::clamp(std::fabs(pitch), SdlAudio::kMinPitch, SdlAudio::kMaxPitch);
  if (std::isnan(pitch)) p = 1.0f;
  return static_cast<int>(std::lround(p * 100.0f));
}

// Linear-interpolation resampling of interleaved frames, `step` source frames per output frame.
template <class T>
void resample(const T* in, std::size_t inFrames, int channels, double step, std::vector<T>& out) {
  // A step of 2 halves the number of frames, and 0.5 doubles it. Empty input gives no output
  // frames, so the loop's inFrames - 1 is not reached with zero.
  const auto outFrames = static_cast<std::size_t>(static_cast<double>(inFrames) / step);
  out.resize(outFrames * static_cast<std::size_t>(channels));
  for (std::size_t j = 0; j < outFrames; ++j) {
    double src = static_cast<double>(j) * step;
    auto i0 = static_cast<std::size_t>(src);
    // The last output frames can fall beyond the final source frame, which is then blended with
    // itself: 2 frames at step 0.5 are read at 0, 0.5, 1 and 1.5.
    std::size_t i1 = std::min(i0 + 1, inFrames - 1);
    double f = src - static_cast<double>(i0);
    for (int c = 0; c < channels; ++c) {
      double a = in[i0 * channels + c], b = in[i1 * channels + c];
      out[j * channels + c] = static_cast<T>(a + (b - a) * f);
    }
  }
}

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::open(Log& log, std::string assetDir, std::string& error) {
  if (deviceOpen) {
    error = "the audio device is already in use by this game";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    error = Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  // The device may settle on other values than those requested, so frame sizes and clip lengths
  // are based on what it reports.
  Mix_QuerySpec(&frequency, &format, &channels);
  deviceOpen = true;
  return std::unique_ptr<SdlAudio>(
      new SdlAudio(log, std::move(assetDir), frequency, format, channels));
}

// A frame holds one sample per channel, so 16-bit stereo takes 16 / 8 * 2 = 4 bytes.
SdlAudio::SdlAudio(Log& log, std::string assetDir, int frequency, std::uint16_t format,
                   int channels)
    : log_(log),
      assetDir_(std::move(assetDir)),
      frequency_(frequency),
      format_(format),
      channels_(channels),
      frameBytes_(SDL_AUDIO_BITSIZE(format) / 8 * channels) {
  // One entry per mixer channel, indexed by channel number; startChannel enlarges the list along
  // with the mixer.
  channelVoice_.assign(static_cast<std::size_t>(Mix_AllocateChannels(16)), kNoVoice);
}

// The order matters: a voice's own chunk may point into the bytes of a copy or a clip, so voices
// go first, and all chunks are freed before the mixer closes.
SdlAudio::~SdlAudio() {
  Mix_HaltChannel(-1);
  voices_.clear();
  copies_.clear();
  clips_.clear();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  deviceOpen = false;
}

double SdlAudio::wallSeconds() const {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

// Loads the clip now, so that its first play doesn't wait for the file.
void SdlAudio::preload(const SoundClip& clip) {
  if (!clip.empty()) clipSamples(clip.name);
}

// Returns null for a clip that can't be loaded. Entries stay in clips_ until the destructor, so
// the returned pointers hold until then.
const SdlAudio::Samples* SdlAudio::clipSamples(const std::string& clip) {
  auto it = clips_.find(clip);
  if (it != clips_.end()) return it->second.get();
  std::unique_ptr<Samples> samples;
  std::string why;
  std::string path;
  if (clip.empty()) {
    why = "no clip named";
  } else {
    path = findAssetFile(assetDir_, clip, {"", "sounds"}, {"", ".wav", ".ogg"});
    if (path.empty())
      why = isSafeAssetName(clip) ? "no sound file under " + assetDir_
                                  : "not a plain name inside " + assetDir_;
  }
  if (!path.empty()) {
    // Loaded through SDL_mixer (WAV or OGG, converted to the device format), then kept as our
    // own bytes so that every chunk of the clip is handled alike.
    noteFileAccess(FileAccess::Open, path);
    if (Mix_Chunk* loaded = Mix_LoadWAV(path.c_str())) {
      samples = std::make_unique<Samples>();
      samples->data.assign(loaded->abuf, loaded->abuf + loaded->alen);
      Mix_FreeChunk(loaded);
      if (!samples->wrapOwn(frameBytes_)) samples.reset();
    }
    if (!samples) why = path + " cannot be read (" + Mix_GetError() + ")";
  }
  if (!samples) log_.warning("Sound clip \"" + clip + "\" is missing (" + why + ")");
  // A failure is stored as null too, so later requests neither search the disk nor warn again.
  return clips_.emplace(clip, std::move(samples)).first->second.get();
}

double SdlAudio::clipLength(const std::string& clip) {
  const Samples* s = clipSamples(clip);
  return s ? static_cast<double>(s->frames) / frequency_ : -1.0;
}

// Falls back to the unpitched clip when no copy can be made. Callers compare the result with
// clipSamples to learn which pitch really plays.
const SdlAudio::Samples* SdlAudio::pitched(const std::string& clip, int pitchKey) {
  const Samples* base = clipSamples(clip);
  if (!base || pitchKey == 100) return base;
  const bool s16 = format_ == AUDIO_S16SYS, f32 = format_ == AUDIO_F32SYS;
  if (!s16 && !f32) {
    if (!pitchWarned_)
      log_.warning("Sound pitch is off: the audio device's sample format cannot be resampled");
    pitchWarned_ = true;
    return base;
  }
  auto key = std::make_pair(clip, pitchKey);
  auto it = copies_.find(key);
  if (it != copies_.end()) return it->second.get();
  auto copy = std::make_unique<Samples>();
  // Key 200 advances two source frames per output frame: half the length, an octave higher.
  const double step = pitchKey / 100.0;
  if (s16) {
    std::vector<Sint16> out;
    resample(reinterpret_cast<const Sint16*>(base->data.data()), base->frames, channels_, step,
             out);
    copy->data.resize(out.size() * sizeof(Sint16));
    std::memcpy(copy->data.data(), out.data(), copy->data.size());
  } else {
    std::vector<float> out;
    resample(reinterpret_cast<const float*>(base->data.data()), base->frames, channels_, step, out);
    copy->data.resize(out.size() * sizeof(float));
    std::memcpy(copy->data.data(), out.data(), copy->data.size());
  }
  // A very short clip can resample to nothing, as 5 frames at step 8 do; the clip itself is then
  // played.
  if (copy->data.empty() || !copy->wrapOwn(frameBytes_)) return base;
  copyBytes_ += copy->data.size();
  return copies_.emplace(std::move(key), std::move(copy)).first->second.get();
}

// Copies no voice plays are dropped once they hold more than the budget: random pitches per
// play would otherwise pile up a copy per pitch for the whole run.
void SdlAudio::dropUnusedCopies() {
  if (copyBytes_ <= kCopyBudget) return;
  for (auto it = copies_.begin(); it != copies_.end();) {
    bool used = std::any_of(voices_.begin(), voices_.end(), [&](const auto& v) {
      // A voice playing the tail of a copy carries that copy's key, so the bytes its chunk points
      // into are kept.
      return v.second.clip == it->first.first && v.second.pitchKey == it->first.second;
    });
    if (used) {
      ++it;
      continue;
    }
    copyBytes_ -= it->second->data.size();
    it = copies_.erase(it);
  }
}

void SdlAudio::forgetChannel(int channel) {
  auto& owner = channelVoice_[static_cast<std::size_t>(channel)];
  if (owner != kNoVoice) voices_.erase(owner);
  owner = kNoVoice;
}

// Returns the mixer channel, or -1 when none can be had. If no channel is free, their number is
// doubled, from 16 up to 256, and the play is tried once more.
int SdlAudio::startChannel(Mix_Chunk* chunk, bool loop) {
  int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0) {
    int count = static_cast<int>(channelVoice_.size());
    if (count >= kMaxChannels) return -1;
    count = Mix_AllocateChannels(std::min(kMaxChannels, count * 2));
    channelVoice_.resize(static_cast<std::size_t>(count), kNoVoice);
    channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  }
  // The new chunk is already on the channel, so freeing the old voice's own chunk doesn't halt it.
  if (channel >= 0) forgetChannel(channel);  // a finished voice whose channel is taken over
  return channel;
}

Audio::Voice SdlAudio::play(const SoundClip& clip, float volume, float pitch, bool loop) {
  const int key = pitchKeyOf(pitch);
  const Samples* samples = pitched(clip.name, key);
  if (!samples) return kNoVoice;
  int channel = startChannel(samples->chunk, loop);
  if (channel < 0) return kNoVoice;
  // A channel keeps the volume of its previous sound, so it is set on each start. A volume of 0.5
  // becomes 64 of 128.
  Mix_Volume(channel, static_cast<int>(std::lround(clamp01(volume) * MIX_MAX_VOLUME)));
  Voice id = nextVoice_++;
  VoiceState& v = voices_[id];
  v.clip = clip.name;
  v.channel = channel;
  v.volume = volume;
  v.pitch = pitch;
  // Stores the pitch that really plays, since clipPosition and voiceLength calculate with it: 100
  // if pitched fell back to the clip.
  v.pitchKey = samples == clipSamples(clip.name) ? 100 : key;
  v.loop = loop;
  v.startedAt = wallSeconds();
  channelVoice_[static_cast<std::size_t>(channel)] = id;
  return id;
}

bool SdlAudio::isPlaying(Voice voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return false;
  int channel = it->second.channel;
  // The mixer only knows whether the channel is busy, so the owner is compared too.
  return channelVoice_[static_cast<std::size_t>(channel)] == voice && Mix_Playing(channel) != 0;
}

// Also clears the record of a voice that has ended by itself; an unknown voice is ignored.
void SdlAudio::stop(Voice voice) {
  if (isPlaying(voice)) Mix_HaltChannel(voices_.at(voice).channel);
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  auto& owner = channelVoice_[static_cast<std::size_t>(it->second.channel)];
  if (owner == voice) owner = kNoVoice;
  voices_.erase(it);
}

void SdlAudio::setVolume(Voice voice, float volume) {
  if (!isPlaying(voice)) return;
  VoiceState& v = voices_.at(voice);
  v.volume = volume;
  Mix_Volume(v.channel, static_cast<int>(std::lround(clamp01(volume) * MIX_MAX_VOLUME)));
}

// Seconds into the clip as measured at pitch 1. Begun at 1.0 and played for 2 seconds at key 150,
// a voice is at 1 + 2 * 1.5 = 4; in a 3-second clip that is 1 when looping, otherwise the end, 3.
double SdlAudio::clipPosition(const VoiceState& v) const {
  double length = static_cast<double>(clips_.at(v.clip)->frames) / frequency_;
  double pos = v.startPos + (wallSeconds() - v.startedAt) * (v.pitchKey / 100.0);
  if (v.loop && length > 0.0) return std::fmod(pos, length);
  return std::min(pos, length);
}

void SdlAudio::setPitch(Voice voice, float pitch) {
  if (!isPlaying(voice)) return;
  VoiceState& v = voices_.at(voice);
  v.pitch = pitch;
  const int key = pitchKeyOf(pitch);
  if (key == v.pitchKey) return;
  const Samples* source = pitched(v.clip, key);
  const int played = source == clipSamples(v.clip) ? 100 : key;
  // Covers a device format that can't be resampled: the clip goes on undisturbed.
  if (played == v.pitchKey) return;
  // Carries on from the same point of the clip in the copy of the new pitch.
  const double pos = clipPosition(v);
  // Converts clip seconds to a frame of the copy: 1 second at 44100 Hz is frame 22050 in the copy
  // for pitch 2.
  auto frame = static_cast<std::size_t>(pos * frequency_ / (played / 100.0));
  frame = std::min(frame, source->frames);
  auto next = std::make_unique<Samples>();
  const std::size_t offset = frame * static_cast<std::size_t>(frameBytes_);
  const std::size_t total = source->frames * static_cast<std::size_t>(frameBytes_);
  bool ok;
  if (v.loop) {
    // The copy turned round to start at `frame` loops exactly like the clip.
    next->data.resize(total);
    // With frames ABCDEF and a start at 2, the chunk becomes CDEFAB.
    std::memcpy(next->data.data(), source->data.data() + offset, total - offset);
    std::memcpy(next->data.data() + (total - offset), source->data.data(), offset);
    ok = next->wrapOwn(frameBytes_);
  } else {
    // Nothing is left to play at the new pitch, so the voice ends here.
    if (frame >= source->frames) {
      stop(voice);
      return;
    }
    ok = next->wrap(const_cast<Uint8*>(source->data.data()) + offset, total - offset, frameBytes_);
  }
  // Has to come before v.own is replaced: freeing the old chunk while it still played would halt
  // the channel. On failure the recorded key and start stay those of the old chunk.
  if (!ok || Mix_PlayChannel(v.channel, next->chunk, v.loop ? -1 : 0) < 0) return;
  v.own = std::move(next);  // the chunk it replaces no longer plays
  v.pitchKey = played;
  // Starts a new stretch, so that the time already played isn't recalculated at the new pitch.
  v.startPos = pos;
  v.startedAt = wallSeconds();
}

double SdlAudio::voiceLength(Voice voice) const {
  if (!isPlaying(voice)) return -1.0;
  const VoiceState& v = voices_.at(voice);
  double length = static_cast<double>(clips_.at(v.clip)->frames) / frequency_;
  // The whole length, not what remains: 3 seconds at key 150 last 2.
  return length / (v.pitchKey / 100.0);
}

void SdlAudio::playOneShot(const SoundClip& clip, Vec3 position, float volume) {
  const Samples* samples = clipSamples(clip.name);
  if (!samples) return;
  // The channel gets no owner, so a one-shot can't be stopped or changed through a voice id.
  int channel = startChannel(samples->chunk, false);
  if (channel < 0) return;
  Mix_Volume(channel, static_cast<int>(std::lround(clamp01(volume) * MIX_MAX_VOLUME)));
  // now_ is the time passed to the latest update.
  oneShots_.push_back({clip.name, position, volume, now_});
}

void SdlAudio::update(double unscaledTime) {
  now_ = unscaledTime;
  for (auto it = voices_.begin(); it != voices_.end();) {
    const int channel = it->second.channel;
    auto& owner = channelVoice_[static_cast<std::size_t>(channel)];
    if (owner == it->first && Mix_Playing(channel)) {
      ++it;
      continue;
    }
    if (owner == it->first) owner = kNoVoice;
    it = voices_.erase(it);
  }
  // Comes after the loop, so copies used only by voices that have just ended can go at once.
  dropUnusedCopies();
}

std::unique_ptr<Audio> makeSdlAudio(Log& log, std::string assetDir) {
  std::string error;
  // assetDir is passed on as a copy because the headless fallback still needs it.
  if (auto audio = SdlAudio::open(log, assetDir, error)) return audio;
  log.warning("No audio device (" + error + "): sound plays silently");
  return makeHeadlessAudio(log, std::move(assetDir), 1.0, true);
}

}  // namespace engine
