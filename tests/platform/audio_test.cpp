/*
 * Checks AudioSource and the headless sound back end, which keeps track of voices and one-shots in
 * game time where the tests can read them. The AudioScene tests go through a scene: calls on the
 * source reach the back end set on that scene, and advancing frames moves its voices along. The
 * HeadlessAudio tests call the back end directly and move time with update(). Clip lengths come
 * from WAV files written into temporary folders named by process id, or from a default length
 * where files are not required. Problems show up as lines in the log.
 */
#include "platform/audio/Audio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Writes the low byte first, as WAV wants, whatever the byte order of the machine: 8000 (0x1F40)
// becomes 40 1F 00 00.
void put32(std::ofstream& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put16(std::ofstream& out, std::uint16_t v) {
  out.put(static_cast<char>(v & 0xFF));
  out.put(static_cast<char>(v >> 8));
}

// A silent 8 kHz mono 16-bit PCM WAV file of `seconds`, with an extra chunk before the data.
void writeWav(const fs::path& path, double seconds) {
  // Each sample takes two bytes, so a second is 16000 bytes and a clip of 0.5 s has 8000 bytes of
  // data.
  const std::uint32_t rate = 8000, byteRate = rate * 2;
  const auto dataBytes = static_cast<std::uint32_t>(seconds * byteRate);
  std::ofstream out(path, std::ios::binary);
  out.write("RIFF", 4);
  // Counts everything after this field: "WAVE", then the fmt, LIST and data chunks with their
  // 8-byte headers. For 0.5 s that is 4 + 24 + 12 + 8008 = 8048. Adding or resizing a chunk means
  // changing this sum.
  put32(out, 4 + (8 + 16) + (8 + 4) + (8 + dataBytes));
  out.write("WAVE", 4);
  out.write("fmt ", 4);
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, rate);
  put32(out, byteRate);
  put16(out, 2);
  put16(out, 16);
  // Puts the data chunk at byte 48 instead of 36, so a reader has to walk the chunks by their
  // sizes to find it.
  out.write("LIST", 4);
  put32(out, 4);
  out.write("INFO", 4);
  out.write("data", 4);
  put32(out, dataBytes);
  for (std::uint32_t i = 0; i < dataBytes; ++i) out.put(0);
}

// A scene whose sound back end plays the WAV files of a test folder: "blip" lasts 0.5 s.
class AudioScene : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("audio_" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "sounds");
    writeWav(dir_ / "sounds" / "blip.wav", 0.5);
    // Has the RIFF and WAVE marks but no chunk after them, so it exists without having a length.
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything reads it.
    std::ofstream(dir_ / "sounds" / "broken.wav") << "RIFF....WAVEjunk";
    // The last argument demands a real file for each clip; without it a missing one would play for
    // the default length of 1 s. The back end writes to the scene's own log, where warningsAbout()
    // looks.
    scene_.setAudio(makeHeadlessAudio(scene_.log(), dir_.string(), 1.0, true));
    source_ = &scene_.createObject("Speaker").addComponent<AudioSource>();
    source_->setClip({"blip"});
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The cast holds because SetUp gave the scene a headless back end.
  HeadlessAudio& audio() { return static_cast<HeadlessAudio&>(scene_.audio()); }
  // Looks for the name with its quotes, so a longer name that contains it is not counted.
  int warningsAbout(const std::string& clip) {
    int n = 0;
    for (const auto& l : scene_.log().lines())
      n += l.level == Log::Level::Warning && l.text.find("\"" + clip + "\"") != std::string::npos;
    return n;
  }
  // Frames of 1/60 s until `seconds` of game time have passed.
  void run(double seconds) { scene_.advance(static_cast<int>(seconds * 60.0 + 0.5)); }

  fs::path dir_;
  Scene scene_;
  AudioSource* source_ = nullptr;
};

TEST_F(AudioScene, ANonLoopingClipEndsAfterItsLength) {
  source_->play();
  // 27 frames, 0.45 s of a 0.5 s clip. The next 6 bring it to 0.55 s, past the end.
  run(0.45);
  EXPECT_TRUE(source_->isPlaying());
  run(0.1);
  EXPECT_FALSE(source_->isPlaying());
  EXPECT_TRUE(audio().playingVoices().empty());
}

TEST_F(AudioScene, PitchChangesHowLongTheClipLastsAndLoopingNeverEnds) {
  // At double pitch the 0.5 s clip is over after 0.25 s, between the two checks at 0.2 and 0.3 s.
  source_->setPitch(2.0f);
  source_->play();
  run(0.2);
  EXPECT_TRUE(source_->isPlaying());
  run(0.1);
  EXPECT_FALSE(source_->isPlaying());

  source_->setPitch(1.0f);
  source_->setLoop(true);
  source_->play();
  // Six times the clip's length.
  run(3.0);
  EXPECT_TRUE(source_->isPlaying());
}

