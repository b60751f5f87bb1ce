/*
 * Turns replay files into ReplayData and back, and feeds or captures input events frame by frame.
 * Reading is strict: readDocument goes down through the small read functions, which throw
 * DataError with the path of the bad value, and readReplay turns that into an error text. Writing
 * builds the same layout by hand in replayText, and writeReplay stores it. While the game runs,
 * ReplayInput hands out the stored events of a frame, and RecordingInput adds those of another
 * source to the data. The key and phase words are spelled out on both the reading and the writing
 * side, so they must change together.
 */
#include "app/Replay.h"

#include "app/TraceExpect.h"
#include "platform/data/DurableFile.h"
#include "platform/data/JsonFile.h"
#include "platform/data/ValueJson.h"

namespace app {

using engine::DataError;
using engine::InputEvent;
using engine::Json;
using engine::jsonPath;
using Type = engine::InputEvent::Type;

namespace {

// Both values are written by replayText and must match exactly in readDocument, so changing either
// one makes existing replay files unreadable.
constexpr const char* kFormat = "liana-replay";
constexpr int kVersion = 1;
/// Replays longer than this (about 46 hours at 60 frames a second) are refused.
constexpr std::int64_t kMaxFrames = 10'000'000;

// Finds a required key. The reference points into j, so it is good only as long as that document
// lives.
const Json& member(const Json& j, const char* key, const std::string& path) {
  auto it = j.find(key);
  if (it == j.end()) throw DataError(path, std::string("missing \"") + key + "\"");
  return *it;
}

void requireObject(const Json& j, const std::string& path) {
  if (!j.is_object()) throw DataError(path, "expected an object, found " + engine::describeJson(j));
}

void requireArray(const Json& j, const std::string& path) {
  if (!j.is_array()) throw DataError(path, "expected an array, found " + engine::describeJson(j));
}

// Refuses keys outside the list, so a misspelt "touchs" in a hand-written replay is reported
// instead of silently dropping its input. A new key in the format must be added to the list of its
// object.
void onlyKeys(const Json& j, std::initializer_list<const char*> keys, const std::string& path) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (const char* k : keys) known = known || it.key() == k;
    if (!known) throw DataError(jsonPath(path, it.key()), "unknown key");
  }
}

// Reads a whole number from minimum to kMaxFrames, both included. The integer test comes first
// because get would otherwise convert a fraction such as 2.5 to 2 and let it pass.
std::int64_t readCount(const Json& j, const std::string& path, std::int64_t minimum) {
  if (!j.is_number_integer() || j.get<std::int64_t>() < minimum ||
      j.get<std::int64_t>() > kMaxFrames)
    throw DataError(path, "expected a whole number from " + std::to_string(minimum) + " to " +
                              std::to_string(kMaxFrames) + ", found " + engine::describeJson(j));
  return j.get<std::int64_t>();
}

struct PhaseName {
  const char* name;
  Type touch;
  Type mouse;
};
// The phase words of a touch in the file; frameJson writes the same four, so the spelling has to
// agree there.
constexpr PhaseName kTouchPhases[] = {{"began", Type::FingerDown, Type::MouseDown},
                                      {"moved", Type::FingerMove, Type::MouseMove},
                                      {"ended", Type::FingerUp, Type::MouseUp},
                                      {"canceled", Type::FingerCancel, Type::FingerCancel}};

// Used only in error messages, and has to be kept in step with the words the readers accept.
std::string phaseList(bool mouse) {
  return mouse ? "down, up or move" : "began, moved, ended or canceled";
}

// Appends one event, and only after every check has passed, so a refused touch leaves out
// unchanged.
void readTouch(const Json& j, const std::string& path, std::vector<InputEvent>& out) {
  requireObject(j, path);
  onlyKeys(j, {"finger", "phase", "position"}, path);
  InputEvent e;
  e.finger = engine::readInt(member(j, "finger", path), jsonPath(path, "finger"));
  std::string phase = engine::readString(member(j, "phase", path), jsonPath(path, "phase"));
  bool found = false;
  for (const auto& p : kTouchPhases)
    if (phase == p.name) {
      e.type = p.touch;
      found = true;
    }
  if (!found)
    throw DataError(jsonPath(path, "phase"),
                    "expected " + phaseList(false) + ", found \"" + phase + "\"");
  auto pos = j.find("position");
  // A cancelled touch counts as a lift too, so it may come without a position.
  bool lift = e.type == Type::FingerUp || e.type == Type::FingerCancel;
  if (pos != j.end()) {
    e.position = engine::readVec2(*pos, jsonPath(path, "position"));
  } else if (lift) {
    // Marks the position as not given; frameJson then leaves "position" out when the event is
    // written again.
    e.hasPosition = false;
  } else {
    throw DataError(path, "missing \"position\" (only a lift may leave it out)");
  }
  out.push_back(e);
}

