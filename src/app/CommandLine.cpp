/*
 * Turns the argument list into a CommandLine in one pass from left to right, then checks which
 * options go together. Mode options go through setMode, while the others are noted in playOptions
 * and stored as they come. Because checkPlayOptions looks at that list after the loop, a mode may
 * stand before or after the options it forbids. The first problem ends the parsing with a reason
 * in error, and out may then be partly filled, so a caller must not use it after false.
 */
#include "app/CommandLine.h"

#include <charconv>

namespace app {

namespace {

// A lone "--" counts as an option, but a single dash does not: in "--frames -5" the -5 is taken as
// the value, and count then refuses it by name.
bool isOption(const std::string& a) {
  return a.size() > 1 && a[0] == '-' && a[1] == '-';
}

bool setMode(CommandLine& out, CommandLine::Mode mode, bool& modeSet, const std::string& option,
             std::string& error) {
  // modeSet is needed because Play is the default, so out.mode alone cannot tell whether a mode
  // was chosen. Repeating the same mode is allowed: "--validate a --validate b" gathers both
  // folders.
  if (modeSet && out.mode != mode) {
    error = option + " cannot be combined with another mode";
    return false;
  }
  out.mode = mode;
  modeSet = true;
  return true;
}

template <class T>
bool parseNumber(const std::string& text, T& out) {
  // from_chars takes no leading space or plus sign, and reports a number too large for T in ec.
  // The pointer test refuses leftovers, so "12x" fails instead of giving 12.
  auto res = std::from_chars(text.data(), text.data() + text.size(), out);
  return res.ec == std::errc() && res.ptr == text.data() + text.size();
}

bool parseScreen(const std::string& text, int& width, int& height) {
  // Splits at the first x: "1280x720x2" fails because "720x2" is no number, and "800x" because the
  // height is empty. On failure width and height may already have changed.
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  return parseNumber(text.substr(0, x), width) && parseNumber(text.substr(x + 1), height) &&
         width >= 16 && height >= 16 && width <= 16384 && height <= 16384;
}

/// Options that only make sense when the game runs.
bool checkPlayOptions(const CommandLine& out, const std::vector<std::string>& given,
                      std::string& error) {
  if (out.mode == CommandLine::Mode::Play) return true;
  if (out.mode == CommandLine::Mode::Benchmark || out.mode == CommandLine::Mode::Demo) {
    // These two modes accept four options; the first other one in the order given is named in the
    // error.
    for (const auto& option : given)
      if (option != "--frames" && option != "--screen" && option != "--scenes" &&
          option != "--headless") {
        error = option + " does not belong to " +
                (out.mode == CommandLine::Mode::Demo ? "--demo" : "--benchmark");
        return false;
      }
    return true;
  }
  // Of the remaining modes, Dump accepts --scenes and the others accept no run option at all.
  for (const auto& option : given) {
    if (option == "--scenes" && out.mode == CommandLine::Mode::Dump) continue;
    error = option + " belongs to a run of the game";
    return false;
  }
  return true;
}

}  // namespace

bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
  out = CommandLine{};
  bool modeSet = false;
  std::vector<std::string> playOptions;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Fetches the argument after the current option and moves i onto it, so the loop does not read
    // it again as an option. A missing value, an empty one or one starting with "--" is refused,
    // and i then stays put.
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size() || isOption(args[i + 1]) || args[i + 1].empty()) {
        error = a + " needs a value";
        return false;
      }
      // a stays bound to the option's own element, so later messages still name the option and not
      // its value.
      v = args[++i];
      return true;
    };
    // The minimum also words the error: with 1 it asks for a whole number "above 0", with 0 just
    // for a whole number.
    auto count = [&](int& n, int minimum) {
      std::string text;
      if (!value(text)) return false;
      if (!parseNumber(text, n) || n < minimum) {
        error = a + " needs a whole number" + (minimum > 0 ? " above 0" : "") + ", not \"" + text +
                "\"";
        return false;
      }
      return true;
    };
    if (a == "--help" || a == "-h") {
      if (!setMode(out, CommandLine::Mode::Help, modeSet, a, error)) return false;
      continue;
    }
    if (a == "--version") {
      if (!setMode(out, CommandLine::Mode::Version, modeSet, a, error)) return false;
      continue;
    }
    if (a == "--validate") {
      // Every following argument up to the next "--" option is a folder. With none, validateDirs
      // stays empty.
      if (!setMode(out, CommandLine::Mode::Validate, modeSet, a, error)) return false;
      while (i + 1 < args.size() && !isOption(args[i + 1])) out.validateDirs.push_back(args[++i]);
      continue;
    }
    if (a == "--dump") {
      // The mode is checked first, so a clash of modes is reported before a missing scene name.
      if (!setMode(out, CommandLine::Mode::Dump, modeSet, a, error) || !value(out.dumpScene))
        return false;
      continue;
    }
    if (a == "--demo") {
      if (!setMode(out, CommandLine::Mode::Demo, modeSet, a, error)) return false;
      if (i + 1 < args.size() && !isOption(args[i + 1])) out.demoDir = args[++i];
      continue;
    }
    if (a == "--benchmark") {
      if (!setMode(out, CommandLine::Mode::Benchmark, modeSet, a, error)) return false;
      continue;
    }
    // Noted before it is recognised; an unknown option fails below in any case.
    playOptions.push_back(a);
    if (a == "--headless") {
      out.headless = true;
    } else if (a == "--scenes") {
      if (!value(out.scenesDir)) return false;
    } else if (a == "--frames") {
      // Read into a plain int first, since frames is optional: unset means the default length,
      // while 0 is a number the user gave.
      int n = 0;
      if (!count(n, 0)) return false;
      out.frames = n;
    } else if (a == "--seed") {
      std::string text;
      if (!value(text)) return false;
      // Seeds use the whole unsigned 64-bit range; a minus sign is refused and does not wrap
      // round.
      std::uint64_t s = 0;
      if (!parseNumber(text, s)) {
        error = "--seed needs a whole number, not \"" + text + "\"";
        return false;
      }
      out.seed = s;
    } else if (a == "--scene") {
      if (!value(out.scene)) return false;
    } else if (a == "--screen") {
      std::string text;
      if (!value(text)) return false;
      if (!parseScreen(text, out.screenWidth, out.screenHeight)) {
        error = "--screen needs WIDTHxHEIGHT in pixels (16 to 16384), such as 2400x1080, not \"" +
                text + "\"";
        return false;
      }
      // Lets runPlay tell a size the user asked for from the 1280x720 defaults, which must not
      // override a replay's own size.
      out.screenGiven = true;
    } else if (a == "--fullscreen") {
      out.fullscreen = true;
    } else if (a == "--screenshot") {
      if (!value(out.screenshot)) return false;
    } else if (a == "--screenshots") {
      if (!value(out.screenshotsDir)) return false;
    } else if (a == "--every") {
      if (!count(out.every, 1)) return false;
    } else if (a == "--record") {
      if (!value(out.record)) return false;
    } else if (a == "--replay") {
      if (!value(out.replay)) return false;
    } else if (a == "--report") {
      if (!value(out.report)) return false;
    } else if (a == "--prefs") {
      if (!value(out.prefs)) return false;
    } else if (a == "--trace-every") {
      if (!count(out.traceEvery, 1)) return false;
    } else {
      error = "unknown argument \"" + a + "\"";
      return false;
    }
  }
  // Must come before checkPlayOptions, which would refuse --scenes here too, but without saying
  // how to name the folders.
  if (!out.scenesDir.empty() && out.mode == CommandLine::Mode::Validate) {
    error = "--validate takes its folders directly: --validate DIR ...";
    return false;
  }
  if (!checkPlayOptions(out, playOptions, error)) return false;
  // every is 0 only when --every was not given, because count refuses a 0 there. The two tests
  // make the pair go together in both directions.
  if (!out.screenshotsDir.empty() && out.every == 0) {
    error = "--screenshots DIR needs --every K (a picture every K frames)";
    return false;
  }
  if (out.every > 0 && out.screenshotsDir.empty()) {
    error = "--every K belongs to --screenshots DIR";
    return false;
  }
  // Both names are empty in an ordinary run, which must pass, hence the first test.
  if (!out.record.empty() && out.record == out.replay) {
    error = "--record and --replay name the same file";
    return false;
  }
  return true;
}