TEST_F(AudioScene, AStoppedOrSwitchedOffSourceIsNotPlaying) {
  // A looping voice never ends by itself, so any silence below comes from stop() or from switching
  // off.
  source_->setLoop(true);
  source_->play();
  source_->stop();
  EXPECT_FALSE(source_->isPlaying());
  EXPECT_TRUE(audio().playingVoices().empty());

  source_->play();
  source_->setEnabled(false);
  EXPECT_FALSE(source_->isPlaying());
  source_->setEnabled(true);
  EXPECT_FALSE(source_->isPlaying());  // playOnAwake is off

  source_->playOnAwake = true;
  // Switching the object off and on counts as waking, so with playOnAwake set the source starts
  // without a call to play().
  source_->object().setActive(false);
  source_->object().setActive(true);
  EXPECT_TRUE(source_->isPlaying());
}

TEST_F(AudioScene, ChangesWhilePlayingReachThePlayingVoice) {
  writeWav(dir_ / "sounds" / "chirp.wav", 2.0);
  source_->play();
  source_->setVolume(0.25f);
  source_->setPitch(1.2f);
  auto voices = audio().playingVoices();
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].second.clip, "blip");
  EXPECT_FLOAT_EQ(voices[0].second.volume, 0.25f);
  EXPECT_FLOAT_EQ(voices[0].second.pitch, 1.2f);

  // Changing the clip during play leaves one voice, not two. It takes the new clip's length and
  // keeps the volume set before.
  source_->setClip({"chirp"});
  voices = audio().playingVoices();
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].second.clip, "chirp");
  EXPECT_FLOAT_EQ(voices[0].second.volume, 0.25f);
  EXPECT_DOUBLE_EQ(voices[0].second.length, 2.0);
}

TEST_F(AudioScene, AMissingClipWarnsOnceAndPlaysNothing) {
  for (const char* name : {"nowhere", "broken"}) {
    SCOPED_TRACE(name);
    source_->setClip({name});
    source_->play();
    source_->play();
    // A one-shot of the same bad clip shares the single warning with the two plays before it.
    source_->playOneShot({name});
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_EQ(warningsAbout(name), 1);
  }
  EXPECT_TRUE(audio().oneShots().empty());
  source_->setClip({"blip"});
  source_->play();
  EXPECT_TRUE(source_->isPlaying());
  EXPECT_EQ(warningsAbout("blip"), 0);
}

TEST_F(AudioScene, OneShotsAreRecordedInOrderWithPlaceVolumeAndTime) {
  source_->object().setPosition({2.0f, 3.0f, -1.0f});
  source_->setVolume(0.5f);
  source_->playOneShot({"blip"}, 0.5f);
  run(1.0);
  AudioSource::playClipAtPoint(scene_, {"blip"}, {-4.0f, 1.0f, 0.0f}, 0.8f);
  const auto& shots = audio().oneShots();
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].position, (Vec3{2.0f, 3.0f, -1.0f}));
  // The source's volume times the call's own: 0.5 * 0.5. The second shot has no source, so its 0.8
  // stands as given.
  EXPECT_FLOAT_EQ(shots[0].volume, 0.25f);
  EXPECT_NEAR(shots[0].time, 0.0, 1e-9);
  EXPECT_EQ(shots[1].position, (Vec3{-4.0f, 1.0f, 0.0f}));
  EXPECT_FLOAT_EQ(shots[1].volume, 0.8f);
  EXPECT_NEAR(shots[1].time, 1.0, 0.02);  // within a frame
  EXPECT_FALSE(source_->isPlaying());     // one-shots do not use the source's voice
}

TEST(HeadlessAudio, ClipsWithoutFilesLastTheDefaultLengthUnlessFilesAreNeeded) {
  Log log;
  auto lenient = makeHeadlessAudio(log, "/nonexistent-assets", 0.75);
  // The folder does not exist, so the voice lasts the default 0.75 s.
  Audio::Voice v = lenient->play({"anything"}, 1.0f, 1.0f, false);
  ASSERT_NE(v, Audio::kNoVoice);
  lenient->update(0.7);
  EXPECT_TRUE(lenient->isPlaying(v));
  lenient->update(0.8);
  EXPECT_FALSE(lenient->isPlaying(v));
  EXPECT_EQ(lenient->play({""}, 1.0f, 1.0f, false), Audio::kNoVoice);  // no clip named
  EXPECT_EQ(log.lines().size(), 1u);

  auto strict = makeHeadlessAudio(log, "/nonexistent-assets", 0.75, true);
  EXPECT_EQ(strict->play({"anything"}, 1.0f, 1.0f, false), Audio::kNoVoice);
}