// Key names go through keyFromName here and keyName when written. Key::None stands for an unknown
// name, so it can never be given in a replay.
void readKey(const Json& j, const std::string& path, std::vector<InputEvent>& out) {
  requireObject(j, path);
  onlyKeys(j, {"key", "phase"}, path);
  InputEvent e;
  std::string name = engine::readString(member(j, "key", path), jsonPath(path, "key"));
  e.key = engine::keyFromName(name);
  if (e.key == engine::Key::None)
    throw DataError(jsonPath(path, "key"), "no key is named \"" + name + "\"");
  std::string phase = engine::readString(member(j, "phase", path), jsonPath(path, "phase"));
  if (phase == "down") {
    e.type = Type::KeyDown;
  } else if (phase == "up") {
    e.type = Type::KeyUp;
  } else {
    throw DataError(jsonPath(path, "phase"), "expected down or up, found \"" + phase + "\"");
  }
  out.push_back(e);
}

void readMouse(const Json& j, const std::string& path, std::vector<InputEvent>& out) {
  requireObject(j, path);
  onlyKeys(j, {"button", "phase", "position"}, path);
  InputEvent e;
  std::string phase = engine::readString(member(j, "phase", path), jsonPath(path, "phase"));
  if (phase == "down") {
    e.type = Type::MouseDown;
  } else if (phase == "up") {
    e.type = Type::MouseUp;
  } else if (phase == "move") {
    e.type = Type::MouseMove;
  } else {
    throw DataError(jsonPath(path, "phase"),
                    "expected " + phaseList(true) + ", found \"" + phase + "\"");
  }
  e.position = engine::readVec2(member(j, "position", path), jsonPath(path, "position"));
  // A move needs no button, and one given with it is not read; a press or release must name one.
  if (e.type != Type::MouseMove) {
    std::string button = engine::readString(member(j, "button", path), jsonPath(path, "button"));
    if (button == "left") {
      e.button = engine::MouseButton::Left;
    } else if (button == "right") {
      e.button = engine::MouseButton::Right;
    } else if (button == "middle") {
      e.button = engine::MouseButton::Middle;
    } else {
      throw DataError(jsonPath(path, "button"),
                      "expected left, right or middle, found \"" + button + "\"");
    }
  }
  out.push_back(e);
}

// Runs read on each entry of an optional list, with the entry's index in the path for error
// messages. A missing list means no such events in this frame, while a list of the wrong type is
// an error.
template <class F>
void readList(const Json& frame, const char* key, const std::string& path, F&& read,
              std::vector<InputEvent>& out) {
  auto it = frame.find(key);
  if (it == frame.end()) return;
  std::string p = jsonPath(path, key);
  requireArray(*it, p);
  for (std::size_t i = 0; i < it->size(); ++i) read((*it)[i], jsonPath(p, i), out);
}

// Serves both the starting settings and the expected final ones; every value must be an integer.
void readSettings(const Json& j, const std::string& path, std::map<std::string, int>& out) {
  requireObject(j, path);
  for (auto kv = j.begin(); kv != j.end(); ++kv)
    out[kv.key()] = engine::readInt(kv.value(), jsonPath(path, kv.key()));
}

void readExpectation(const Json& j, const std::string& path, ReplayExpectation& out) {
  requireObject(j, path);
  onlyKeys(j, {"scene", "store", "deaths", "trace", "unlocked"}, path);
  if (auto it = j.find("trace"); it != j.end()) {
    const std::string p = jsonPath(path, "trace");
    requireArray(*it, p);
    for (std::size_t i = 0; i < it->size(); ++i) {
      std::string error;
      // Patterns are checked while loading, so a malformed one refuses the replay before any frame
      // runs.
      if (!checkTracePattern((*it)[i], error)) throw DataError(jsonPath(p, i), error);
      out.trace.push_back((*it)[i]);
    }
  }
  if (auto it = j.find("scene"); it != j.end())
    out.scene = engine::readString(*it, jsonPath(path, "scene"));
  if (auto it = j.find("deaths"); it != j.end())
    out.deaths = static_cast<int>(readCount(*it, jsonPath(path, "deaths"), 0));
  if (auto it = j.find("store"); it != j.end())
    readSettings(*it, jsonPath(path, "store"), out.store);
  if (auto it = j.find("unlocked"); it != j.end()) {
    const std::string p = jsonPath(path, "unlocked");
    requireArray(*it, p);
    // Made before the loop so that an empty list still counts: [] expects no scene to be unlocked,
    // while a missing key leaves the matter unchecked.
    out.unlocked.emplace();
    for (std::size_t i = 0; i < it->size(); ++i)
      out.unlocked->push_back(engine::readString((*it)[i], jsonPath(p, i)));
  }
}

