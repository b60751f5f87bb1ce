#pragma once

// Every test fails when an error line was logged, by any scene it ran, that it did not declare.
// A test that logs an error on purpose says so before or after the fact:
//
//   test::expectError("SceneFile: no scene named");
//
// The check runs when the test ends, after its scenes are gone, so errors logged while a scene
// shuts down count too.

#include <string>
#include <vector>

namespace test {

/// Declares that this test logs error lines containing `text` on purpose: they do not fail it,
/// and the test fails when no error line containing `text` was logged by its end.
void expectError(std::string text);

/// The error lines logged so far in the running test, by every scene, in order.
const std::vector<std::string>& loggedErrors();

/// Installs the check on the running test program (called once, from the tests' main).
void installErrorCheck();

}  // namespace test
