#include "platform/data/JsonFile.h"

#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace engine {

namespace {

struct DuplicateKey {
  std::string path;
};
struct Refused {
  std::string message;
};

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
  bool binary(binary_t&) override { throw Refused{"binary values are not JSON"}; }

  bool start_object(std::size_t) override { return open(Json::object()); }
  bool start_array(std::size_t) override { return open(Json::array()); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

  bool key(string_t& k) override {
    Frame& top = frames_.back();
    if (!top.keys.insert(k).second) throw DuplicateKey{path(k)};
    if (top.keys.size() > kMaxJsonContainerSize)
      throw Refused{"more than " + std::to_string(kMaxJsonContainerSize) + " keys in one object"};
    // Keys are known to be new: append without the ordered map's linear search.
    auto& object = top.value->get_ref<Json::object_t&>();
    object.Container::emplace_back(std::move(k), Json());
    top.slot = &object.Container::back().second;
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    if (const auto* parse = dynamic_cast<const Json::parse_error*>(&e)) throw *parse;
    throw Refused{std::string("malformed JSON: ") + e.what()};
  }

 private:
  struct Frame {
    Json* value;
    Json* slot = nullptr;  // the value of the last key (objects)
    std::set<std::string> keys;
  };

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
      throw Refused{"more than " + std::to_string(kMaxJsonContainerSize) +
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
      throw Refused{"JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"};
    frames_.push_back({place(std::move(container)), nullptr, {}});
    return true;
  }
  bool close() {
    frames_.pop_back();
    return true;
  }

  /// The path of `key` in the innermost open object: each open container's last child leads
  /// to the next one.
  std::string path(std::string_view key) const {
    std::string p;
    for (std::size_t i = 0; i + 1 < frames_.size(); ++i) {
      const Json& v = *frames_[i].value;
      p = v.is_array() ? jsonPath(p, v.size() - 1)
                       : jsonPath(p, v.get_ref<const Json::object_t&>().back().first);
    }
    return jsonPath(p, key);
  }

  Json& root_;
  std::vector<Frame> frames_;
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
  out = Json();
  try {
    DocumentBuilder builder(out);
    Json::sax_parse(text.begin(), text.end(), &builder);
    return true;
  } catch (const Json::parse_error& e) {
    error = file + ": " + lineAndColumn(text, e.byte == 0 ? 0 : e.byte - 1) +
            ": malformed JSON: " + parseErrorReason(e.what());
  } catch (const DuplicateKey& e) {
    error = dataErrorText(file, e.path, "duplicate key");
  } catch (const Refused& e) {
    error = file + ": " + e.message;
  } catch (const Json::exception& e) {
    error = file + ": malformed JSON: " + e.what();
  }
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
  return readTextFile(path, text, error) && parseJsonText(text, path, out, error);
}

}  // namespace engine