TEST(HeadlessAudio, WavLengthComesFromTheHeader) {
  fs::path dir = fs::path(::testing::TempDir()) / ("wav_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  writeWav(dir / "a.wav", 1.25);
  // 20000 bytes of data at 16000 a second.
  EXPECT_DOUBLE_EQ(wavFileLength((dir / "a.wav").string()), 1.25);
  // Cut inside the header: not a readable WAV.
  fs::resize_file(dir / "a.wav", 30);
  // The fmt chunk ends at byte 36, so a cut at 30 leaves it incomplete and takes the data chunk
  // away. A negative length reports that there is none to give, here and for a missing file.
  EXPECT_LT(wavFileLength((dir / "a.wav").string()), 0.0);
  EXPECT_LT(wavFileLength((dir / "missing.wav").string()), 0.0);
  fs::remove_all(dir);
}

TEST(HeadlessAudio, AClipNameLeavingTheAssetFolderIsMissing) {
  fs::path root = fs::path(::testing::TempDir()) / ("wavroot_" + std::to_string(::getpid()));
  fs::create_directories(root / "assets");
  // The file really exists at the place the name leads to, and this back end would play even a
  // clip without a file. Only the refusal of the name itself can explain getting no voice.
  writeWav(root / "outside.wav", 1.25);
  Log log;
  auto audio = makeHeadlessAudio(log, (root / "assets").string(), 0.75);
  EXPECT_EQ(audio->play({"../outside"}, 1.0f, 1.0f, false), Audio::kNoVoice);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].text.find("not a plain name"), std::string::npos);
  fs::remove_all(root);
}

}  // namespace

// Stopped voices leave the list in bulk: whichever order they are stopped in, and whether or not
// the bulk drop has come yet, the others keep playing with their own settings and are listed in
// start order, a stopped voice is gone for every call, and a new voice joins after the rest.
TEST(HeadlessAudio, StoppingVoicesInAnyOrderLeavesTheOthersPlayingInStartOrder) {
  struct Case {
    const char* name;
    std::vector<int> stops;  // indices of the started voices, in the order they are stopped
  };
  // From one to six of the eight voices are stopped. The repeated indices stop a voice that is
  // already gone, which must not disturb the others.
  const std::vector<Case> cases = {
      {"first to last", {0, 1, 2, 3, 4, 5}},
      {"last to first", {5, 4, 3, 2, 1, 0}},
      {"scattered, twice each", {3, 3, 0, 5, 0, 1}},
      {"one only", {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log log;
    // Clips last 10 s and the test moves time by only 1 s, so no voice ends unless it is stopped.
    auto audio = makeHeadlessAudio(log, "/nonexistent-assets", 10.0);
    auto& headless = static_cast<HeadlessAudio&>(*audio);
    std::vector<Audio::Voice> voices;
    for (int i = 0; i < 8; ++i)
      voices.push_back(audio->play({"clip" + std::to_string(i)}, 0.5f, 1.0f, i % 2 == 0));
    std::vector<bool> stopped(voices.size(), false);
    for (int i : c.stops) {
      audio->stop(voices[static_cast<std::size_t>(i)]);
      stopped[static_cast<std::size_t>(i)] = true;
      // Every call sees the stop at once, before and after the list drops its stopped entries.
      for (std::size_t k = 0; k < voices.size(); ++k) {
        EXPECT_EQ(audio->isPlaying(voices[k]), !stopped[k]) << "voice " << k;
        // Voices start at 0.5, so the 0.25 found at the end shows that the call reached the right
        // ones after others had left the list.
        audio->setVolume(voices[k], 0.25f);  // a stopped voice takes nothing
      }
    }
    audio->stop(Audio::kNoVoice);  // no voice: nothing happens
    const Audio::Voice late = audio->play({"late"}, 1.0f, 2.0f, false);
    audio->update(1.0);
    std::vector<std::string> expected;
    for (std::size_t k = 0; k < voices.size(); ++k)
      if (!stopped[k]) expected.push_back("clip" + std::to_string(k));
    expected.push_back("late");
    std::vector<std::string> listed;
    for (const auto& [id, state] : headless.playingVoices()) {
      listed.push_back(state.clip);
      // Each listed id must also be found by lookup, so the list and the lookup agree after
      // entries were dropped.
      ASSERT_NE(headless.voice(id), nullptr);
      EXPECT_FLOAT_EQ(state.volume, state.clip == "late" ? 1.0f : 0.25f);
      EXPECT_DOUBLE_EQ(state.position, state.clip == "late" ? 2.0 : 1.0);  // pitch 2 for "late"
    }
    EXPECT_EQ(listed, expected);
    EXPECT_TRUE(audio->isPlaying(late));
  }
}
