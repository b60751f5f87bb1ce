/*
 * Reads a size-limited file and parses it as JSON, reporting a failure as text that starts with
 * the file name. loadJsonFile runs the two stages in turn. During the parse a callback keeps a
 * stack of open containers, which serves to find repeated keys and name their path; it also limits
 * the nesting depth.
 */
#include "platform/JsonFile.h"

#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace engine {

namespace {

/// Where the parser is, for messages about keys: one frame per open object or array.
struct ParseTracker {
  struct Frame {
    bool isArray = false;
    std::size_t index = 0;
    std::string key;
    std::set<std::string> keys;
  };
  std::vector<Frame> frames;

  // The innermost frame is skipped because `key` stands for it. For the second b in
  // {"a":[{},{"b":1,"b":2}]} the path is built from a, index 1 and b.
  std::string pathTo(std::string_view key) const {
    std::string path;
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
      const Frame& f = frames[i];
      path = f.isArray ? jsonPath(path, f.index) : jsonPath(path, f.key);
    }
    return jsonPath(path, key);
  }
  // Only arrays count finished children; in an object the next key event replaces `key`.
  void childDone() {
    if (!frames.empty() && frames.back().isArray) ++frames.back().index;
  }
};

// Thrown from the parser callback to stop at the first repeated key.
struct DuplicateKey {
  std::string path;
};
struct TooDeep {};

std::string lineAndColumn(std::string_view text, std::size_t byte) {
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

/// nlohmann's text is "[json.exception.parse_error.101] parse error at line 1, column 2: what";
/// keep "what".
std::string parseErrorReason(const std::string& what) {
  std::size_t at = what.find("column ");
  std::size_t colon = at == std::string::npos ? at : what.find(": ", at);
  return colon == std::string::npos ? what : what.substr(colon + 2);
}

}  // namespace

std::string dataErrorText(const std::string& file, const std::string& path,
                          const std::string& message) {
  return file + ": " + (path.empty() ? std::string("/") : path) + ": " + message;
}

bool parseJsonText(std::string_view text, const std::string& file, Json& out, std::string& error) {
  ParseTracker tracker;
  auto callback = [&](int depth, Json::parse_event_t event, Json& parsed) {
    if (depth > kMaxJsonDepth) throw TooDeep{};
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        tracker.frames.push_back({event == Json::parse_event_t::array_start, 0, {}, {}});
        break;
      case Json::parse_event_t::key: {
        auto& top = tracker.frames.back();
        top.key = parsed.get<std::string>();
        // nlohmann accepts repeated keys without an error, so they must be caught here.
        if (!top.keys.insert(top.key).second) throw DuplicateKey{tracker.pathTo(top.key)};
        break;
      }
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        // Pop first, so that childDone counts the closed container in its parent.
        tracker.frames.pop_back();
        tracker.childDone();
        break;
      case Json::parse_event_t::value:
        tracker.childDone();
        break;
    }
    // Returning false would drop the value from the result.
    return true;
  };
  try {
    out = Json::parse(text.begin(), text.end(), callback);
    return true;
  } catch (const Json::parse_error& e) {
    // nlohmann counts bytes from 1, hence the step back.
    error = file + ": " + lineAndColumn(text, e.byte == 0 ? 0 : e.byte - 1) +
            ": malformed JSON: " + parseErrorReason(e.what());
  } catch (const DuplicateKey& e) {
    error = dataErrorText(file, e.path, "duplicate key");
  } catch (const TooDeep&) {
    error = file + ": JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
  } catch (const Json::exception& e) {
    error = file + ": malformed JSON: " + e.what();
  }
  // Clears whatever the caller had in `out`.
  out = Json();
  return false;
}

bool readTextFile(const std::string& path, std::string& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the file";
    return false;
  }
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  // The negative test comes first, so the cast to unsigned sees only real sizes.
  if (size < 0 || static_cast<std::size_t>(size) > kMaxDataFileBytes) {
    error = path + ": file larger than " + std::to_string(kMaxDataFileBytes >> 20) + " MiB";
    return false;
  }
  in.seekg(0, std::ios::beg);
  out.assign(static_cast<std::size_t>(size), '\0');
  if (!in.read(out.data(), size)) {
    error = path + ": cannot read the file";
    return false;
  }
  return true;
}

bool loadJsonFile(const std::string& path, Json& out, std::string& error) {
  std::string text;
  // A failed read skips the parse, so its message is kept.
  return readTextFile(path, text, error) && parseJsonText(text, path, out, error);
}

}  // namespace engine