// The defaults in this text are written by hand: a change to the size in CommandLine, for example,
// has to be made here as well.
std::string usageText() {
  return "usage: liana [--headless] [options]      play (a window, or headless)\n"
         "       liana --validate [DIR ...]\n"
         "       liana --dump SCENE [--scenes DIR]\n"
         "       liana --demo [DIR]\n"
         "       liana --benchmark [--frames N] [--screen WxH]\n"
         "       liana --help | --version\n"
         "\n"
         "  --headless             no window and no sound: fixed 1/60 s frames\n"
         "  --frames N             run N frames (headless default 120, or the replay's length)\n"
         "  --seed S               seed of the random draws (default 1, or the replay's)\n"
         "  --scene NAME           start in scene NAME (default Scene_Start, or the replay's)\n"
         "  --screen WxH           window or picture size in pixels (default 1280x720)\n"
         "  --fullscreen           fill the display\n"
         "  --screenshot FILE      write a PNG of the last frame\n"
         "  --screenshots DIR      write a PNG every K frames into DIR (with --every K)\n"
         "  --record FILE          save every frame's touches and keys to a replay file\n"
         "  --replay FILE          play a replay file back\n"
         "  --report FILE          write a JSON summary of the run when it ends, with the trace\n"
         "                         of what happened frame by frame (docs/replay-format.md)\n"
         "  --trace-every N        the trace also holds the character's and the camera's\n"
         "                         positions every N frames (default: at the end only)\n"
         "  --prefs PATH           the stored settings file (default\n"
         "                         $XDG_DATA_HOME/liana/prefs.json)\n"
         "  --scenes DIR           look for scenes in DIR before the game's scenes/\n"
         "  --validate [DIR ...]   load every scene, template and animation controller in the\n"
         "                         scene folders (default: the game's scenes/) and report every\n"
         "                         error; exit status 1 if there is any\n"
         "  --dump SCENE           print the loaded scene as JSON, templates expanded\n"
         "  --demo [DIR]           play the bundled replays (or those in DIR) headless, a picture\n"
         "                         of each scene into out/, and print a summary\n"
         "  --version              print the game's version and build\n"
         "  --benchmark            time headless frames of Scene_1 under its replay, with and\n"
         "                         without drawing\n"
         "\n"
         "Exit status: 0 when the run ended as asked (and a replay reached what it expects),\n"
         "1 when it did not, 2 for a usage error or a replay file that cannot be read.\n";
}

}  // namespace app
