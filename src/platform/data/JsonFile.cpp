#include "platform/data/JsonFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "platform/core/FileAccess.h"

namespace engine {

namespace {

struct DuplicateKey {
  std::string path;
};
/// A limit of the reader was passed at `path`.
struct Refused {
  std::string path;
  std::string message;
};
/// The parser stopped at byte `position`; `reason` is the parser's own text, `path` the place.
struct Stopped {
  std::size_t position;
  std::string token;
  std::string path;
  std::string reason;
  bool overflow;
};

/// Paths built from keys can be as long as the file; messages show the start and the end.
std::string shortPath(std::string path) {
  constexpr std::size_t kHead = 80, kTail = 120;
  if (path.size() <= kHead + kTail + 4) return path;
  // Cut at segment boundaries, so the segments shown are whole.
  std::size_t head = path.rfind('/', kHead);
  std::size_t tail = path.find('/', path.size() - kTail);
  if (head == std::string::npos || head == 0) head = kHead;
  if (tail == std::string::npos) tail = path.size() - kTail;
  return path.substr(0, head) + "/..." + path.substr(tail);
}

/// Builds the document from parser events. Unlike the parser's callback mode (which rescans the
/// parent container at every closing brace, quadratic on long arrays), every step is constant
/// time, and the checks come for free: duplicate keys (with their path), depth, container size.
class DocumentBuilder : public nlohmann::json_sax<Json> {
 public:
  explicit DocumentBuilder(Json& root) : root_(root) {}

  bool null() override { return add(Json(nullptr)); }
  bool boolean(bool v) override { return add(Json(v)); }
  bool number_integer(number_integer_t v) override { return add(Json(v)); }
  bool number_unsigned(number_unsigned_t v) override { return add(Json(v)); }
  bool number_float(number_float_t v, const string_t&) override { return add(Json(v)); }
  bool string(string_t& v) override { return add(Json(std::move(v))); }
  bool binary(binary_t&) override { throw Refused{pendingPath(), "binary values are not JSON"}; }

