/*
 * Tests a run's trace against a replay's patterns. checkTrace() counts, for each pattern, the
 * entries accepted by traceEntryMatches(), which compares key by key through the recursive
 * valueMatches(). Patterns must have passed checkTracePattern() first, because checkTrace() reads
 * "count" as a number without testing it.
 */
#include "app/TraceExpect.h"

#include <cmath>

namespace app {

using engine::Json;

namespace {

// An absolute difference, whatever the size of the numbers: 2.00005 matches 2, 2.001 does not.
constexpr double kTolerance = 1e-4;

// One foreign key or non-number bound makes it an ordinary object: {"min": 1, "x": 2} is compared
// key by key.
bool isRange(const Json& p) {
  if (!p.is_object() || p.empty()) return false;
  for (auto it = p.begin(); it != p.end(); ++it)
    if ((it.key() != "min" && it.key() != "max") || !it.value().is_number()) return false;
  return true;
}

// The order of the tests matters: {} and ranges are objects too, so both must be handled before
// the general object case.
bool valueMatches(const Json& p, const Json& v) {
  if (p.is_object() && p.empty()) return true;  // {}: any value
  if (isRange(p)) {
    if (!v.is_number()) return false;
    const double x = v.get<double>();
    // Bounds are inclusive and get no tolerance: {"min": 2} accepts 2 but not 1.99999.
    if (auto it = p.find("min"); it != p.end() && x < it->get<double>()) return false;
    if (auto it = p.find("max"); it != p.end() && x > it->get<double>()) return false;
    return true;
  }
  if (p.is_number())
    return v.is_number() && std::fabs(p.get<double>() - v.get<double>()) <= kTolerance;
  if (p.is_array()) {
    if (!v.is_array() || v.size() != p.size()) return false;
    for (std::size_t i = 0; i < p.size(); ++i)
      if (!valueMatches(p[i], v[i])) return false;
    return true;
  }
  if (p.is_object()) {
    if (!v.is_object()) return false;
    // Only the pattern's keys are looked at, so {"x": 1} matches {"x": 1, "y": 7}.
    for (auto it = p.begin(); it != p.end(); ++it) {
      auto found = v.find(it.key());
      if (found == v.end() || !valueMatches(it.value(), *found)) return false;
    }
    return true;
  }
  // Left for strings, booleans and null.
  return p == v;
}

}  // namespace

// Writes `error` only when it returns false.
bool checkTracePattern(const Json& pattern, std::string& error) {
  if (!pattern.is_object() || pattern.empty()) {
    error = "expected an object naming what a trace entry holds, found " +
            engine::describeJson(pattern);
    return false;
  }
  if (auto it = pattern.find("count"); it != pattern.end()) {
    if (!it->is_number_integer() || it->get<std::int64_t>() < 0) {
      error = "\"count\" must be a whole number from 0, found " + engine::describeJson(*it);
      return false;
    }
  }
  return true;
}

bool traceEntryMatches(const Json& pattern, const Json& entry) {
  if (!entry.is_object()) return false;
  for (auto it = pattern.begin(); it != pattern.end(); ++it) {
    if (it.key() == "count") continue;
    auto found = entry.find(it.key());
    // The key must exist even when its pattern is {}, so {} asks for presence with any value.
    if (found == entry.end() || !valueMatches(it.value(), *found)) return false;
  }
  return true;
}

void checkTrace(const std::vector<Json>& patterns, const Json& trace,
                std::vector<std::string>& reasons) {
  for (const Json& pattern : patterns) {
    std::int64_t matches = 0;
    // Each pattern is counted over the whole trace on its own: order plays no part, and one entry
    // may serve several patterns.
    for (const Json& entry : trace) matches += traceEntryMatches(pattern, entry) ? 1 : 0;
    Json shown = pattern;
    // Erased from the copy used in messages; the count itself is still read from `pattern`.
    shown.erase("count");
    auto count = pattern.find("count");
    if (count == pattern.end()) {
      if (matches == 0) reasons.push_back("the trace has no entry like " + shown.dump());
    } else if (matches != count->get<std::int64_t>()) {
      reasons.push_back("the trace has " + std::to_string(matches) + " entries like " +
                        shown.dump() + ", the replay expects " +
                        std::to_string(count->get<std::int64_t>()));
    }
  }
}

}  // namespace app