// Fills out as it goes and throws at the first problem, so after an exception out holds only what
// was read before it.
void readDocument(const Json& doc, ReplayData& out) {
  requireObject(doc, "/");
  onlyKeys(doc,
           {"format", "version", "build", "description", "scene", "seed", "screen", "frames",
            "prefs", "expect", "events"},
           "");
  std::string format = engine::readString(member(doc, "format", "/"), "/format");
  if (format != kFormat)
    throw DataError("/format",
                    std::string("expected \"") + kFormat + "\", found \"" + format + "\"");
  // Only this exact version is accepted; older and newer files are both refused.
  int version = engine::readInt(member(doc, "version", "/"), "/version");
  if (version != kVersion)
    throw DataError("/version", "this game reads version " + std::to_string(kVersion) + ", found " +
                                    std::to_string(version));
  if (auto it = doc.find("description"); it != doc.end())
    out.description = engine::readString(*it, "/description");
  if (auto it = doc.find("build"); it != doc.end()) out.build = engine::readString(*it, "/build");
  out.scene = engine::readString(member(doc, "scene", "/"), "/scene");
  if (!engine::isPlainName(out.scene))
    throw DataError("/scene", "expected a scene name (letters, digits, _ and -)");
  const Json& seed = member(doc, "seed", "/");
  // The unsigned test lets seeds above the signed 64-bit maximum through; the second half accepts
  // a signed value that is not negative.
  if (!seed.is_number_unsigned() && !(seed.is_number_integer() && seed.get<std::int64_t>() >= 0))
    throw DataError("/seed", "expected a whole number, found " + engine::describeJson(seed));
  out.seed = seed.get<std::uint64_t>();
  if (auto it = doc.find("screen"); it != doc.end()) {
    engine::Vec2 s = engine::readVec2(*it, "/screen");
    // The range is tested before the casts, so they only see values an int can hold. The
    // comparison with the cast refuses fractions: 1280.5 becomes 1280 and differs.
    if (s.x < 16 || s.y < 16 || s.x > 16384 || s.y > 16384 || s.x != static_cast<int>(s.x) ||
        s.y != static_cast<int>(s.y))
      throw DataError("/screen", "expected [width, height] in whole pixels from 16 to 16384");
    out.width = static_cast<int>(s.x);
    out.height = static_cast<int>(s.y);
  }
  if (auto it = doc.find("prefs"); it != doc.end()) readSettings(*it, "/prefs", out.prefs);
  if (auto it = doc.find("expect"); it != doc.end()) readExpectation(*it, "/expect", out.expect);

  const Json& events = member(doc, "events", "/");
  requireArray(events, "/events");
  // Starting at 0 with a strict comparison makes frame 1 the earliest and refuses duplicates: 5
  // followed by 5 fails as well as 5 followed by 4.
  std::int64_t last = 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    std::string path = jsonPath("/events", i);
    const Json& frame = events[i];
    requireObject(frame, path);
    onlyKeys(frame, {"frame", "touches", "keys", "mouse", "background"}, path);
    std::int64_t n = readCount(member(frame, "frame", path), jsonPath(path, "frame"), 1);
    if (n <= last)
      throw DataError(jsonPath(path, "frame"), "frames must be listed in increasing order (frame " +
                                                   std::to_string(n) + " after frame " +
                                                   std::to_string(last) + ")");
    last = n;
    std::vector<InputEvent> list;
    // The events of a frame are queued in this fixed order: touches, keys, mouse, then background,
    // whatever the order of the keys in the file.
    readList(frame, "touches", path, readTouch, list);
    readList(frame, "keys", path, readKey, list);
    readList(frame, "mouse", path, readMouse, list);
    if (auto it = frame.find("background"); it != frame.end()) {
      if (!it->is_boolean())
        throw DataError(jsonPath(path, "background"),
                        "expected true or false, found " + engine::describeJson(*it));
      if (it->get<bool>()) {
        InputEvent e;
        e.type = Type::Background;
        e.hasPosition = false;
        list.push_back(e);
      }
    }
    // An entry without events gets no place in the map, but its number still counts in last. A
    // closing {"frame": 300} thus makes the run 300 frames long when "frames" is absent.
    if (!list.empty()) out.events[n] = std::move(list);
  }
  out.frames = last;
  if (auto it = doc.find("frames"); it != doc.end()) {
    // An explicit length may go past the last entry, which lets the game run on without input, but
    // may not cut entries off.
    out.frames = readCount(*it, "/frames", 1);
    if (out.frames < last)
      throw DataError("/frames", "the replay has events up to frame " + std::to_string(last) +
                                     " but lasts only " + std::to_string(out.frames) + " frames");
  }
}

