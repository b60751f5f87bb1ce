#pragma once

// Calls of described operations written in data: "MenuController.GoToScene('Scene_Menu')".
// Buttons and animation events hold an OpCall (a field type, see Reflect.h); the loader parses
// and checks it when the scene loads, so a call that names nothing fails the load, not the click.

#include <string>
#include <string_view>

#include "platform/data/Reflect.h"

namespace engine {

class SceneObject;

/// Parses "Type.Op()" or "Type.Op(arg)", arg a quoted string ('..' or ".."), a number, true or
/// false. An empty text is the empty call. On failure returns false with the reason in `error`.
bool parseOpCall(std::string_view text, OpCall& out, std::string& error);

/// The call written back as text, in the form parseOpCall reads.
std::string formatOpCall(const OpCall& call);

/// Checks the call against the registered types: the type exists, has the operation, and the
/// argument matches what the operation takes. An integer argument for an operation taking a
/// float is turned into a float. Returns the operation, or null with the reason in `error`.
const OpInfo* resolveOpCall(OpCall& call, const TypeRegistry& registry, std::string& error);

/// Calls the operation on the first live component of the call's type on `target`. Returns
/// false, with the reason in `error`, when the call does not resolve or the object carries no
/// such component.
bool invokeOpCall(const OpCall& call, SceneObject& target, std::string& error);

/// A call resolved once against the registered types, for callers that make it many times: its
/// type and operation are then not looked up by name at every call.
struct BoundOpCall {
  OpCall call;  ///< as resolved (an integer argument turned into a float where the op takes one)
  const TypeInfo* type = nullptr;
  const OpInfo* op = nullptr;  ///< null when the call does not resolve, `error` saying why
  std::string error;
};
BoundOpCall bindOpCall(const OpCall& call);
/// The same as invokeOpCall(bound.call, ...), with the lookups already made.
bool invokeOpCall(const BoundOpCall& bound, SceneObject& target, std::string& error);

}  // namespace engine
