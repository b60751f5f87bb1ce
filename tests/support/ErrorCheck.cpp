#include "support/ErrorCheck.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "platform/core/Log.h"

namespace test {
namespace {

/// Collects the error lines of every log while a test runs and judges them when it ends.
class ErrorWatch : public engine::Log::Sink, public ::testing::EmptyTestEventListener {
 public:
  void write(engine::Log::Level level, std::string_view text) override {
    if (running_ && level == engine::Log::Level::Error) errors_.emplace_back(text);
  }

  void OnTestStart(const ::testing::TestInfo&) override {
    errors_.clear();
    expected_.clear();
    running_ = true;
  }

  // Listeners hear the end of a test before the result printer does, and while the test is
  // still the current one, so a failure added here belongs to the test.
  void OnTestEnd(const ::testing::TestInfo&) override {
    running_ = false;
    for (const std::string& line : errors_) {
      if (!isExpected(line))
        ADD_FAILURE() << "an error line was logged that the test did not declare with "
                         "test::expectError:\n  "
                      << line;
    }
    for (const std::string& text : expected_) {
      if (!wasLogged(text))
        ADD_FAILURE() << "the test declared an error containing \"" << text
                      << "\", but no such error line was logged";
    }
  }

  void expect(std::string text) { expected_.push_back(std::move(text)); }
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  bool isExpected(const std::string& line) const {
    for (const std::string& text : expected_)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  bool wasLogged(const std::string& text) const {
    for (const std::string& line : errors_)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  bool running_ = false;
  std::vector<std::string> errors_;
  std::vector<std::string> expected_;
};

ErrorWatch* watch = nullptr;

}  // namespace

void expectError(std::string text) {
  if (watch) watch->expect(std::move(text));
}

const std::vector<std::string>& loggedErrors() {
  static const std::vector<std::string> none;
  return watch ? watch->errors() : none;
}

void installErrorCheck() {
  if (watch) return;
  watch = new ErrorWatch;  // owned by the listener list from here on
  ::testing::UnitTest::GetInstance()->listeners().Append(watch);
  engine::Log::watchAll(watch);
}

}  // namespace test