  bool start_object(std::size_t) override { return open(Json::object()); }
  bool start_array(std::size_t) override { return open(Json::array()); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

  bool key(string_t& k) override {
    Frame& top = frames_.back();
    Entries& entries = entriesOf(frames_.size() - 1);
    if (top.seen(entries, k)) throw DuplicateKey{openPath(frames_.size()) + escaped(k)};
    if (entries.size() >= kMaxJsonContainerSize)
      throw Refused{openPath(frames_.size()),
                    "more than " + std::to_string(kMaxJsonContainerSize) + " keys in one object"};
    entries.emplace_back(std::move(k), Json());
    top.slot = &entries.back().second;
    return true;
  }

  bool parse_error(std::size_t position, const std::string& token,
                   const nlohmann::detail::exception& e) override {
    // Overflow is the parser's only out-of-range error: a number too large for a double.
    bool overflow = dynamic_cast<const Json::out_of_range*>(&e) != nullptr;
    throw Stopped{position, token, pendingPath(), e.what(), overflow};
  }

 private:
  /// An open object's members, gathered here while it is read and moved into the object, in
  /// one allocation of the right size, when it closes. The object's own list holds its keys as
  /// const strings, so growing it would copy every key each time it grows. One list per depth:
  /// a list only grows while its own object is the innermost, so the value a nested container
  /// is read into never moves while that container is open.
  using Entries = std::vector<std::pair<std::string, Json>>;

  struct Frame {
    Json* value;
    Json* slot = nullptr;  // the value of the last key (objects)
    /// The keys of an object past kLinearKeys keys; smaller objects, nearly all of a scene
    /// file, are searched in place, which spares a copy of every key.
    std::unordered_set<std::string> keys;

    /// Whether `k` is already a key among `entries` (this frame's); remembers it if not.
    bool seen(const Entries& entries, const std::string& k) {
      if (entries.size() < kLinearKeys) {
        return std::any_of(entries.begin(), entries.end(),
                           [&k](const auto& entry) { return entry.first == k; });
      }
      if (keys.empty()) {
        for (const auto& entry : entries) keys.insert(entry.first);
      }
      return !keys.insert(k).second;
    }
  };
  static constexpr std::size_t kLinearKeys = 16;

  Entries& entriesOf(std::size_t depth) {
    if (entriesByDepth_.size() <= depth) entriesByDepth_.resize(depth + 1);
    return entriesByDepth_[depth];
  }
  const Entries& entriesOf(std::size_t depth) const {
    static const Entries none;
    return depth < entriesByDepth_.size() ? entriesByDepth_[depth] : none;
  }

  Json* place(Json&& v) {
    if (frames_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Frame& top = frames_.back();
    if (top.value->is_object()) {
      *top.slot = std::move(v);
      return top.slot;
    }
    if (top.value->size() >= kMaxJsonContainerSize)
      throw Refused{openPath(frames_.size()), "more than " + std::to_string(kMaxJsonContainerSize) +
                                                  " elements in one array"};
    top.value->push_back(std::move(v));
    return &top.value->back();
  }
  bool add(Json&& v) {
    place(std::move(v));
    return true;
  }
  bool open(Json&& container) {
    if (static_cast<int>(frames_.size()) >= kMaxJsonDepth)
      throw Refused{pendingPath(),
                    "JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"};
    frames_.push_back({place(std::move(container)), nullptr, {}});
    return true;
  }
  bool close() {
    Frame& top = frames_.back();
    if (top.value->is_object()) {
      Entries& entries = entriesOf(frames_.size() - 1);
      auto& object = top.value->get_ref<Json::object_t&>();
      object.reserve(entries.size());
      // Keys are known to be new: append without the ordered map's linear search.
      for (auto& [k, v] : entries) object.Container::emplace_back(std::move(k), std::move(v));
      entries.clear();
    }
    frames_.pop_back();
    return true;
  }

  static std::string escaped(std::string_view key) { return jsonPath("", key); }

  /// The child of frame `i` that leads on: the last element or the last key's value.
  std::string lastChild(std::size_t i) const {
    const Json& v = *frames_[i].value;
    if (v.is_array()) return jsonPath("", v.size() - 1);
    return escaped(entriesOf(i).back().first);
  }

  /// The path of the container opened as frame `depth - 1` ("" for the document).
  std::string openPath(std::size_t depth) const {
    std::string p;
    for (std::size_t i = 0; i + 1 < depth; ++i) p += lastChild(i);
    return p;
  }

  /// The place of the value being read now: the next element of the innermost array, the value
  /// of the innermost object's last key (the object itself before its first key).
  std::string pendingPath() const {
    if (frames_.empty()) return "";
    std::string p = openPath(frames_.size());
    const Json& top = *frames_.back().value;
    if (top.is_array()) return p + jsonPath("", top.size());
    if (entriesOf(frames_.size() - 1).empty()) return p;
    return p + lastChild(frames_.size() - 1);
  }

  Json& root_;
  std::vector<Frame> frames_;
  std::vector<Entries> entriesByDepth_;
};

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

/// Text from the file as a message quotes it: printable ASCII, other bytes as \xNN, shortened.
std::string quoteText(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size() && i < 40; ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c < 0x7f && c != '\'') {
      out += static_cast<char>(c);
    } else {
      static const char* hex = "0123456789ABCDEF";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  if (s.size() > 40) out += "...";
  return "'" + out + "'";
}

bool startsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

/// A token as the parser names it ("string literal", "'}'", "end of input"), in our words.
std::string tokenText(std::string_view t) {
  if (t == "end of input") return "the end of the text";
  if (t == "string literal") return "a string";
  if (t == "number literal") return "a number";
  if (t == "true literal") return "true";
  if (t == "false literal") return "false";
  if (t == "null literal") return "null";
  if (t == "'[', '{', or a literal") return "a value";
  if (t.size() == 3 && t.front() == '\'') return std::string(t);
  return "an unknown token";
}

/// What the parser expected at that point, in our words; `context` is where it was.
std::string expectedText(std::string_view expected, std::string_view context) {
  if (expected == "string literal" && context == "object key") return "a key in double quotes";
  if (expected == "':'") return "':' after the key";
  if (expected == "'}'") return "',' or '}'";
  if (expected == "']'") return "',' or ']'";
  return tokenText(expected);
}

bool wordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '+' ||
         c == '.';
}

/// The word the parser stopped in or just after ("tru" of "tru}"), or the character there.
std::string_view wordAt(std::string_view text, std::size_t at) {
  if (text.empty()) return {};
  at = std::min(at, text.size() - 1);
  std::size_t begin = at, end = at;
  if (!wordChar(text[at])) {
    if (at == 0 || !wordChar(text[at - 1])) return text.substr(at, 1);
    end = begin = at - 1;
  }
  while (begin > 0 && at - begin < 40 && wordChar(text[begin - 1])) --begin;
  while (end + 1 < text.size() && end - at < 40 && wordChar(text[end + 1])) ++end;
  return text.substr(begin, end - begin + 1);
}

/// The lexer's complaint about the text it read (`read`: the word where it stopped), in our
/// words.
std::string lexerText(std::string_view complaint, std::string_view read) {
  if (startsWith(complaint, "invalid literal")) {
    if (read == "/") return "a comment (JSON has no comments)";
    return "expected a value, found " + quoteText(read);
  }
  if (startsWith(complaint, "invalid string: missing closing quote"))
    return "a string without its closing quote";
  if (startsWith(complaint, "invalid string: control character")) {
    std::string_view code = complaint.substr(std::strlen("invalid string: control character "), 6);
    return "control character " + std::string(code) +
           " inside a string (write it as an escape such as \\n)";
  }
  if (startsWith(complaint, "invalid string: ill-formed UTF-8"))
    return "a string holding bytes that are not UTF-8";
  if (startsWith(complaint, "invalid string: '\\u'")) return "a \\u escape without 4 hex digits";
  if (startsWith(complaint, "invalid string: surrogate"))
    return "a \\u escape holding half a surrogate pair";
  if (startsWith(complaint, "invalid string: forbidden character after backslash"))
    return "an unknown escape after a backslash";
  if (startsWith(complaint, "invalid number")) return "a malformed number " + quoteText(read);
  if (startsWith(complaint, "invalid comment")) return "a comment (JSON has no comments)";
  if (startsWith(complaint, "invalid BOM")) return "a broken byte order mark";
  return "unreadable text " + quoteText(read);
}

/// The parser's message ("[json.exception.parse_error.101] parse error at line 1, column 2:
/// syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal") in our
/// words ("expected a value, found '}'").
std::string syntaxText(std::string_view what, std::string_view read) {
  std::size_t at = what.find("syntax error ");
  if (at == std::string_view::npos) return "unreadable text " + quoteText(read);
  std::string_view rest = what.substr(at + std::strlen("syntax error "));
  std::string_view context;
  if (startsWith(rest, "while parsing ")) {
    rest.remove_prefix(std::strlen("while parsing "));
    std::size_t dash = rest.find(" - ");
    context = rest.substr(0, dash);
    rest = dash == std::string_view::npos ? std::string_view() : rest.substr(dash + 1);
  }
  if (startsWith(rest, "- ")) rest.remove_prefix(2);
  std::string_view expected;
  if (std::size_t e = rest.rfind("; expected "); e != std::string_view::npos) {
    expected = rest.substr(e + std::strlen("; expected "));
    rest = rest.substr(0, e);
  }
  if (startsWith(rest, "unexpected ")) {
    std::string found = tokenText(rest.substr(std::strlen("unexpected ")));
    return "expected " +
           (expected.empty() ? std::string("a value") : expectedText(expected, context)) +
           ", found " + found;
  }
  std::size_t lastRead = rest.find("; last read: ");
  return lexerText(rest.substr(0, lastRead), read);
}

std::string errnoText() {
  return std::strerror(errno);
}

DataFileStatus refuseByType(const struct stat& st, const std::string& path, std::string& error) {
  if (S_ISDIR(st.st_mode)) {
    error = path + ": is a folder, not a file";
    return DataFileStatus::Folder;
  }
  if (!S_ISREG(st.st_mode)) {
    error = path + ": is not a regular file (a pipe, device or socket), not read";
    return DataFileStatus::NotRegular;
  }
  return DataFileStatus::Read;
}

DataFileStatus refuseBySize(std::size_t size, std::size_t limit, const std::string& path,
                            std::string& error) {
  if (size <= limit) return DataFileStatus::Read;
  error = path + ": file of " + std::to_string(size) + " bytes is larger than the limit of " +
          byteSizeText(limit);
  return DataFileStatus::TooLarge;
}

}  // namespace

std::string byteSizeText(std::size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

DataFileStatus readDataFile(const std::string& path, std::size_t limit, std::string& out,
                            std::string& error) {
  out.clear();
  // Looked at before opening: opening some devices has effects of its own.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    bool missing = errno == ENOENT || errno == ENOTDIR;
    error = path + (missing ? ": no such file" : ": cannot be read: " + errnoText());
    return missing ? DataFileStatus::Missing : DataFileStatus::Unreadable;
  }
  if (auto s = refuseByType(st, path, error); s != DataFileStatus::Read) return s;
  if (auto s = refuseBySize(static_cast<std::size_t>(st.st_size), limit, path, error);
      s != DataFileStatus::Read)
    return s;
  // The path may have been swapped for a pipe since: open without blocking and look again at
  // what was opened.
  noteFileAccess(FileAccess::Open, path);
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = path + ": cannot be read: " + errnoText();
    return DataFileStatus::Unreadable;
  }
  DataFileStatus status = DataFileStatus::Read;
  if (::fstat(fd, &st) != 0) {
    error = path + ": cannot be read: " + errnoText();
    status = DataFileStatus::Unreadable;
  } else if (status = refuseByType(st, path, error); status == DataFileStatus::Read) {
    status = refuseBySize(static_cast<std::size_t>(st.st_size), limit, path, error);
  }
  if (status == DataFileStatus::Read) {
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < out.size()) {
      ssize_t n = ::read(fd, out.data() + done, out.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = path + ": cannot be read: " + errnoText();
        status = DataFileStatus::Unreadable;
        break;
      }
      if (n == 0) break;  // shrank while read
      done += static_cast<std::size_t>(n);
    }
    out.resize(done);
    // A file that grew while read is judged by its size now; nothing past the limit was read.
    struct stat after {};
    if (status == DataFileStatus::Read && ::fstat(fd, &after) == 0)
      status = refuseBySize(static_cast<std::size_t>(after.st_size), limit, path, error);
  }
  ::close(fd);
  if (status != DataFileStatus::Read) out.clear();
  return status;
}

