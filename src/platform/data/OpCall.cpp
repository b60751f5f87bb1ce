/*
 * Carries an operation call from text to its effect on a scene object. Parsing checks only the
 * grammar and yields a type name, an operation name and at most one argument. Binding then looks
 * both names up in the type registry and fits the argument to the operation, and invoking runs the
 * result on a matching component of the target. Formatting is the way back to text, and also words
 * the arguments quoted in error messages.
 */
#include "platform/data/OpCall.h"

#include <charconv>
#include <cmath>

#include "platform/core/SceneObject.h"

namespace engine {

namespace {

bool isIdentStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool isIdentChar(char c) {
  return isIdentStart(c) || (c >= '0' && c <= '9');
}
// Line breaks are not skipped, so a call must stand on one line.
bool isSpace(char c) {
  return c == ' ' || c == '\t';
}

/// A small cursor over the call text.
struct CallReader {
  std::string_view text;
  std::size_t pos = 0;

  bool atEnd() const { return pos >= text.size(); }
  char peek() const { return atEnd() ? '\0' : text[pos]; }
  void skipSpaces() {
    while (!atEnd() && isSpace(text[pos])) ++pos;
  }
  bool eat(char c) {
    if (peek() != c) return false;
    ++pos;
    return true;
  }
  // Empty when no identifier starts here, with the cursor left where it was.
  std::string identifier() {
    std::size_t start = pos;
    if (!isIdentStart(peek())) return {};
    while (!atEnd() && isIdentChar(text[pos])) ++pos;
    return std::string(text.substr(start, pos - start));
  }
};

// The cursor must be on the opening quote; only the same quote closes the string, so "it's" needs
// no escape.
bool readQuoted(CallReader& r, std::string& out, std::string& error) {
  char quote = r.peek();
  ++r.pos;
  while (!r.atEnd()) {
    char c = r.text[r.pos++];
    if (c == quote) return true;
    if (c == '\\') {
      if (r.atEnd()) break;
      // The character after a backslash is taken as it is: \' gives a quote, and \n gives the
      // letter n, not a line break.
      out += r.text[r.pos++];
    } else {
      out += c;
    }
  }
  error = "unterminated string argument";
  return false;
}

bool readNumber(CallReader& r, OpArg& out, std::string& error) {
  std::size_t start = r.pos;
  bool isFloat = false;
  while (!r.atEnd()) {
    char c = r.peek();
    // The spelling picks the type: 2 is an int, 2.0 and 1e3 are floats.
    if (c == '.' || c == 'e' || c == 'E') isFloat = true;
    if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'))
      break;
    ++r.pos;
  }
  std::string_view token = r.text.substr(start, r.pos - start);
  const char* first = token.data();
  const char* last = token.data() + token.size();
  // from_chars takes a minus sign but no plus, so a leading plus is stepped over.
  if (!token.empty() && token.front() == '+') ++first;
  if (isFloat) {
    float v = 0.0f;
    auto res = std::from_chars(first, last, v);
    if (res.ec == std::errc() && res.ptr == last && std::isfinite(v)) {
      out = v;
      return true;
    }
  } else {
    int v = 0;
    auto res = std::from_chars(first, last, v);
    // The whole token must be used up: in 1-2 the conversion stops at the minus, which makes it an
    // error. A value too large for an int fails through `ec`.
    if (res.ec == std::errc() && res.ptr == last) {
      out = v;
      return true;
    }
  }
  error = "bad number argument \"" + std::string(token) + "\"";
  return false;
}

bool readArgument(CallReader& r, OpArg& out, std::string& error) {
  char c = r.peek();
  if (c == '\'' || c == '"') {
    std::string s;
    if (!readQuoted(r, s, error)) return false;
    out = std::move(s);
    return true;
  }
  if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') return readNumber(r, out, error);
  std::string word = r.identifier();
  if (word == "true" || word == "false") {
    out = word == "true";
    return true;
  }
  error = "expected an argument: a quoted string, a number, true or false";
  return false;
}

const char* kindName(ValueKind kind) {
  switch (kind) {
    case ValueKind::Bool:
      return "true or false";
    case ValueKind::Int:
      return "an integer";
    case ValueKind::Float:
      return "a number";
    case ValueKind::String:
      return "a quoted string";
    default:
      return "an unsupported argument type";
  }
}

// Formats a dummy call and cuts the argument out: 5 gives "T.O(5)", six characters, of which 6 - 5
// = 1 is kept from index 4.
std::string argText(const OpArg& arg) {
  OpCall c{"T", "O", arg};
  std::string s = formatOpCall(c);
  return s.substr(4, s.size() - 5);  // between "T.O(" and ")"
}

}  // namespace

bool parseOpCall(std::string_view text, OpCall& out, std::string& error) {
  out = OpCall{};
  CallReader r{text};
  r.skipSpaces();
  // Blank text is valid and means no call; `out` stays empty.
  if (r.atEnd()) return true;
  const char* shape = "expected a call like \"Type.Op()\" or \"Type.Op(arg)\"";
  OpCall call;
  call.type = r.identifier();
  // No spaces are skipped around the dot, so "Door .Open()" is refused while "Door.Open ()"
  // passes.
  if (call.type.empty() || !r.eat('.')) {
    error = shape;
    return false;
  }
  call.op = r.identifier();
  r.skipSpaces();
  if (call.op.empty() || !r.eat('(')) {
    error = shape;
    return false;
  }
  r.skipSpaces();
  if (!r.eat(')')) {
    if (!readArgument(r, call.arg, error)) return false;
    r.skipSpaces();
    if (!r.eat(')')) {
      error = "expected ')' after the argument (operations take at most one)";
      return false;
    }
  }
  r.skipSpaces();
  if (!r.atEnd()) {
    error = "unexpected text after the call";
    return false;
  }
  out = std::move(call);
  return true;
}

std::string formatOpCall(const OpCall& call) {
  if (call.empty()) return {};
  std::string s = call.type + "." + call.op + "(";
  if (const auto* b = std::get_if<bool>(&call.arg)) {
    s += *b ? "true" : "false";
  } else if (const auto* i = std::get_if<int>(&call.arg)) {
    s += std::to_string(*i);
  } else if (const auto* f = std::get_if<float>(&call.arg)) {
    char buf[32];
    // Without a precision to_chars writes the shortest text that reads back as the same float;
    // 2.0f comes out as "2" and gets its ".0" below.
    auto res = std::to_chars(buf, buf + sizeof buf, *f);
    std::string num(buf, res.ptr);
    // Keep a float a float when read back.
    if (num.find_first_of(".e") == std::string::npos) num += ".0";
    s += num;
  } else if (const auto* str = std::get_if<std::string>(&call.arg)) {
    s += '\'';
    for (char c : *str) {
      // Escapes just the two characters that readQuoted would otherwise take as the end or as an
      // escape.
      if (c == '\'' || c == '\\') s += '\\';
      s += c;
    }
    s += '\'';
  }
  return s + ")";
}

// Returns null with `error` set on a mismatch. May rewrite `call.arg`, so the caller must go on
// with the same call object it passed in.
const OpInfo* resolveOpCall(OpCall& call, const TypeRegistry& registry, std::string& error) {
  const TypeInfo* type = registry.find(call.type);
  if (!type) {
    error = "unknown component type \"" + call.type + "\" in call";
    return nullptr;
  }
  const OpInfo* op = type->op(call.op);
  if (!op) {
    error = "component type " + call.type + " has no operation \"" + call.op + "\"";
    return nullptr;
  }
  bool given = !std::holds_alternative<std::monostate>(call.arg);
  if (!op->hasArg) {
    if (given) {
      error = call.type + "." + call.op + " takes no argument, found " + argText(call.arg);
      return nullptr;
    }
    return op;
  }
  // A whole number serves a float operation, so (2) becomes 2.0f. The reverse is refused: 2.0 does
  // not fit an integer operation.
  if (op->argKind == ValueKind::Float)
    if (const int* i = std::get_if<int>(&call.arg)) call.arg = static_cast<float>(*i);
  bool matches =
      (op->argKind == ValueKind::Bool && std::holds_alternative<bool>(call.arg)) ||
      (op->argKind == ValueKind::Int && std::holds_alternative<int>(call.arg)) ||
      (op->argKind == ValueKind::Float && std::holds_alternative<float>(call.arg)) ||
      (op->argKind == ValueKind::String && std::holds_alternative<std::string>(call.arg));
  if (!matches) {
    error = call.type + "." + call.op + " takes " + kindName(op->argKind) + ", found " +
            (given ? argText(call.arg) : std::string("no argument"));
    return nullptr;
  }
  return op;
}

bool invokeOpCall(const OpCall& call, SceneObject& target, std::string& error) {
  return invokeOpCall(bindOpCall(call), target, error);
}

// Resolves its own copy, so a converted argument stays with the result. A failure is kept in
// `error` with a null `op`, and is reported when the call is invoked.
BoundOpCall bindOpCall(const OpCall& call) {
  BoundOpCall bound;
  bound.call = call;
  bound.op = resolveOpCall(bound.call, TypeRegistry::instance(), bound.error);
  if (bound.op) bound.type = TypeRegistry::instance().find(bound.call.type);
  return bound;
}

bool invokeOpCall(const BoundOpCall& bound, SceneObject& target, std::string& error) {
  if (!bound.op) {
    error = bound.error;
    return false;
  }
  // Only the first living component of the type gets the call, in the order of the list. Returning
  // right after it means the list is not walked further once the operation has run.
  for (const auto& c : target.components()) {
    if (c->isAlive() && bound.type->isInstance && bound.type->isInstance(*c)) {
      bound.op->invoke(*c, bound.call.arg);
      return true;
    }
  }
  error = "object \"" + target.name() + "\" has no " + bound.call.type;
  return false;
}

}  // namespace engine
