/*
 * Checks a settings store kept in a file by what other readers find on disk. Each test writes
 * through a store or puts raw bytes at the path, then opens another store there, or reads in a
 * forked child process, and compares. A fixture gives the test a folder of its own and a log that
 * the stores report to. Files that cannot be used are expected to move to a numbered copy beside
 * the path, with one error line, while the store goes on from defaults. Tests that provoke errors
 * name the expected texts before they open the store, and the last test runs the same calls on a
 * store in memory.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/device/Store.h"
#include "support/ErrorCheck.h"

namespace fs = std::filesystem;
using engine::Log;
using engine::makeFileStore;

namespace {

// The folder is only named here, not created: a test that needs it makes it itself, and otherwise
// the first write has to create both missing levels, "deep" and "folder".
class StoreFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id separates test runs going on side by side, and the test name separates the
    // tests within one run.
    dir_ = fs::path(::testing::TempDir()) /
           ("store_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids come round again, so a run that was killed may have left a folder of this name.
    // Removing a folder that does not exist is no error.
    fs::remove_all(dir_);
    path_ = (dir_ / "deep" / "folder" / "prefs.json").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Binary mode keeps the bytes exact for comparison. A file that cannot be opened reads as an
  // empty string, so a test that expects empty contents has to check first that the file exists.
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void writeRaw(const std::string& bytes) {
    fs::create_directories(fs::path(path_).parent_path());
    // Replaces what the file held. The stream is a temporary, so it is closed at the end of this
    // statement and the bytes are there before a store opens the path.
    std::ofstream(path_, std::ios::binary) << bytes;
  }

  // Reads `key` in a separate process, as a second copy of the game would.
  int readInChildProcess(const std::string& key) {
    // The child inherits a copy of this process's memory, so it builds its own log and store; its
    // answer can then come only from the file. It leaves through _exit, which skips destructors
    // and exit handlers that belong to the parent's test run.
    pid_t pid = ::fork();
    if (pid == 0) {
      Log childLog;
      auto store = makeFileStore(path_, childLog);
      // The answer travels as an exit status, which holds 8 bits: 42 arrives as 42, while the -1
      // of an absent key and values above 255 arrive as 255. Use this helper only for values from
      // 0 to 254.
      int v = store->getInt(key, -1);
      ::_exit(v >= 0 && v < 256 ? v : 255);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, which no exit status can equal, so a crash is not taken
    // for a value.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir_;
  std::string path_;
  Log log_;
};

// The writing store stays open throughout, so the readers see a value only if setInt has written
// it by the time it returns, not when the store is destroyed.
TEST_F(StoreFile, EveryWriteIsOnDiskForAnotherReaderAtOnce) {
  auto store = makeFileStore(path_, log_);
  for (int value : {1, 7, 42}) {
    store->setInt("Prefs_currentScene", value);
    auto second = makeFileStore(path_, log_);
    EXPECT_EQ(second->getInt("Prefs_currentScene"), value);
    EXPECT_EQ(readInChildProcess("Prefs_currentScene"), value);
  }
  store->setInt("Prefs_scene_3_Completed", 1);
  EXPECT_EQ(readInChildProcess("Prefs_scene_3_Completed"), 1);
  EXPECT_TRUE(log_.lines().empty());
  // Only the store file is left: the temporary file was renamed over it.
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path_).parent_path()), {}), 1);
}

// The inner block destroys the writing store, so both ends of the range come back from the file.
TEST_F(StoreFile, KeepsFullIntRangeAndReadsDefaultsForAbsentKeys) {
  {
    auto store = makeFileStore(path_, log_);
    store->setInt("min", INT32_MIN);
    store->setInt("max", INT32_MAX);
  }
  auto store = makeFileStore(path_, log_);
  EXPECT_EQ(store->getInt("min"), INT32_MIN);
  EXPECT_EQ(store->getInt("max"), INT32_MAX);
  EXPECT_EQ(store->getInt("Prefs_firstGame"), 0);
  EXPECT_EQ(store->getInt("Prefs_firstGame", 5), 5);
  EXPECT_FALSE(store->hasKey("Prefs_firstGame"));
  // Asking for an absent key, with or without a default, must not add it: only "min" and "max" are
  // there.
  EXPECT_EQ(store->snapshot().size(), 2u);
}

TEST_F(StoreFile, DeleteAllPersists) {
  auto store = makeFileStore(path_, log_);
  store->setInt("Prefs_firstGame", 1);
  store->setInt("Prefs_onceRopeIns", 1);
  store->deleteAll();
  EXPECT_FALSE(store->hasKey("Prefs_firstGame"));
  auto second = makeFileStore(path_, log_);
  EXPECT_TRUE(second->snapshot().empty());
  EXPECT_EQ(readInChildProcess("Prefs_firstGame"), 255);  // absent: the child's -1 default
}

TEST_F(StoreFile, UnusableFileIsKeptAsideAndReportedAndTheStoreStartsEmpty) {
  test::expectError("malformed JSON: ");
  test::expectError("/: expected an object, found [1,2,3]; kept it as");
  test::expectError("/Prefs_firstGame: expected a 32-bit integer, found ");
  test::expectError("/Prefs_firstGame: duplicate key; kept it as");

  struct Case {
    const char* what;
    const char* bytes;
  };
  // The two range cases would pass unnoticed if the number were cut to 32 bits: 4294967296 would
  // become 0 and -2147483649 would become 2147483647. The duplicate key carries two different
  // values, so choosing either one would hide a conflict.
  const Case cases[] = {
      {"not JSON", "{\"Prefs_firstGame\": 1,"},
      {"not an object", "[1, 2, 3]"},
      {"a fraction", "{\"Prefs_firstGame\": 1.5}"},
      {"a text value", "{\"Prefs_firstGame\": \"1\"}"},
      {"above 32 bits", "{\"Prefs_firstGame\": 4294967296}"},
      {"below 32 bits", "{\"Prefs_firstGame\": -2147483649}"},
      {"empty file", ""},
      {"a duplicate key", "{\"Prefs_firstGame\": 1, \"Prefs_firstGame\": 0}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs an empty folder and log: a copy left by the case before would push this one
    // to ".corrupt-2", and an old line would break the count of one.
    fs::remove_all(dir_);
    log_.clear();
    writeRaw(c.bytes);
    auto store = makeFileStore(path_, log_);
    EXPECT_TRUE(store->snapshot().empty());
    const std::string aside = path_ + ".corrupt-1";
    ASSERT_TRUE(fs::exists(aside));
    // The copy must hold the original bytes unchanged, so nothing is lost by starting from
    // defaults.
    EXPECT_EQ(read(aside), c.bytes);
    ASSERT_EQ(log_.lines().size(), 1u);
    const std::string& line = log_.lines()[0].text;
    EXPECT_EQ(log_.lines()[0].level, Log::Level::Error);
    EXPECT_NE(line.find(path_ + ": "), std::string::npos) << line;
    EXPECT_NE(line.find(aside), std::string::npos) << line;
    // The store works from defaults and writes a fresh file.
    store->setInt("Prefs_firstGame", 1);
    EXPECT_EQ(makeFileStore(path_, log_)->getInt("Prefs_firstGame"), 1);
  }
}

TEST_F(StoreFile, FilesThatAreNoSettingsAreKeptAsideWithoutBeingRead) {
  test::expectError("Stored settings cannot be used: ");
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    std::string message;  // after "<path>: "
  };
  const Case cases[] = {
      {"a named pipe nobody writes to",
       [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       "is not a regular file (a pipe, device or socket), not read"},
      {"a link to an endless device",
       [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
       "is not a regular file (a pipe, device or socket), not read"},
      {"valid JSON over the size limit",
       [](const std::string& p) {
         // The content is valid JSON, so only its size can rule it out: 1048576 spaces and two
         // braces make 1048578 bytes, two over the limit.
         std::ofstream(p) << "{" << std::string(engine::kMaxStoreFileBytes, ' ') << "}";
       },
       "file of 1048578 bytes is larger than the limit of 1 MiB"},
  };
  ::alarm(20);  // a read that blocks fails the test rather than hanging it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::create_directories(fs::path(path_).parent_path());
    log_.clear();
    c.make(path_);
    auto store = makeFileStore(path_, log_);
    EXPECT_TRUE(store->snapshot().empty());
    const std::string aside = path_ + ".corrupt-1";
    // symlink_status looks at the entry itself and does not follow a link, so this checks that the
    // link was moved, not that /dev/zero exists.
    EXPECT_TRUE(fs::exists(fs::symlink_status(aside)));
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_EQ(log_.lines()[0].text, "Stored settings cannot be used: " + path_ + ": " + c.message +
                                        "; kept it as " + aside + " and started from defaults");
    store->setInt("Prefs_firstGame", 1);
    EXPECT_EQ(makeFileStore(path_, log_)->getInt("Prefs_firstGame"), 1);
    // With the bad file out of the way saving works again, so an unusable file at the start does
    // not count as a save problem.
    EXPECT_EQ(store->saveProblem(), "");
  }
  ::alarm(0);
}

TEST_F(StoreFile, TemporaryFilesOfEarlierRunsAreRemovedAtTheStart) {
  fs::create_directories(fs::path(path_).parent_path());
  // The id of a process that has ended: a run killed between writing and renaming.
  pid_t gone = ::fork();
  // The child ends at once, and waiting for it matters too: until then its id would still belong
  // to a zombie process.
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::string stale = path_ + ".tmp-" + std::to_string(gone);
  // The parent of this test process is still running, so its id stands for a copy whose write may
  // not be finished.
  const std::string live =
      path_ + ".tmp-" + std::to_string(::getppid());  // another copy, mid-write
  // The ending is not a process id, so the file cannot be tied to an ended run and has to stay.
  const std::string other = path_ + ".tmp-notes";
  // All three hold the value 1, so a store that took its values from one of them would show 1
  // instead of 0 in the last check.
  for (const auto& p : {stale, live, other}) std::ofstream(p) << "{\"Prefs_firstGame\": 1}";
  auto store = makeFileStore(path_, log_);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(live));
  EXPECT_TRUE(fs::exists(other));
  EXPECT_EQ(store->getInt("Prefs_firstGame"), 0);  // an unfinished write is no saved value
}

TEST_F(StoreFile, AStoreThatCannotSaveSaysSoInItsSaveProblem) {
  test::expectError("is a folder, not a file; started from defaults, kept in memory only");
  auto fine = makeFileStore(path_, log_);
  fine->setInt("Prefs_firstGame", 1);
  EXPECT_EQ(fine->saveProblem(), "");
  // A folder where the file should be: nothing of the run can be saved.
  fs::remove(path_);
  // The saved file has to go first, since a folder cannot be created where a file of that name
  // stands.
  fs::create_directories(path_);
  auto folder = makeFileStore(path_, log_);
  folder->setInt("Prefs_firstGame", 1);
  EXPECT_EQ(folder->getInt("Prefs_firstGame"), 1);
  EXPECT_EQ(folder->saveProblem(),
            "Stored settings " + path_ + " is a folder, not a file; nothing of this run is saved");
  EXPECT_EQ(engine::makeMemoryStore()->saveProblem(), "");
}

TEST_F(StoreFile, AnEarlierCopyAsideIsNeverOverwritten) {
  test::expectError("malformed JSON: expected a value, found 'first'; kept it as");
  test::expectError("malformed JSON: expected a value, found 'second'; kept it as");

  writeRaw("first broken");
  // The returned store is dropped at once: opening it is enough to move the file. That frees the
  // path for the second broken file, whose copy must then take the next number.
  makeFileStore(path_, log_);
  writeRaw("second broken");
  makeFileStore(path_, log_);
  EXPECT_EQ(read(path_ + ".corrupt-1"), "first broken");
  EXPECT_EQ(read(path_ + ".corrupt-2"), "second broken");
  EXPECT_NE(log_.lines().back().text.find(path_ + ".corrupt-2"), std::string::npos);
}

TEST_F(StoreFile, AWriteThatCannotReachTheDiskIsReportedAndTheValueStillReads) {
  test::expectError("Stored settings not saved: cannot create folder");

  fs::create_directories(dir_);
  // A regular file in the place of a parent folder stops the folder's creation even for a user
  // with full rights, which removed write permission would not.
  std::ofstream(dir_ / "blocker") << "a file where a folder is needed";
  auto store = makeFileStore((dir_ / "blocker" / "prefs.json").string(), log_);
  store->setInt("Prefs_onceFrogIns", 1);
  EXPECT_EQ(store->getInt("Prefs_onceFrogIns"), 1);
  ASSERT_EQ(log_.lines().size(), 1u);
  EXPECT_NE(log_.lines()[0].text.find("not saved"), std::string::npos);
  // rfind with position 0 matches only at the start of the text, so this is a prefix check; the
  // whole text is shown on failure.
  EXPECT_EQ(store->saveProblem().rfind("stored settings not saved: cannot create folder ", 0), 0u)
      << store->saveProblem();
}

// A file written by an older build holds fewer completion keys and keys this build does not
// know (a setting since dropped, a key of a later build read back by an older one). All of them
// read as written, absent keys read 0, and the unknown ones survive every later write, including
// writes of the same values and a restart.
TEST_F(StoreFile, AFileOfAnotherBuildIsReadWithoutLossAndItsUnknownKeysSurviveWrites) {
  writeRaw(R"({"Prefs_firstGame": 1, "Prefs_scene_1_Completed": 1, "Prefs_scene_2_Completed": 1,
    "Prefs_musicVolume": 7, "Prefs_scene_11_Completed": 1, "Prefs_lastRunSeconds": -2147483648})");
  const std::map<std::string, int, std::less<>> unknown = {{"Prefs_musicVolume", 7},
                                                           {"Prefs_scene_11_Completed", 1},
                                                           {"Prefs_lastRunSeconds", -2147483648}};
  {
    auto store = makeFileStore(path_, log_);
    EXPECT_EQ(store->getInt("Prefs_scene_2_Completed"), 1);
    EXPECT_EQ(store->getInt("Prefs_scene_3_Completed"), 0);
    EXPECT_FALSE(store->hasKey("Prefs_scene_3_Completed"));
    store->setInt("Prefs_scene_3_Completed", 1);
    store->setInt("Prefs_currentScene", 4);
    store->setInt("Prefs_firstGame", 1);
  }
  auto reopened = makeFileStore(path_, log_);
  auto values = reopened->snapshot();
  // Indexing adds a missing key with the value 0. No expected value here is 0, so a lost key still
  // fails.
  for (const auto& [key, value] : unknown) EXPECT_EQ(values[key], value) << key;
  EXPECT_EQ(values["Prefs_scene_1_Completed"], 1);
  EXPECT_EQ(values["Prefs_scene_3_Completed"], 1);
  EXPECT_EQ(values["Prefs_currentScene"], 4);
  // Six keys from the file plus the two new ones, scene 3 and the current scene; writing the
  // first-game key again adds none.
  EXPECT_EQ(values.size(), 8u);
  // Nothing was set aside as unusable.
  EXPECT_FALSE(fs::exists(path_ + ".corrupt-1"));
}

TEST(StoreMemory, KeepsTheSameRulesAsTheFile) {
  auto store = engine::makeMemoryStore();
  store->setInt("Prefs_playBgMusic", 1);
  EXPECT_TRUE(store->hasKey("Prefs_playBgMusic"));
  EXPECT_EQ(store->getInt("Prefs_playBgMusic"), 1);
  store->deleteAll();
  EXPECT_EQ(store->getInt("Prefs_playBgMusic", 3), 3);
  EXPECT_FALSE(store->hasKey("Prefs_playBgMusic"));
}

}  // namespace
