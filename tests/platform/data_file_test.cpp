// Bad data files: every kind of file the game reads goes through one reader, which reads only
// regular files, never blocks, never reads past its limit, and names the file and the place of
// every fault.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/core/Scene.h"
#include "platform/data/AnimatorControllerFile.h"
#include "platform/data/JsonFile.h"
#include "platform/data/ProjectSettingsFile.h"
#include "platform/data/SceneFile.h"
#include "support/ErrorCheck.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Gives each test an empty folder of its own, named after the process and the test, so runs side
// by side do not meet in the same files.
class DataFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("datafile_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process number and test name may have left.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // A read that blocks (a pipe opened for reading waits for a writer) fails the test rather
    // than hanging it.
    ::alarm(30);
  }
  // The alarm belongs to the whole process, so it is cancelled here; left running, it would end a
  // later test that did nothing wrong.
  void TearDown() override {
    ::alarm(0);
    fs::remove_all(dir_);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

// Binary mode keeps the bytes as given, on which the lines, columns and sizes in the expected
// messages depend. The stream is a temporary, so the file is flushed and closed when the statement
// ends and can be read straight away.
void writeText(const std::string& p, const std::string& text) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}
// The assertion needs a function returning void, and a failure leaves only this helper, not the
// test that called it.
void makePipe(const std::string& p) {
  ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
}
// The device never reports an end, so a reader that followed the link and read until the end would
// not come back.
void linkToZero(const std::string& p) {
  fs::create_symlink("/dev/zero", p);
}
/// A file one byte over the limit (sparse: its size is all the reader may look at).
void makeOversized(const std::string& p) {
  // The file must exist before it can be resized.
  writeText(p, "");
  fs::resize_file(p, kMaxDataFileBytes + 1);
}
// Joins n copies of s; the space is reserved first because the cases ask for up to 100000 copies.
std::string repeat(const std::string& s, std::size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

// One bad file: make puts it at the given path, or leaves the path empty for a missing file, and
// message is the exact error expected after the file name.
struct Case {
  const char* what;
  std::function<void(const std::string& path)> make;
  std::string message;  // after "<file>: "
};

// The content is captured by value because make runs long after this call has returned.
Case text(const char* what, std::string content, std::string message) {
  return {what, [content](const std::string& p) { writeText(p, content); }, std::move(message)};
}

// Shared by the pipe and the device link, which must be refused with the same words.
const std::string kNotRegular = "is not a regular file (a pipe, device or socket), not read";

}  // namespace

TEST_F(DataFile, EachBadFileGetsOneMessageWithFileAndPlace) {
  // The limit cases go over by exactly one: 201 nested objects against 200, and 100000 times "0,"
  // plus a last 0 for 100001 elements. The path of the deep one is shortened to its first 40 and
  // last 60 names. Columns count from 1: in the overflow case the text before the number is 19
  // characters long, so 1e400 is reported at column 20.
  const Case cases[] = {
      // What the file is.
      {"named pipe", makePipe, kNotRegular},
      {"folder", [](const std::string& p) { fs::create_directory(p); }, "is a folder, not a file"},
      {"link to /dev/zero", linkToZero, kNotRegular},
      {"oversized", makeOversized, "file of 8388609 bytes is larger than the limit of 8 MiB"},
      {"missing", [](const std::string&) {}, "no such file"},
      // The limits of the JSON inside.
      text("deep nesting", repeat(R"({"a": )", 201) + "1" + repeat("}", 201),
           repeat("/a", 40) + "/..." + repeat("/a", 60) + ": JSON nested deeper than 200 levels"),
      text("huge array", R"({"list": [)" + repeat("0,", 100000) + "0]}",
           "/list: more than 100000 elements in one array"),
      text(
          "huge object",
          "{" +
              [] {
                std::string s;
                // The bound is inclusive, so the keys run from k0 to k100000, one more than the
                // limit.
                for (int i = 0; i <= 100000; ++i)
                  s += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
                return s;
              }() +
              "}",
          "/: more than 100000 keys in one object"),
      text("number overflow", "{\"objects\": [{\"x\": 1e400}]}",
           "line 1, column 20: /objects/0/x: number '1e400' is out of range"),
      text("duplicate key", R"({"a": {"b": 1, "b": 2}})", "/a/b: duplicate key"),
      // Past a few keys an object's keys are looked up in a set of their own: the same answer.
      text(
          "duplicate key in a big object",
          "{\"a\": {" +
              [] {
                std::string s;
                // Forty different keys, k0 to k39; the k3 added after them is the one repeated.
                for (int i = 0; i < 40; ++i) s += "\"k" + std::to_string(i) + "\": 0, ";
                return s;
              }() +
              "\"k3\": 1}}",
          "/a/k3: duplicate key"),
      // Malformed text, in the game's words, with line, column and path.
      text("empty", "",
           "line 1, column 1: /: malformed JSON: expected a value, found the end of the text"),
      text("missing value", "{\"a\": [1,\n ]}",
           "line 2, column 2: /a/1: malformed JSON: expected a value, found ']'"),
      text("missing colon", R"({"a" 1})",
           "line 1, column 6: /a: malformed JSON: expected ':' after the key, found a number"),
      text("unquoted key", R"({"a": 1, b: 2})",
           "line 1, column 10: /a: malformed JSON: expected a value, found 'b'"),
      text("missing comma", R"({"a": [1 2]})",
           "line 1, column 10: /a/1: malformed JSON: expected ',' or ']', found a number"),
      text("trailing text", R"({} {})",
           "line 1, column 4: /: malformed JSON: expected the end of the text, found '{'"),
      text("bad word", R"({"a": tru})",
           "line 1, column 10: /a: malformed JSON: expected a value, found 'tru'"),
      text("unclosed string", "{\"a\": \"abc",
           "line 1, column 11: /a: malformed JSON: a string without its closing quote"),
      text("raw newline in a string", "{\"a\": \"x\ny\"}",
           "line 1, column 9: /a: malformed JSON: control character U+000A inside a string (write "
           "it as an escape such as \\n)"),
      text("bad number", R"({"a": -x})",
           "line 1, column 8: /a: malformed JSON: a malformed number '-x'"),
      text("comment", "{\"a\": 1 // one\n}",
           "line 1, column 9: /a: malformed JSON: a comment (JSON has no comments)"),
      text("not UTF-8", "{\"a\": \"\xff\"}",
           "line 1, column 8: /a: malformed JSON: a string holding bytes that are not UTF-8"),
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = path(std::string("case.json"));
    // The cases share one path, and the one before may have left a pipe or a folder there. Opening
    // a leftover pipe for writing would wait for a reader.
    fs::remove_all(file);
    c.make(file);
    Json doc;
    std::string error;
    EXPECT_FALSE(loadJsonFile(file, doc, error));
    // The whole text is compared, so a second message or a missing place fails too.
    EXPECT_EQ(error, file + ": " + c.message);
    // A refused file leaves the document null, with no half-read value a caller could go on to
    // use.
    EXPECT_TRUE(doc.is_null());
  }
}

