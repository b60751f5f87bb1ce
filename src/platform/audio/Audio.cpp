/*
 * Simulates playback by arithmetic, with no sound device: clip names become lengths in seconds,
 * and a voice's position moves forward on a clock until it reaches that length. play() and
 * playOneShot() both go through clipLength(), which looks for a file on the first request for a
 * name and answers from its cache afterwards. Voices sit in one list ordered by number, which
 * find() searches for the calls that take a voice. Time comes from update() alone, so positions
 * and one-shot stamps stand still between its calls.
 */
#include "platform/audio/Audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <utility>

#include "platform/core/FileAccess.h"
#include "platform/core/Log.h"
#include "platform/data/AssetFiles.h"

namespace engine {

namespace {

std::uint32_t readLe32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

double wavFileLength(const std::string& path) {
  noteFileAccess(FileAccess::Open, path);
  std::ifstream in(path, std::ios::binary);
  unsigned char riff[12];
  if (!in.read(reinterpret_cast<char*>(riff), sizeof riff)) return -1.0;
  if (std::string_view(reinterpret_cast<char*>(riff), 4) != "RIFF" ||
      std::string_view(reinterpret_cast<char*>(riff) + 8, 4) != "WAVE")
    return -1.0;
  std::uint32_t byteRate = 0;
  // Walks the chunks: "fmt " gives the byte rate, "data" the number of sound bytes.
  for (;;) {
    unsigned char header[8];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return -1.0;
    std::string_view id(reinterpret_cast<char*>(header), 4);
    std::uint32_t size = readLe32(header + 4);
    if (id == "fmt ") {
      if (size < 16) return -1.0;
      unsigned char fmt[16];
      if (!in.read(reinterpret_cast<char*>(fmt), sizeof fmt)) return -1.0;
      byteRate = readLe32(fmt + 8);
      // Sixteen bytes are already consumed: an 18-byte chunk skips 2 more, a 17-byte one skips 1
      // plus its pad byte.
      in.seekg(size - 16 + (size & 1), std::ios::cur);
    } else if (id == "data") {
      // A data chunk met before the format chunk has no rate to divide by.
      if (byteRate == 0) return -1.0;
      // For example, 176400 bytes at 88200 bytes per second give 2.0 seconds; the samples
      // themselves are not read.
      return static_cast<double>(size) / byteRate;
    } else {
      in.seekg(size + (size & 1), std::ios::cur);  // chunks are padded to even sizes
    }
    if (!in) return -1.0;
  }
}

HeadlessAudio::HeadlessAudio(Log& log, std::string assetDir, double defaultLength,
                             bool clipsNeedFiles)
    : log_(log),
      assetDir_(std::move(assetDir)),
      defaultLength_(defaultLength),
      clipsNeedFiles_(clipsNeedFiles) {}

double HeadlessAudio::clipLength(const std::string& clip) {
  for (const auto& [name, length] : clipLengths_) {
    if (name == clip) return length;
  }
  namespace fs = std::filesystem;
  double length = -1.0;
  std::string why = "no sound file under " + assetDir_;
  if (clip.empty()) {
    why = "no clip named";
  } else if (!isSafeAssetName(clip)) {
    // Names come from scene files: one that climbs out of the asset folder is never opened.
    why = "not a plain name inside " + assetDir_;
  } else {
    const fs::path dir(assetDir_);
    for (const fs::path& candidate :
         {dir / clip, dir / (clip + ".wav"), dir / "sounds" / (clip + ".wav")}) {
      std::error_code ec;
      // The error_code overload reports a failed lookup as false instead of throwing. The first
      // file that exists decides the result, even if it proves unreadable.
      if (!fs::is_regular_file(candidate, ec)) continue;
      length = wavFileLength(candidate.string());
      if (length < 0.0) why = candidate.string() + " is not a readable WAV file";
      break;
    }
    // The default applies only while `why` still holds its initial text, meaning that no candidate
    // file existed. Empty or refused names and unreadable files have replaced it and stay missing,
    // so rewording that text must be matched here.
    if (length < 0.0 && why.starts_with("no sound file") && !clipsNeedFiles_)
      length = defaultLength_;
  }
  if (length < 0.0) log_.warning("Sound clip \"" + clip + "\" is missing (" + why + ")");
  // Failures are cached too, which limits the warning to one per name; a file added later is not
  // noticed.
  clipLengths_.emplace_back(clip, length);
  return length;
}

void HeadlessAudio::preload(const SoundClip& clip) {
  if (!clip.empty()) clipLength(clip.name);
}

Audio::Voice HeadlessAudio::play(const SoundClip& clip, float volume, float pitch, bool loop) {
  double length = clipLength(clip.name);
  if (length < 0.0) return kNoVoice;
  Voice v = nextVoice_++;
  voices_.push_back({v, VoiceState{clip.name, volume, pitch, loop, length, 0.0}});
  return v;
}

void HeadlessAudio::stop(Voice voice) {
  Playing* entry = find(voice);
  if (entry == nullptr) return;
  entry->stopped = true;
  // With four voices the third stop triggers the sweep (3 * 2 > 4). The sweep moves entries, so
  // `entry` and pointers obtained from voice() must not be used after it.
  if (++stoppedCount_ * 2 > voices_.size()) dropStopped();
}

HeadlessAudio::Playing* HeadlessAudio::find(Voice voice) {
  return const_cast<Playing*>(std::as_const(*this).find(voice));
}

const HeadlessAudio::Playing* HeadlessAudio::find(Voice voice) const {
  // Binary search needs ascending numbers: play() appends increasing ones, and the erasures keep
  // the order.
  const auto it = std::lower_bound(voices_.begin(), voices_.end(), voice,
                                   [](const Playing& p, Voice v) { return p.id < v; });
  if (it == voices_.end() || it->id != voice || it->stopped) return nullptr;
  return &*it;
}

void HeadlessAudio::dropStopped() {
  std::erase_if(voices_, [](const Playing& p) { return p.stopped; });
  stoppedCount_ = 0;
}

bool HeadlessAudio::isPlaying(Voice voice) const {
  return find(voice) != nullptr;
}

const HeadlessAudio::VoiceState* HeadlessAudio::voice(Voice voice) const {
  const Playing* entry = find(voice);
  return entry != nullptr ? &entry->state : nullptr;
}

void HeadlessAudio::setVolume(Voice voice, float volume) {
  if (Playing* entry = find(voice)) entry->state.volume = volume;
}

void HeadlessAudio::setPitch(Voice voice, float pitch) {
  if (Playing* entry = find(voice)) entry->state.pitch = pitch;
}

void HeadlessAudio::playOneShot(const SoundClip& clip, Vec3 position, float volume) {
  if (clipLength(clip.name) < 0.0) return;
  oneShots_.push_back({clip.name, position, volume, now_});
}

void HeadlessAudio::update(double unscaledTime) {
  // A clock that steps back advances no voice, though now_ still follows it.
  double elapsed = std::max(0.0, unscaledTime - now_);
  now_ = unscaledTime;
  for (Playing& p : voices_) {
    if (p.stopped) continue;
    VoiceState& state = p.state;
    state.position += elapsed * std::fabs(state.pitch);
    // Wraps a loop however far it ran: position 2.5 in a 1.0 second clip becomes 0.5. The length
    // test avoids fmod by zero, which gives NaN.
    if (state.loop && state.length > 0.0) state.position = std::fmod(state.position, state.length);
  }
  // The stopped voices go with the finished ones, in the same pass.
  std::erase_if(voices_, [](const Playing& p) {
    return p.stopped || (!p.state.loop && p.state.position >= p.state.length);
  });
  stoppedCount_ = 0;
}

std::vector<std::pair<Audio::Voice, HeadlessAudio::VoiceState>> HeadlessAudio::playingVoices()
    const {
  std::vector<std::pair<Voice, VoiceState>> out;
  out.reserve(voices_.size() - stoppedCount_);
  for (const Playing& p : voices_)
    if (!p.stopped) out.emplace_back(p.id, p.state);
  return out;
}

std::unique_ptr<Audio> makeHeadlessAudio(Log& log, std::string assetDir, double defaultLength,
                                         bool clipsNeedFiles) {
  return std::make_unique<HeadlessAudio>(log, std::move(assetDir), defaultLength, clipsNeedFiles);
}

}  // namespace engine
