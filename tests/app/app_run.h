#pragma once

// Runs the liana binary from the tests of tests/app: a command line, its exit status, what it
// printed, and the JSON report of a run.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace app_test {

inline const std::string kLiana = LIANA_BINARY_DIR "/liana";
inline const std::string kSource = LIANA_SOURCE_DIR;

/// A folder of its own for one test, removed at the end.
class TempDir {
 public:
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "liana-app-" + std::to_string(getpid()) + "-" + info->test_suite_name() +
                       "-" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

/// A scene folder inside `dir` holding the shipped scene selection with its last scene button
/// aimed at `missing`, a scene no folder holds: a load that fails from the menus, on demand.
inline std::string menuAimedAt(const TempDir& dir, const std::string& missing) {
  std::string menu = readFile(kSource + "/scenes/Scene_Menu.json");
  const std::string last = "GoToSceneFromScenesButtons('Scene_9')";
  const auto at = menu.find(last);
  EXPECT_NE(at, std::string::npos) << "the scene selection has no button for Scene_9";
  if (at != std::string::npos)
    menu.replace(at, last.size(), "GoToSceneFromScenesButtons('" + missing + "')");
  std::filesystem::create_directories(dir / "scenes");
  writeFile(dir / "scenes/Scene_Menu.json", menu);
  return dir / "scenes";
}

inline std::string quoted(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct LianaRun {
  int status = -1;
  std::string out;
  std::string err;
};

/// Runs liana with `args` from the source folder (or `cwd`), its data folder inside `dir`.
/// `env` adds environment settings ("NAME=value ...", already quoted).
inline LianaRun runLiana(const std::vector<std::string>& args, const TempDir& dir,
                         const std::string& cwd = kSource, const std::string& env = "") {
  std::string cmd = "cd " + quoted(cwd) + " && XDG_DATA_HOME=" + quoted(dir / "data") + " " + env +
                    " " + quoted(kLiana);
  for (const auto& a : args) cmd += " " + quoted(a);
  cmd += " >" + quoted(dir / "stdout") + " 2>" + quoted(dir / "stderr") + " </dev/null";
  int raw = std::system(cmd.c_str());
  LianaRun r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = readFile(dir / "stdout");
  r.err = readFile(dir / "stderr");
  return r;
}

inline nlohmann::json readReport(const std::string& path) {
  std::string text = readFile(path);
  auto j = nlohmann::json::parse(text, nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << path << " is not JSON:\n" << text.substr(0, 400);
  return j;
}

}  // namespace app_test
