/*
 * Checks that a log line stays unchanged in memory and in a file, and that colour markup becomes
 * ANSI escapes on its way to a colour terminal. The sinks hang on a Log and receive what is logged
 * through it, so they are attached before the lines are written. The conversion of markup is also
 * tested alone, through a table of inputs and expected outputs.
 */
#include "platform/core/Log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/ErrorCheck.h"

using engine::Log;
using engine::markupToAnsi;

namespace {

const char* const kLines[] = {
    "<color=red><size=12><b>SCENE FAILED</b></size></color>",
    "<color=GREEN><size=12><b>START FOR ALL</b></size></color>",
    "<color=orange><size=12><b>RESET CHECKPOINTS</b></size></color>",
    "Distance from A (PointA) to B (PointB) is very small, increase distance",
    "plain text with a < sign and a <tag> that is not markup",
};

TEST(Log, KeepsEveryLineExactlyInMemoryAndInTheFile) {
  namespace fs = std::filesystem;
  fs::path file = fs::path(::testing::TempDir()) / ("log_" + std::to_string(::getpid()) + ".log");
  // The temporary stream closes at the end of this statement, so the line is on disk before the
  // sink opens the file. Finding it again below shows that the sink appends.
  std::ofstream(file) << "earlier run\n";
  {
    Log log;
    log.addSink(engine::makeFileLogSink(file.string()));
    for (const char* line : kLines) log.warning(line);
    ASSERT_EQ(log.lines().size(), std::size(kLines));
    for (std::size_t i = 0; i < std::size(kLines); ++i) {
      EXPECT_EQ(log.lines()[i].text, kLines[i]);
      EXPECT_EQ(log.lines()[i].level, Log::Level::Warning);
    }
    EXPECT_TRUE(log.contains(kLines[0]));
    // The first line has these words inside its tags, so a search for part of a line would find
    // them: contains() compares whole lines.
    EXPECT_FALSE(log.contains("SCENE FAILED"));

    // Flushed per line: the file has every line while the log is still open.
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    std::string expected = "earlier run\n";
    for (const char* line : kLines) expected += std::string(line) + "\n";
    EXPECT_EQ(s.str(), expected);
  }
  fs::remove(file);
}

TEST(Log, MarkupBecomesAnsiColourOnTheTerminal) {
  struct Case {
    const char* markup;
    const char* ansi;
  };
  // Every style change restates the full style after a 0. In the first row red gives 0;31, size
  // adds nothing, bold inside red gives 0;1;31, closing the bold returns to 0;31 and closing the
  // colour resets.
  const Case cases[] = {
      {"<color=red><size=12><b>SCENE FAILED</b></size></color>",
       "\x1b[0;31m\x1b[0;1;31mSCENE FAILED\x1b[0;31m\x1b[0m"},
      {"<color=GREEN>ok</color>", "\x1b[0;32mok\x1b[0m"},
      {"<color=orange>warm</color>", "\x1b[0;33mwarm\x1b[0m"},  // nearest: yellow
      {"<color=#1010F0>x</color>", "\x1b[0;34mx\x1b[0m"},       // nearest: blue
      {"<color=#00ffffff>x</color>", "\x1b[0;36mx\x1b[0m"},     // with alpha
      {"<color=magenta>a</color><color=white>b</color>", "\x1b[0;35ma\x1b[0m\x1b[0;37mb\x1b[0m"},
      {"<i>it</i> <b>bo</b>", "\x1b[0;3mit\x1b[0m \x1b[0;1mbo\x1b[0m"},
      {"<size=40>big</size>", "big"},
      {"<b>left open", "\x1b[0;1mleft open\x1b[0m"},
      {"a < b and <unknown> and <color=nope>", "a < b and <unknown> and <color=nope>"},
      {"no markup at all", "no markup at all"},
  };
  for (const Case& c : cases) EXPECT_EQ(markupToAnsi(c.markup), c.ansi) << c.markup;
}

TEST(Log, TerminalSinkShowsColourOnlyWhenAsked) {
  test::expectError("<color=red>boom</color>");

  Log coloured, plain;
  coloured.addSink(engine::makeTerminalLogSink(true));
  plain.addSink(engine::makeTerminalLogSink(false));
  // Both sinks write to stderr in the order of the calls, so one captured string checks the two.
  testing::internal::CaptureStderr();
  coloured.error("<color=red>boom</color>");
  plain.error("<color=red>boom</color>");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "\x1b[0;31mboom\x1b[0m\n<color=red>boom</color>\n");
  // The kept line is the markup, whatever the terminal showed.
  EXPECT_EQ(coloured.lines()[0].text, "<color=red>boom</color>");
}

}  // namespace