std::string dataErrorText(const std::string& file, const std::string& path,
                          const std::string& message) {
  return file + ": " + (path.empty() ? std::string("/") : path) + ": " + message;
}

bool parseJsonText(std::string_view text, const std::string& file, Json& out, std::string& error) {
  out = Json();
  noteFileAccess(FileAccess::ParseJson, file);
  try {
    DocumentBuilder builder(out);
    Json::sax_parse(text.begin(), text.end(), &builder);
    return true;
  } catch (const Stopped& e) {
    if (e.overflow) {
      // Points at the number's first character.
      std::size_t start = e.position >= e.token.size() ? e.position - e.token.size() : 0;
      error = file + ": " + lineAndColumn(text, start) + ": " +
              (e.path.empty() ? std::string("/") : shortPath(e.path)) + ": number " +
              quoteText(e.token) + " is out of range";
    } else {
      const std::size_t at = e.position == 0 ? 0 : e.position - 1;
      error = file + ": " + lineAndColumn(text, at) + ": " +
              (e.path.empty() ? std::string("/") : shortPath(e.path)) +
              ": malformed JSON: " + syntaxText(e.reason, wordAt(text, at));
    }
  } catch (const DuplicateKey& e) {
    error = dataErrorText(file, shortPath(e.path), "duplicate key");
  } catch (const Refused& e) {
    error = dataErrorText(file, shortPath(e.path), e.message);
  } catch (const Json::exception&) {
    error = file + ": unreadable JSON";
  }
  out = Json();
  return false;
}

bool loadJsonFile(const std::string& path, Json& out, std::string& error) {
  std::string text;
  return readDataFile(path, kMaxDataFileBytes, text, error) == DataFileStatus::Read &&
         parseJsonText(text, path, out, error);
}

}  // namespace engine
