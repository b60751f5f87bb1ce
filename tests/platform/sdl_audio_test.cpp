// The SDL_mixer sound back end on SDL's dummy audio device (a real device without a speaker,
// playing in real time), and the fall-back to the headless back end when no device opens.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/sdl/SdlAudio.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A mono 16-bit PCM WAV file of a sine tone.
void writeTone(const fs::path& path, double seconds, int rate = 22050) {
  const auto frames = static_cast<std::uint32_t>(seconds * rate);
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + frames * 2);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(frames * 2);
  for (std::uint32_t i = 0; i < frames; ++i)
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 0.05))));
}

int countLines(const Log& log, const std::string& start) {
  int n = 0;
  for (const Log::Line& l : log.lines())
    if (l.text.rfind(start, 0) == 0) ++n;
  return n;
}

class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("liana_audio_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir / "sounds");
    writeTone(dir / "sounds" / "tone.wav", 0.3);
    writeTone(dir / "click.wav", 0.05);
  }
  void TearDown() override {
    audio.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  void openDummy() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    audio = SdlAudio::open(log, dir.string(), error);
    ASSERT_NE(audio, nullptr) << error;
  }

  // Lets real time pass, advancing the back end's clock, until `done` or `seconds` pass.
  template <class F>
  bool waitFor(F done, double seconds) {
    const Uint64 start = SDL_GetTicks64();
    while (SDL_GetTicks64() - start < seconds * 1000.0) {
      audio->update((SDL_GetTicks64() - start) / 1000.0);
      if (done()) return true;
      SDL_Delay(10);
    }
    return done();
  }

  fs::path dir;
  Log log;
  std::unique_ptr<SdlAudio> audio;
};

TEST_F(SdlAudioTest, AVoicePlaysItsClipToTheEndAndALoopUntilStopped) {
  openDummy();
  EXPECT_NEAR(audio->clipLength("tone"), 0.3, 0.01);
  Audio::Voice once = audio->play(SoundClip{"tone"}, 0.8f, 1.0f, false);
  Audio::Voice loop = audio->play(SoundClip{"click"}, 1.0f, 1.0f, true);
  ASSERT_NE(once, Audio::kNoVoice);
  ASSERT_NE(loop, Audio::kNoVoice);
  EXPECT_NE(once, loop);
  EXPECT_TRUE(audio->isPlaying(once));
  EXPECT_TRUE(audio->isPlaying(loop));

  EXPECT_TRUE(waitFor([&] { return !audio->isPlaying(once); }, 5.0))
      << "a 0.3 s clip ends on its own";
  EXPECT_TRUE(audio->isPlaying(loop)) << "a looping clip of 0.05 s plays on";

  audio->setVolume(loop, 0.2f);
  EXPECT_TRUE(audio->isPlaying(loop));
  audio->stop(loop);
  EXPECT_FALSE(audio->isPlaying(loop));
  audio->stop(loop);  // stopping twice, or a voice that ended, is harmless
  audio->stop(once);
  EXPECT_FALSE(audio->isPlaying(12345));
}

TEST_F(SdlAudioTest, PitchPlaysAResampledCopyFasterOrSlower) {
  openDummy();
  struct Case {
    float pitch;
    double length;
  };
  for (Case c : {Case{1.0f, 0.3}, Case{2.0f, 0.15}, Case{0.5f, 0.6}, Case{-2.0f, 0.15},
                 Case{100.0f, 0.3 / SdlAudio::kMaxPitch}}) {
    Audio::Voice v = audio->play(SoundClip{"tone"}, 1.0f, c.pitch, false);
    ASSERT_TRUE(audio->isPlaying(v));
    EXPECT_NEAR(audio->voiceLength(v), c.length, 0.005) << "pitch " << c.pitch;
    audio->stop(v);
  }

  // A pitch change on a playing voice carries on in the new copy; a looping voice keeps looping.
  Audio::Voice v = audio->play(SoundClip{"tone"}, 1.0f, 1.0f, true);
  audio->setPitch(v, 2.0f);
  EXPECT_TRUE(audio->isPlaying(v));
  EXPECT_NEAR(audio->voiceLength(v), 0.15, 0.005);
  waitFor([] { return false; }, 0.4);  // longer than the copy lasts
  EXPECT_TRUE(audio->isPlaying(v));
  audio->setPitch(v, 1.0f);
  EXPECT_NEAR(audio->voiceLength(v), 0.3, 0.005);
  audio->stop(v);

  Audio::Voice fast = audio->play(SoundClip{"tone"}, 1.0f, 1.0f, false);
  audio->setPitch(fast, 4.0f);
  EXPECT_TRUE(waitFor([&] { return !audio->isPlaying(fast); }, 5.0));
}