TEST_F(DataFile, NothingPastTheLimitIsRead) {
  const std::string file = path("small.json");
  writeText(file, "[1, 2, 3]");
  std::string out, error;
  // The text is 9 bytes long, and a limit of 9 still admits it: the limit itself is allowed.
  EXPECT_EQ(readDataFile(file, 9, out, error), DataFileStatus::Read);
  EXPECT_EQ(out, "[1, 2, 3]");
  EXPECT_EQ(readDataFile(file, 8, out, error), DataFileStatus::TooLarge);
  EXPECT_EQ(error, file + ": file of 9 bytes is larger than the limit of 8 bytes");
  // The string still held the text of the first read, so the failing read must have emptied it.
  EXPECT_TRUE(out.empty());
  // A pipe is no file to read, whatever the limit.
  const std::string pipe = path("fed");
  // Nobody writes to this pipe, so opening it the ordinary way would hang until the alarm.
  makePipe(pipe);
  EXPECT_EQ(readDataFile(pipe, kMaxDataFileBytes, out, error), DataFileStatus::NotRegular);
}

// Hands each loader a different bad file and expects the reader's own wording back, which shows
// that the loader neither opens files by itself nor rewords the error.
TEST_F(DataFile, EveryKindOfDataFileUsesTheOneReader) {
  test::expectError("is larger than the limit of 8 MiB");
  {
    const std::string file = path("Controller.json");
    makePipe(file);
    AnimatorController c;
    std::string error;
    EXPECT_FALSE(loadAnimatorController(file, "Controller", c, error));
    EXPECT_EQ(error, file + ": " + kNotRegular);
  }
  {
    const std::string file = path("project.json");
    fs::create_directory(file);
    ProjectSettings s;
    std::string error;
    EXPECT_FALSE(loadProjectSettings(file, s, error));
    EXPECT_EQ(error, file + ": is a folder, not a file");
  }
  {
    // A scene over the limit is found by name and refused by size, as is a template it uses.
    const std::string scenes = path("scenes");
    fs::create_directories(scenes + "/templates");
    makeOversized(scenes + "/Scene_Big.json");
    // This scene is small and well formed; its load fails through the template alone, so the error
    // must name the template's file and not the scene's.
    writeText(scenes + "/Scene_Uses.json", R"({"objects": [{"template": "Big"}]})");
    makeOversized(scenes + "/templates/Big.json");
    test::expectError("Cannot load scene 'Scene_Big': ");
    test::expectError("Cannot load scene 'Scene_Uses': ");
    Scene scene;
    scene.setLoader(std::make_unique<SceneFile>(std::vector<std::string>{scenes}));
    EXPECT_FALSE(scene.loadSceneNow("Scene_Big"));
    EXPECT_EQ(scene.lastLoadError(), scenes +
                                         "/Scene_Big.json: file of 8388609 bytes is larger "
                                         "than the limit of 8 MiB");
    EXPECT_FALSE(scene.loadSceneNow("Scene_Uses"));
    EXPECT_EQ(scene.lastLoadError(), scenes +
                                         "/templates/Big.json: file of 8388609 bytes is "
                                         "larger than the limit of 8 MiB");
  }
}
