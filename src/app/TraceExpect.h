#pragma once

// What a replay's `expect.trace` asks of the run's trace (docs/replay-format.md). Each pattern is
// an object: every key it names must be in a trace entry with a matching value, where a number
// in the pattern matches a number equal to it (to 1e-4), an object {"min": a, "max": b} (either
// bound may be left out) matches a number within the bounds, {} matches anything, an array matches
// an array of the same length element by element, and anything else must be equal. The pattern's
// "count" is not a key of the entry: it says how many entries must match (default: at least one; 0:
// none).

#include <string>
#include <vector>

#include "platform/data/ValueJson.h"

namespace app {

/// Whether `pattern` is a pattern (an object; "count", if there, a whole number from 0); the
/// reason in `error` when not.
bool checkTracePattern(const engine::Json& pattern, std::string& error);

/// Whether the trace entry matches the pattern ("count" aside).
bool traceEntryMatches(const engine::Json& pattern, const engine::Json& entry);

/// Checks each pattern against the trace; each one not met adds a line to `reasons`.
void checkTrace(const std::vector<engine::Json>& patterns, const engine::Json& trace,
                std::vector<std::string>& reasons);

}  // namespace app
