#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The diagnostic log. Lines are kept exactly as written, rich-text markup included
/// ("<color=red><b>SCENE FAILED</b></color>"). Every line is kept in memory for tests and reports;
/// sinks (a file, the terminal) receive each line as it is written.
class Log {
 public:
  enum class Level { Info, Warning, Error };
  struct Line {
    Level level;
    std::string text;
  };

  class Sink {
   public:
    virtual ~Sink() = default;
    virtual void write(Level level, std::string_view text) = 0;
  };

  void info(std::string_view text) { write(Level::Info, text); }
  void warning(std::string_view text) { write(Level::Warning, text); }
  void error(std::string_view text) { write(Level::Error, text); }
  void write(Level level, std::string_view text);

  const std::vector<Line>& lines() const { return lines_; }
  /// Whether a line equal to `text` was written.
  bool contains(std::string_view text) const;
  void clear() { lines_.clear(); }

  void addSink(std::unique_ptr<Sink> sink) { sinks_.push_back(std::move(sink)); }

  /// A sink that every log of the program also writes to, after its own sinks (null: none). It
  /// sees the lines of scenes nobody holds any more; the test harness fails a test through it
  /// when an error line was logged that the test did not expect.
  static void watchAll(Sink* watcher);

 private:
  std::vector<Line> lines_;
  std::vector<std::unique_ptr<Sink>> sinks_;
};

/// Appends every line to a file, as written, one line each, flushed per line.
std::unique_ptr<Log::Sink> makeFileLogSink(const std::string& path);
/// Writes every line to stderr; on a terminal, markup is shown as ANSI colour and bold.
std::unique_ptr<Log::Sink> makeTerminalLogSink(bool colour);
/// The text with rich-text markup turned into ANSI escapes (colour, bold, italic; size dropped).
std::string markupToAnsi(std::string_view text);

}  // namespace engine
