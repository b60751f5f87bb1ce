#include "app/CommandLine.h"

#include <charconv>

namespace app {

namespace {

bool isOption(const std::string& a) {
  return a.size() > 1 && a[0] == '-';
}

bool setMode(CommandLine& out, CommandLine::Mode mode, bool& modeSet, const std::string& option,
             std::string& error) {
  if (modeSet && out.mode != mode) {
    error = option + " cannot be combined with another mode";
    return false;
  }
  out.mode = mode;
  modeSet = true;
  return true;
}

}  // namespace

bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
  out = CommandLine{};
  bool modeSet = false;
  bool framesSet = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size() || isOption(args[i + 1])) {
        error = a + " needs a value";
        return false;
      }
      v = args[++i];
      return true;
    };
    if (a == "--help" || a == "-h") {
      if (!setMode(out, CommandLine::Mode::Help, modeSet, a, error)) return false;
    } else if (a == "--validate") {
      if (!setMode(out, CommandLine::Mode::Validate, modeSet, a, error)) return false;
      while (i + 1 < args.size() && !isOption(args[i + 1])) out.validateDirs.push_back(args[++i]);
    } else if (a == "--dump") {
      if (!setMode(out, CommandLine::Mode::Dump, modeSet, a, error) || !value(out.dumpScene))
        return false;
    } else if (a == "--headless") {
      if (!setMode(out, CommandLine::Mode::Headless, modeSet, a, error)) return false;
    } else if (a == "--scenes") {
      if (!value(out.scenesDir)) return false;
    } else if (a == "--frames") {
      std::string n;
      if (!value(n)) return false;
      auto res = std::from_chars(n.data(), n.data() + n.size(), out.frames);
      if (res.ec != std::errc() || res.ptr != n.data() + n.size() || out.frames < 0) {
        error = "--frames needs a whole number of frames, not \"" + n + "\"";
        return false;
      }
      framesSet = true;
    } else {
      error = "unknown argument \"" + a + "\"";
      return false;
    }
  }
  if (framesSet && out.mode != CommandLine::Mode::Headless) {
    error = "--frames belongs to the headless run";
    return false;
  }
  if (!out.scenesDir.empty() && out.mode == CommandLine::Mode::Validate) {
    error = "--validate takes its folders directly: --validate DIR ...";
    return false;
  }
  return true;
}

std::string usageText() {
  return "usage: liana [--headless] [--frames N] [--scenes DIR]\n"
         "       liana --validate [DIR ...]\n"
         "       liana --dump SCENE [--scenes DIR]\n"
         "       liana --help\n"
         "\n"
         "  (no arguments), --headless  run the start-up scene headless for N frames (120)\n"
         "  --validate [DIR ...]        load every scene, template and animation controller in\n"
         "                              the scene folders (default: the game's scenes/) and\n"
         "                              report every error; exit status 1 if there is any\n"
         "  --dump SCENE                print the loaded scene as JSON, templates expanded\n"
         "  --scenes DIR                look for scenes in DIR before the game's scenes/\n";
}

}  // namespace app
