/*
 * Stores each log line, then hands it to the log's own sinks and last to one program-wide watcher.
 * The file sink writes the text as it stands, while the terminal sink can first turn markup into
 * ANSI escapes. That conversion keeps a stack of open tags and, at each bold, italic or colour
 * tag, writes a complete style built from the whole stack, so closing a tag brings back what
 * surrounded it.
 */
#include "platform/core/Log.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>

namespace engine {

namespace {
// Not owned: whoever installs a watcher must set this back to null before destroying it.
Log::Sink* allLogsWatcher = nullptr;
}  // namespace

void Log::watchAll(Sink* watcher) {
  allLogsWatcher = watcher;
}

void Log::write(Level level, std::string_view text) {
  lines_.push_back({level, std::string(text)});
  for (auto& sink : sinks_) sink->write(level, text);
  if (allLogsWatcher) allLogsWatcher->write(level, text);
}

bool Log::contains(std::string_view text) const {
  for (const Line& l : lines_) {
    if (l.text == text) return true;
  }
  return false;
}

namespace {

class FileSink : public Log::Sink {
 public:
  explicit FileSink(const std::string& path) : out_(path, std::ios::app) {}
  void write(Log::Level, std::string_view text) override {
    // Once opening or writing has failed, the stream stays in its failed state and further lines
    // are skipped.
    if (!out_) return;
    out_ << text << '\n';
    out_.flush();
  }

 private:
  std::ofstream out_;
};

class TerminalSink : public Log::Sink {
 public:
  explicit TerminalSink(bool colour) : colour_(colour) {}
  void write(Log::Level, std::string_view text) override {
    if (colour_) {
      std::cerr << markupToAnsi(text) << '\n';
    } else {
      std::cerr << text << '\n';
    }
  }

 private:
  bool colour_;
};

struct Rgb {
  int r, g, b;
};

// The eight basic terminal colours with the codes that select them.
struct AnsiColour {
  Rgb rgb;
  int code;
};
constexpr std::array<AnsiColour, 8> kAnsiColours{{{{0, 0, 0}, 30},
                                                  {{255, 0, 0}, 31},
                                                  {{0, 255, 0}, 32},
                                                  {{255, 255, 0}, 33},
                                                  {{0, 0, 255}, 34},
                                                  {{255, 0, 255}, 35},
                                                  {{0, 255, 255}, 36},
                                                  {{255, 255, 255}, 37}}};

// Colour names the log console's markup accepts, as RGB.
struct NamedColour {
  std::string_view name;
  Rgb rgb;
};
constexpr std::array<NamedColour, 22> kNamedColours{
    {{"black", {0, 0, 0}},       {"red", {255, 0, 0}},       {"green", {0, 255, 0}},
     {"yellow", {255, 255, 0}},  {"blue", {0, 0, 255}},      {"magenta", {255, 0, 255}},
     {"cyan", {0, 255, 255}},    {"white", {255, 255, 255}}, {"aqua", {0, 255, 255}},
     {"fuchsia", {255, 0, 255}}, {"lime", {0, 255, 0}},      {"orange", {255, 165, 0}},
     {"brown", {165, 42, 42}},   {"darkblue", {0, 0, 160}},  {"lightblue", {173, 216, 230}},
     {"maroon", {128, 0, 0}},    {"navy", {0, 0, 128}},      {"olive", {128, 128, 0}},
     {"purple", {128, 0, 128}},  {"teal", {0, 128, 128}},    {"grey", {128, 128, 128}},
     {"silver", {192, 192, 192}}}};

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Builds the value digit by digit: "a5" gives 10, then 10 * 16 + 5 = 165. One character that is
// not a hex digit makes the result empty.
std::optional<int> hexByte(std::string_view s) {
  int v = 0;
  for (char c : s) {
    int d = std::isdigit(static_cast<unsigned char>(c))
                ? c - '0'
                : (std::isxdigit(static_cast<unsigned char>(c)) ? std::tolower(c) - 'a' + 10 : -1);
    if (d < 0) return std::nullopt;
    v = v * 16 + d;
  }
  return v;
}

std::optional<Rgb> parseColour(std::string_view value) {
  // The size check keeps a lone quote from counting as both the opening and the closing one.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  if (!value.empty() && value[0] == '#') {
    std::string_view hex = value.substr(1);
    // With eight digits, the last two are neither read nor checked.
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    auto r = hexByte(hex.substr(0, 2)), g = hexByte(hex.substr(2, 2)),
         b = hexByte(hex.substr(4, 2));
    if (!r || !g || !b) return std::nullopt;
    return Rgb{*r, *g, *b};
  }
  std::string name = lower(value);
  if (name == "gray") name = "grey";
  for (const auto& c : kNamedColours) {
    if (c.name == name) return c.rgb;
  }
  return std::nullopt;
}

// Picks the smallest squared RGB distance; on a tie the earlier table entry stays. Orange (255,
// 165, 0) is 90 * 90 = 8100 from yellow and 165 * 165 = 27225 from red, so it becomes 33.
int nearestAnsi(Rgb c) {
  int best = 37;
  long bestDist = std::numeric_limits<long>::max();
  for (const auto& a : kAnsiColours) {
    long dr = c.r - a.rgb.r, dg = c.g - a.rgb.g, db = c.b - a.rgb.b;
    long d = dr * dr + dg * dg + db * db;
    if (d < bestDist) {
      bestDist = d;
      best = a.code;
    }
  }
  return best;
}

// One open markup tag: its name and, for colour, the ANSI code it selects.
struct OpenTag {
  std::string name;
  int colour = 0;
};

// The leading 0 resets everything before the open tags are applied again. The innermost colour
// wins: bold with red inside gives codes 0;1;31, and once the colour closes, 0;1.
std::string styleOf(const std::vector<OpenTag>& open) {
  std::string s = "\x1b[0";
  int colour = 0;
  for (const OpenTag& t : open) {
    if (t.name == "b") s += ";1";
    if (t.name == "i") s += ";3";
    if (t.name == "color") colour = t.colour;
  }
  if (colour) s += ";" + std::to_string(colour);
  return s + "m";
}

}  // namespace