TEST_F(SdlAudioTest, AMissingClipIsOneWarningThenSilence) {
  openDummy();
  EXPECT_EQ(audio->play(SoundClip{"nothing"}, 1.0f, 1.0f, false), Audio::kNoVoice);
  EXPECT_EQ(audio->play(SoundClip{"nothing"}, 1.0f, 2.0f, true), Audio::kNoVoice);
  audio->playOneShot(SoundClip{"nothing"}, {}, 1.0f);
  EXPECT_EQ(countLines(log, "Sound clip \"nothing\" is missing"), 1);
  // A name that leads out of the asset folder is never looked up.
  writeTone(dir.parent_path() / "outside.wav", 0.1);
  EXPECT_EQ(audio->play(SoundClip{"../outside"}, 1.0f, 1.0f, false), Audio::kNoVoice);
  EXPECT_EQ(countLines(log, "Sound clip \"../outside\" is missing"), 1);
  fs::remove(dir.parent_path() / "outside.wav");
  EXPECT_TRUE(audio->oneShots().empty());
}

TEST_F(SdlAudioTest, OneShotsPlayAndAreRecordedWithTheirTime) {
  openDummy();
  audio->update(1.5);
  audio->playOneShot(SoundClip{"click"}, {2.0f, 3.0f, 0.0f}, 0.4f);
  ASSERT_EQ(audio->oneShots().size(), 1u);
  EXPECT_EQ(audio->oneShots()[0].clip, "click");
  EXPECT_EQ(audio->oneShots()[0].volume, 0.4f);
  EXPECT_EQ(audio->oneShots()[0].time, 1.5);
  // Many at once: channels are added as needed.
  Audio::Voice v = Audio::kNoVoice;
  for (int i = 0; i < 40; ++i) v = audio->play(SoundClip{"tone"}, 1.0f, 1.0f, true);
  EXPECT_TRUE(audio->isPlaying(v));
}

TEST_F(SdlAudioTest, WithoutADeviceTheHeadlessBackEndTakesOverInOneLogLine) {
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  std::unique_ptr<Audio> fallback = makeSdlAudio(log, dir.string());
  auto* headless = dynamic_cast<HeadlessAudio*>(fallback.get());
  ASSERT_NE(headless, nullptr);
  EXPECT_EQ(countLines(log, "No audio device"), 1);
  EXPECT_EQ(log.lines().size(), 1u);
  // It keeps the same rules: the clip's file gives its length, a missing clip is missing.
  Audio::Voice v = headless->play(SoundClip{"click"}, 1.0f, 1.0f, false);
  EXPECT_TRUE(headless->isPlaying(v));
  headless->update(0.1);
  EXPECT_FALSE(headless->isPlaying(v));
  EXPECT_EQ(headless->play(SoundClip{"nothing"}, 1.0f, 1.0f, false), Audio::kNoVoice);
}

TEST_F(SdlAudioTest, TheDeviceIsOpenedOnceAtATime) {
  openDummy();
  std::string error;
  EXPECT_EQ(SdlAudio::open(log, dir.string(), error), nullptr);
  EXPECT_FALSE(error.empty());
  std::unique_ptr<Audio> second = makeSdlAudio(log, dir.string());
  EXPECT_NE(dynamic_cast<HeadlessAudio*>(second.get()), nullptr);
  audio.reset();
  EXPECT_NE(SdlAudio::open(log, dir.string(), error), nullptr) << error;
}

}  // namespace