Json positionJson(engine::Vec2 p) {
  return Json::array({engine::floatJson(p.x), engine::floatJson(p.y)});
}

const char* buttonName(engine::MouseButton b) {
  switch (b) {
    case engine::MouseButton::Left:
      return "left";
    case engine::MouseButton::Right:
      return "right";
    case engine::MouseButton::Middle:
      return "middle";
  }
  return "left";
}

// Sorts one frame's events into a list per device. Order within a list is kept, but the order
// between devices is not stored; readDocument always queues touches first.
Json frameJson(std::int64_t frame, const std::vector<InputEvent>& events) {
  Json touches = Json::array(), keys = Json::array(), mouse = Json::array();
  bool background = false;
  for (const InputEvent& e : events) {
    switch (e.type) {
      case Type::Background:
        background = true;
        break;
      case Type::FingerDown:
      case Type::FingerMove:
      case Type::FingerUp:
      case Type::FingerCancel: {
        Json t;
        t["finger"] = e.finger;
        t["phase"] = e.type == Type::FingerDown   ? "began"
                     : e.type == Type::FingerMove ? "moved"
                     : e.type == Type::FingerUp   ? "ended"
                                                  : "canceled";
        if (e.hasPosition) t["position"] = positionJson(e.position);
        touches.push_back(std::move(t));
        break;
      }
      case Type::KeyDown:
      case Type::KeyUp: {
        Json k;
        k["key"] = std::string(engine::keyName(e.key));
        k["phase"] = e.type == Type::KeyDown ? "down" : "up";
        keys.push_back(std::move(k));
        break;
      }
      case Type::MouseDown:
      case Type::MouseUp:
      case Type::MouseMove: {
        Json m;
        m["phase"] = e.type == Type::MouseDown ? "down" : e.type == Type::MouseUp ? "up" : "move";
        if (e.type != Type::MouseMove) m["button"] = buttonName(e.button);
        m["position"] = positionJson(e.position);
        mouse.push_back(std::move(m));
        break;
      }
    }
  }
  Json f;
  f["frame"] = frame;
  if (!touches.empty()) f["touches"] = std::move(touches);
  if (!keys.empty()) f["keys"] = std::move(keys);
  if (!mouse.empty()) f["mouse"] = std::move(mouse);
  // Written only when true, and several background events in one frame become a single flag.
  if (background) f["background"] = true;
  return f;
}

}  // namespace

// Clears out first, so nothing from an earlier replay remains. Use out only after a true return,
// as a failure may leave it half filled.
bool readReplay(const std::string& path, ReplayData& out, std::string& error) {
  out = ReplayData{};
  Json doc;
  if (!engine::loadJsonFile(path, doc, error)) return false;
  try {
    readDocument(doc, out);
  } catch (const DataError& e) {
    error = engine::dataErrorText(path, e.path().empty() ? "/" : e.path(), e.message());
    return false;
  }
  return true;
}