std::string markupToAnsi(std::string_view text) {
  std::string out;
  std::vector<OpenTag> open;
  bool styled = false;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t close = text[i] == '<' ? text.find('>', i) : std::string_view::npos;
    if (close == std::string_view::npos) {
      out += text[i++];
      continue;
    }
    std::string_view tag = text.substr(i + 1, close - i - 1);
    bool closing = !tag.empty() && tag[0] == '/';
    if (closing) tag.remove_prefix(1);
    std::size_t eq = tag.find('=');
    std::string name = lower(tag.substr(0, eq));
    std::string_view value = eq == std::string_view::npos ? std::string_view{} : tag.substr(eq + 1);

    bool known = name == "b" || name == "i" || name == "size" || name == "color";
    std::optional<Rgb> rgb;
    if (known && !closing && name == "color") {
      rgb = parseColour(value);
      known = rgb.has_value();
    }
    // Only the '<' is copied and scanning resumes right after it, so in "a < <b>x" the real tag
    // inside the rejected span is still found.
    if (!known) {  // not markup: shown as written
      out += text[i++];
      continue;
    }
    if (closing) {
      // Searches from the innermost tag outwards, so overlapping tags can close in any order. A
      // closing tag with no match removes nothing but is still dropped from the text.
      for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if (it->name == name) {
          // A reverse iterator's base() points one element past it, hence the step with next
          // before erasing.
          open.erase(std::next(it).base());
          break;
        }
      }
    } else {
      open.push_back({name, rgb ? nearestAnsi(*rgb) : 0});
    }
    if (name != "size") {
      out += styleOf(open);
      styled = true;
    }
    i = close + 1;
  }
  // Keeps a tag left open from styling later terminal output. With no tag open, the last style
  // written was already a plain reset.
  if (styled && !open.empty()) out += "\x1b[0m";
  return out;
}

std::unique_ptr<Log::Sink> makeFileLogSink(const std::string& path) {
  return std::make_unique<FileSink>(path);
}

std::unique_ptr<Log::Sink> makeTerminalLogSink(bool colour) {
  return std::make_unique<TerminalSink>(colour);
}

}  // namespace engine
