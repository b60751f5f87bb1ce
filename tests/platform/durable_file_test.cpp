/*
 * Follows a durable write step by step, makes its steps fail one at a time, and looks at what is
 * left on disk. A hook called with each step and its path does both jobs: it records the step, or
 * returns false to make it fail. The hook is shared by the whole process, so the fixture clears it
 * after each test. The last test shows that the settings store saves by the same route.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/data/DurableFile.h"
#include "platform/device/Store.h"
#include "support/ErrorCheck.h"

namespace fs = std::filesystem;
using engine::FileWriteStep;

namespace {

class DurableFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("durable_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "file.json").string();
  }
  // The hook goes first: it may hold references to locals of the finished test, and a later write
  // would call it.
  void TearDown() override {
    engine::setFileWriteHook({});
    fs::remove_all(dir_);
  }

  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The order of the entries is unspecified, which does no harm while the tests expect a single
  // file.
  std::vector<fs::path> filesInFolder() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename());
    return out;
  }

  fs::path dir_;
  std::string path_;
};

TEST_F(DurableFile, FlushesTheTemporaryFileBeforeTheRenameAndTheFolderAfterIt) {
  std::vector<std::pair<FileWriteStep, std::string>> trace;
  engine::setFileWriteHook([&](FileWriteStep step, const std::string& path) {
    trace.emplace_back(step, path);
    return true;
  });
  std::string error;
  ASSERT_TRUE(engine::writeFileDurably(path_, "{\"a\": 1}", error)) << error;
  // The temporary file lies beside its target, so the rename stays within one file system and
  // replaces the old file in one step.
  const std::string tmp = path_ + ".tmp-" + std::to_string(::getpid());
  // The order is the point. Renaming before the data is flushed could leave the new name on an
  // empty file after a power cut, and the rename itself is lasting only once the folder is
  // flushed.
  const std::vector<std::pair<FileWriteStep, std::string>> expected{
      {FileWriteStep::CreateTemporary, tmp}, {FileWriteStep::Write, tmp},
      {FileWriteStep::FlushFile, tmp},       {FileWriteStep::Close, tmp},
      {FileWriteStep::Rename, path_},        {FileWriteStep::FlushFolder, dir_.string()}};
  EXPECT_EQ(trace, expected);
  EXPECT_EQ(read(path_), "{\"a\": 1}");
  EXPECT_EQ(filesInFolder(), std::vector<fs::path>{"file.json"});
}

TEST_F(DurableFile, AFailedStepKeepsTheOldFileAndLeavesNoTemporaryBehind) {
  // FlushFolder is missing from this list because it comes after the rename, when the old file is
  // already gone.
  for (FileWriteStep failing :
       {FileWriteStep::CreateTemporary, FileWriteStep::Write, FileWriteStep::FlushFile,
        FileWriteStep::Close, FileWriteStep::Rename}) {
    SCOPED_TRACE(static_cast<int>(failing));
    // Written directly and not through the hook, so each round starts from a good old file.
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << "old";
    engine::setFileWriteHook(
        [&](FileWriteStep step, const std::string&) { return step != failing; });
    std::string error;
    EXPECT_FALSE(engine::writeFileDurably(path_, "new", error));
    EXPECT_NE(error.find(dir_.string()), std::string::npos) << error;
    EXPECT_EQ(read(path_), "old");
    EXPECT_EQ(filesInFolder(), std::vector<fs::path>{"file.json"});
  }
}

TEST_F(DurableFile, AFolderThatCannotBeFlushedStillCountsAsWritten) {
  // The new content is already in place when this step fails, so reporting a failure would mislead
  // the caller.
  engine::setFileWriteHook(
      [](FileWriteStep step, const std::string&) { return step != FileWriteStep::FlushFolder; });
  std::string error;
  EXPECT_TRUE(engine::writeFileDurably(path_, "new", error)) << error;
  EXPECT_EQ(read(path_), "new");
}

TEST_F(DurableFile, TheStoredSettingsGoThroughIt) {
  engine::Log log;
  auto store = engine::makeFileStore(path_, log);
  // Saved before the hook is set, so 3 is on disk when the next save fails.
  store->setInt("Prefs_level", 3);
  engine::setFileWriteHook(
      [](FileWriteStep step, const std::string&) { return step != FileWriteStep::FlushFile; });
  test::expectError("Stored settings not saved: cannot write");
  store->setInt("Prefs_level", 4);
  EXPECT_NE(store->saveProblem(), "");
  EXPECT_NE(read(path_).find("\"Prefs_level\": 3"), std::string::npos) << read(path_);
  EXPECT_EQ(store->getInt("Prefs_level"), 4);  // this run still reads what it wrote
}

}  // namespace