// Lets the JSON library lay out everything but the events, then reopens that text and appends the
// events by hand.
std::string replayText(const ReplayData& data) {
  Json doc;
  doc["format"] = kFormat;
  doc["version"] = kVersion;
  if (!data.build.empty()) doc["build"] = data.build;
  if (!data.description.empty()) doc["description"] = data.description;
  doc["scene"] = data.scene;
  doc["seed"] = data.seed;
  doc["screen"] = Json::array({data.width, data.height});
  doc["frames"] = data.frames;
  if (!data.prefs.empty()) {
    Json p = Json::object();
    for (const auto& [k, v] : data.prefs) p[k] = v;
    doc["prefs"] = std::move(p);
  }
  if (!data.expect.empty()) {
    Json e = Json::object();
    if (!data.expect.scene.empty()) e["scene"] = data.expect.scene;
    // Tests whether a count is set, not its value, so an expectation of 0 deaths is written.
    if (data.expect.deaths) e["deaths"] = *data.expect.deaths;
    if (!data.expect.store.empty()) {
      Json s = Json::object();
      for (const auto& [k, v] : data.expect.store) s[k] = v;
      e["store"] = std::move(s);
    }
    if (data.expect.unlocked) e["unlocked"] = *data.expect.unlocked;
    doc["expect"] = std::move(e);
  }
  // One line per frame keeps long replays readable and their diffs small.
  std::string text = doc.dump(2);
  // The last brace is the one closing the whole document, whatever braces the strings inside
  // contain. Cutting it and the white space before it leaves the text ending in a member; "format"
  // is always there, so the comma added next is valid JSON.
  text.erase(text.rfind('}'));
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  text += ",\n  \"events\": [";
  bool first = true;
  for (const auto& [frame, events] : data.events) {
    text += first ? "\n    " : ",\n    ";
    text += frameJson(frame, events).dump();
    first = false;
  }
  // Without events the bracket closes on the same line, giving "events": [].
  text += first ? "]\n}\n" : "\n  ]\n}\n";
  return text;
}

// Builds the whole text in memory before touching the disk, so a recording over the limits leaves
// an existing file at path as it was.
bool writeReplay(const std::string& path, const ReplayData& data, std::string& error) {
  const std::string text = replayText(data);
  // Data files past these limits are refused when read, so a longer recording could never be
  // played back: say so rather than write a file the game would reject.
  if (data.events.size() > engine::kMaxJsonContainerSize ||
      text.size() > engine::kMaxDataFileBytes) {
    error = path + ": the recording is too long to be played back (" +
            std::to_string(data.events.size()) + " frames with input, " +
            std::to_string(text.size() / 1024) + " KiB; replays hold at most " +
            std::to_string(engine::kMaxJsonContainerSize) + " frames with input and " +
            std::to_string(engine::kMaxDataFileBytes >> 20) + " MiB)";
    return false;
  }
  std::string reason;
  if (!engine::writeFileDurably(path, text, reason)) {
    error = path + ": cannot be written (" + reason + ")";
    return false;
  }
  return true;
}

// Keeps references only: the replay data and the input must both outlive this object.
ReplayInput::ReplayInput(const ReplayData& data, const engine::Input& input)
    : data_(data), input_(input) {}

// The scale is worked out at each poll from the current screen size, so a resized window is
// followed. A replay made 1280 wide and played 2560 wide has sx 2, and x 640 becomes 1280.
void ReplayInput::poll(std::int64_t frame, std::vector<InputEvent>& out) {
  const auto it = data_.events.find(frame);
  if (it == data_.events.end()) return;
  float sx = static_cast<float>(input_.screenWidth()) / static_cast<float>(data_.width);
  float sy = static_cast<float>(input_.screenHeight()) / static_cast<float>(data_.height);
  // Copies each event, so scaling leaves the stored data untouched and a second playback starts
  // from the same positions.
  for (InputEvent e : it->second) {
    e.position = {e.position.x * sx, e.position.y * sy};
    out.push_back(e);
  }
}

// Owns the inner source but only refers to data, which must outlive it.
RecordingInput::RecordingInput(std::unique_ptr<engine::InputSource> inner, ReplayData& data)
    : inner_(std::move(inner)), data_(data) {}

// The size before the inner poll marks where its events begin, so events already in out from
// elsewhere are not recorded. The map is touched only when something arrived, which keeps quiet
// frames out of it.
void RecordingInput::poll(std::int64_t frame, std::vector<InputEvent>& out) {
  std::size_t before = out.size();
  if (inner_) inner_->poll(frame, out);
  if (out.size() > before) {
    auto& list = data_.events[frame];
    list.insert(list.end(), out.begin() + static_cast<std::ptrdiff_t>(before), out.end());
  }
  // Counts quiet frames too, so the recorded length covers the run past its last input.
  if (frame > data_.frames) data_.frames = frame;
}

}  // namespace app
