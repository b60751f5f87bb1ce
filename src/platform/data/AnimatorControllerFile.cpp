/*
 * Turns a controller's JSON document into an AnimatorController and back. Reading goes down from
 * readAnimatorController through one reader per kind of entry, each given the JSON path of its
 * value, so that a DataError thrown at any depth names the place at fault. That exception is
 * caught in a single spot and becomes the error text, and the caller's controller is replaced only
 * after the whole document has been read and validated. Writing uses the key names the readers
 * accept, with the same special forms, such as "*" for any state.
 */
#include "platform/data/AnimatorControllerFile.h"

#include <initializer_list>

#include "platform/data/JsonFile.h"

namespace engine {

namespace {

/// Keys of one JSON object, checked against the keys its place allows.
void checkKeys(const Json& j, const std::string& path, std::initializer_list<const char*> allowed) {
  // The readers that start with this check rely on it: their later lookups by key need `j` to be
  // an object.
  if (!j.is_object()) throw DataError(path, "expected an object, found " + describeJson(j));
  for (const auto& [key, v] : j.items()) {
    bool known = false;
    // The loop below runs on after a match, so that the message for an unknown key can name the
    // whole list, as in "name, type, default".
    std::string list;
    for (const char* a : allowed) {
      known = known || key == a;
      list += (list.empty() ? "" : ", ") + std::string(a);
    }
    if (!known) throw DataError(jsonPath(path, key), "unknown key (expected " + list + ")");
  }
}

// The generic reader writes through a plain pointer, so the descriptor and the variable behind
// `&value` must both come from the same `E`.
template <class E>
E readEnumValue(const Json& j, const std::string& path) {
  E value{};
  readValue(valueTypeOf<E>(), j, &value, path, {});
  return value;
}

// Gives the array under `key`, or an empty one when the key is absent, so that callers can loop
// without a special case. A key that is present with null is still an error. `path` is the array's
// own path and serves only the messages. The result refers into `doc`, which must outlive it.
const Json& arrayAt(const Json& doc, const char* key, const std::string& path) {
  // Static because a reference to it is returned.
  static const Json empty = Json::array();
  auto it = doc.find(key);
  if (it == doc.end()) return empty;
  if (!it->is_array()) throw DataError(path, "expected an array, found " + describeJson(*it));
  if (it->size() > kMaxArrayLength)
    throw DataError(path, "expected at most " + std::to_string(kMaxArrayLength) + " entries");
  return *it;
}

// The type is read before the default, whatever their order in the file, because it decides which
// reader the default goes through and which field it fills. Without a "type", the initial type of
// AnimatorParameter decides.
AnimatorParameter readParameter(const Json& j, const std::string& path) {
  checkKeys(j, path, {"name", "type", "default"});
  AnimatorParameter p;
  if (!j.contains("name")) throw DataError(path, "expected a \"name\"");
  p.name = readString(j["name"], jsonPath(path, "name"));
  if (j.contains("type"))
    p.type = readEnumValue<AnimatorParameterType>(j["type"], jsonPath(path, "type"));
  if (auto d = j.find("default"); d != j.end()) {
    std::string dp = jsonPath(path, "default");
    switch (p.type) {
      case AnimatorParameterType::Bool:
      case AnimatorParameterType::Trigger:
        p.defaultBool = readBool(*d, dp);
        break;
      case AnimatorParameterType::Float:
        p.defaultFloat = readFloat(*d, dp);
        break;
      case AnimatorParameterType::Int:
        p.defaultInt = readInt(*d, dp);
        break;
    }
  }
  return p;
}

// One curve of a state's clip: {"path": "ArmR1/ArmR2", "property": "rotation", "stepped": false,
// "keys": [[seconds, value], ...]}; a sprite curve's values are sprite names, an active flag's
// true or false.
AnimationCurve readCurve(const Json& j, const std::string& path, float length) {
  checkKeys(j, path, {"path", "property", "stepped", "keys"});
  AnimationCurve c;
  if (j.contains("path")) c.path = readString(j["path"], jsonPath(path, "path"));
  if (!j.contains("property")) throw DataError(path, "expected a \"property\"");
  const std::string pp = jsonPath(path, "property");
  const std::string name = readString(j["property"], pp);
  // The property has to be known before any key is read: it settles whether a key's value is a
  // name, a flag or a number.
  const auto property = curvePropertyOf(name);
  if (!property) {
    std::string list;
    for (const auto& [n, v] : EnumNames<CurveProperty>::info().values)
      list += (list.empty() ? "" : ", ") + std::string(n);
    throw DataError(pp, "unknown property \"" + name + "\" (expected " + list + ")");
  }
  c.property = *property;
  if (j.contains("stepped")) c.stepped = readBool(j["stepped"], jsonPath(path, "stepped"));
  const std::string kp = jsonPath(path, "keys");
  const Json& keys = arrayAt(j, "keys", kp);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string p = jsonPath(kp, i);
    if (!keys[i].is_array() || keys[i].size() != 2)
      throw DataError(p, "expected [time, value], found " + describeJson(keys[i]));
    AnimationKey k;
    k.time = readFloat(keys[i][0], jsonPath(p, 0));
    const Json& v = keys[i][1];
    const std::string vp = jsonPath(p, 1);
    // Only sprite curves fill `sprite`. An active flag is stored as a number, true as 1.0 and
    // false as 0.0, and animatorControllerJson turns it back by comparing with 0.5.
    if (c.property == CurveProperty::Sprite)
      k.sprite = readString(v, vp);
    else if (c.property == CurveProperty::Active)
      k.value = readBool(v, vp) ? 1.0f : 0.0f;
    else
      k.value = readFloat(v, vp);
    c.keys.push_back(std::move(k));
  }
  // Validated last, since the check needs the finished list of keys as well as the length of the
  // state. Its complaint is reported at the "keys" array as a whole.
  if (std::string why = c.validate(length); !why.empty()) throw DataError(kp, why);
  return c;
}

// One behaviour of a state: {"type": "InsectAnimBehavior", <field>: <value>, ...}.
AttachedStateBehaviour readBehaviour(const Json& j, const std::string& path) {
  // checkKeys cannot serve here, because the allowed keys depend on the behaviour's type; they are
  // compared with that type's fields further down.
  if (!j.is_object()) throw DataError(path, "expected an object, found " + describeJson(j));
  if (!j.contains("type")) throw DataError(path, "expected a \"type\"");
  const std::string tp = jsonPath(path, "type");
  const std::string typeName = readString(j["type"], tp);
  const StateBehaviourType* type = StateBehaviourRegistry::instance().find(typeName);
  if (!type) {
    std::string list;
    for (const auto& t : StateBehaviourRegistry::instance().all())
      list += (list.empty() ? "" : ", ") + t->name;
    throw DataError(tp, "unknown state behaviour \"" + typeName + "\" (expected " +
                            (list.empty() ? std::string("none is known") : list) + ")");
  }
  AttachedStateBehaviour attached;
  attached.type = type;
  // The fields are written straight into this new instance, so a field the document leaves out
  // keeps the value that create() gave it.
  std::shared_ptr<StateBehaviour> behaviour = type->create();
  for (const auto& [key, value] : j.items()) {
    // This key is taken by the type's name, so a behaviour field called "type" could not be filled
    // from a document.
    if (key == "type") continue;
    const StateBehaviourField* f = type->field(key);
    if (!f) {
      std::string list;
      for (const auto& field : type->fields) list += (list.empty() ? "" : ", ") + field.name;
      throw DataError(jsonPath(path, key), "unknown field of " + typeName + " (expected " +
                                               (list.empty() ? std::string("none") : list) + ")");
    }
    readValue(*f->type, value, f->address(*behaviour), jsonPath(path, key), {});
  }
  // The loop above sees only the keys that are present, so required fields that are missing need a
  // pass over the type's own list.
  for (const auto& f : type->fields)
    if (f.required && !j.contains(f.name))
      throw DataError(path, "expected a \"" + f.name + "\" for " + typeName);
  attached.behaviour = std::move(behaviour);
  return attached;
}

// The length is read ahead of the curves because readCurve checks each curve against it. Optional
// keys that are absent leave the initial values of AnimatorState in place.
AnimatorState readState(const Json& j, const std::string& path) {
  checkKeys(j, path, {"name", "length", "loop", "speed", "events", "curves", "behaviours"});
  AnimatorState s;
  if (!j.contains("name")) throw DataError(path, "expected a \"name\"");
  s.name = readString(j["name"], jsonPath(path, "name"));
  if (j.contains("length")) s.length = readFloat(j["length"], jsonPath(path, "length"));
  if (j.contains("loop")) s.loop = readBool(j["loop"], jsonPath(path, "loop"));
  if (j.contains("speed")) s.speed = readFloat(j["speed"], jsonPath(path, "speed"));
  std::string ep = jsonPath(path, "events");
  const Json& events = arrayAt(j, "events", ep);
  for (std::size_t i = 0; i < events.size(); ++i) {
    std::string p = jsonPath(ep, i);
    checkKeys(events[i], p, {"time", "call"});
    AnimationEvent e;
    if (events[i].contains("time")) e.time = readFloat(events[i]["time"], jsonPath(p, "time"));
    if (!events[i].contains("call")) throw DataError(p, "expected a \"call\"");
    readValue(valueTypeOf<OpCall>(), events[i]["call"], &e.call, jsonPath(p, "call"), {});
    // Reading may succeed and still leave the call empty; such an event is refused, so that each
    // one kept has something to call.
    if (e.call.empty()) throw DataError(jsonPath(p, "call"), "expected a call, found null");
    s.events.push_back(std::move(e));
  }
  const std::string cp = jsonPath(path, "curves");
  const Json& curves = arrayAt(j, "curves", cp);
  // Curves need a positive length to run over. The negated test also refuses a length that is not
  // a number, which `s.length <= 0.0f` would let through.
  if (!curves.empty() && !(s.length > 0.0f))
    throw DataError(jsonPath(path, "length"), "must be above 0");
  for (std::size_t i = 0; i < curves.size(); ++i)
    s.curves.push_back(readCurve(curves[i], jsonPath(cp, i), s.length));
  const std::string bp = jsonPath(path, "behaviours");
  const Json& behaviours = arrayAt(j, "behaviours", bp);
  for (std::size_t i = 0; i < behaviours.size(); ++i)
    s.behaviours.push_back(readBehaviour(behaviours[i], jsonPath(bp, i)));
  return s;
}

AnimatorTransition readTransition(const Json& j, const std::string& path) {
  checkKeys(j, path, {"from", "to", "canTransitionToSelf", "conditions", "exitTime"});
  AnimatorTransition t;
  if (!j.contains("from") || !j.contains("to"))
    throw DataError(path, "expected \"from\" and \"to\"");
  t.from = readString(j["from"], jsonPath(path, "from"));
  // "*" is any state.
  if (t.from == "*") {
    // Any state is kept as a flag with an empty `from`, so later code need not compare names with
    // "*". It also means that a state named "*" cannot be given as a source.
    t.fromAnyState = true;
    t.from.clear();
  }
  t.to = readString(j["to"], jsonPath(path, "to"));
  if (j.contains("canTransitionToSelf"))
    t.canTransitionToSelf =
        readBool(j["canTransitionToSelf"], jsonPath(path, "canTransitionToSelf"));
  if (j.contains("exitTime")) {
    // The presence of the key sets the flag, so an exit time of 0 stays distinct from having none.
    t.hasExitTime = true;
    t.exitTime = readFloat(j["exitTime"], jsonPath(path, "exitTime"));
  }
  std::string cp = jsonPath(path, "conditions");
  const Json& conditions = arrayAt(j, "conditions", cp);
  for (std::size_t i = 0; i < conditions.size(); ++i) {
    std::string p = jsonPath(cp, i);
    checkKeys(conditions[i], p, {"parameter", "mode", "threshold"});
    AnimatorCondition c;
    if (!conditions[i].contains("parameter")) throw DataError(p, "expected a \"parameter\"");
    c.parameter = readString(conditions[i]["parameter"], jsonPath(p, "parameter"));
    if (conditions[i].contains("mode"))
      c.mode = readEnumValue<AnimatorConditionMode>(conditions[i]["mode"], jsonPath(p, "mode"));
    if (conditions[i].contains("threshold"))
      c.threshold = readFloat(conditions[i]["threshold"], jsonPath(p, "threshold"));
    t.conditions.push_back(std::move(c));
  }
  return t;
}

// A value without a name in the enum is written as its number, so that nothing is dropped from the
// output.
Json enumJson(const ValueType& type, int value) {
  const auto* entry = type.enumInfo->byValue(value);
  return entry ? Json(std::string(entry->first)) : Json(value);
}

}  // namespace

bool readAnimatorController(const Json& doc, const std::string& file, const std::string& name,
                            AnimatorController& out, std::string& error) {
  // Filled locally and moved to `out` at the very end, so a failure at any point leaves the
  // caller's controller as it was.
  AnimatorController c;
  c.name = name;
  c.file = file;
  try {
    checkKeys(doc, "", {"parameters", "states", "defaultState", "transitions"});
    const Json& params = arrayAt(doc, "parameters", "/parameters");
    for (std::size_t i = 0; i < params.size(); ++i)
      c.parameters.push_back(readParameter(params[i], jsonPath("/parameters", i)));
    const Json& states = arrayAt(doc, "states", "/states");
    for (std::size_t i = 0; i < states.size(); ++i)
      c.states.push_back(readState(states[i], jsonPath("/states", i)));
    if (doc.contains("defaultState"))
      c.defaultState = readString(doc["defaultState"], "/defaultState");
    const Json& transitions = arrayAt(doc, "transitions", "/transitions");
    for (std::size_t i = 0; i < transitions.size(); ++i)
      c.transitions.push_back(readTransition(transitions[i], jsonPath("/transitions", i)));
    // Tested ahead of validate, so a document without states gets this message at "/states".
    if (c.states.empty()) throw DataError("/states", "expected at least one state");
    std::string at;
    // validate returns the reason and puts its place into `at`; an empty reason means the
    // controller holds together.
    if (std::string why = c.validate(at); !why.empty()) throw DataError(at, why);
  } catch (const DataError& e) {
    // Only DataError becomes a false result; any other exception passes on to the caller.
    error = dataErrorText(file, e.path(), e.message());
    return false;
  }
  out = std::move(c);
  return true;
}

// When the file cannot be loaded the reader is not run and `out` stays untouched. The path doubles
// as the file name in the reader's messages.
bool loadAnimatorController(const std::string& path, const std::string& name,
                            AnimatorController& out, std::string& error) {
  Json doc;
  return loadJsonFile(path, doc, error) && readAnimatorController(doc, path, name, out, error);
}

// Builds the document from the controller without validating it. Some keys, such as "curves",
// "exitTime" and "defaultState", appear only when there is something to say.
Json animatorControllerJson(const AnimatorController& c) {
  Json params = Json::array();
  for (const auto& p : c.parameters) {
    Json j{{"name", p.name},
           {"type", enumJson(valueTypeOf<AnimatorParameterType>(), static_cast<int>(p.type))}};
    // Just the default that belongs to the type is written, matching the one readParameter would
    // look for; a trigger shares the bool.
    switch (p.type) {
      case AnimatorParameterType::Bool:
      case AnimatorParameterType::Trigger:
        j["default"] = p.defaultBool;
        break;
      case AnimatorParameterType::Float:
        j["default"] = floatJson(p.defaultFloat);
        break;
      case AnimatorParameterType::Int:
        j["default"] = p.defaultInt;
        break;
    }
    params.push_back(std::move(j));
  }
  Json states = Json::array();
  for (const auto& s : c.states) {
    Json events = Json::array();
    for (const auto& e : s.events)
      events.push_back(
          {{"time", floatJson(e.time)}, {"call", writeValue(valueTypeOf<OpCall>(), &e.call, {})}});
    Json state{{"name", s.name},
               {"length", floatJson(s.length)},
               {"loop", s.loop},
               {"speed", floatJson(s.speed)},
               {"events", std::move(events)}};
    if (!s.curves.empty()) {
      Json curves = Json::array();
      for (const AnimationCurve& c : s.curves) {
        Json keys = Json::array();
        for (const AnimationKey& k : c.keys) {
          // The reverse of readCurve's choice by property. For an active flag 1.0 gives true, 0.0
          // gives false and exactly 0.5 counts as true.
          Json value = c.property == CurveProperty::Sprite   ? Json(k.sprite)
                       : c.property == CurveProperty::Active ? Json(k.value >= 0.5f)
                                                             : floatJson(k.value);
          keys.push_back(Json::array({floatJson(k.time), std::move(value)}));
        }
        Json curve{{"path", c.path}, {"property", std::string(curvePropertyName(c.property))}};
        if (c.stepped) curve["stepped"] = true;
        curve["keys"] = std::move(keys);
        curves.push_back(std::move(curve));
      }
      state["curves"] = std::move(curves);
    }
    if (!s.behaviours.empty()) {
      Json behaviours = Json::array();
      for (const AttachedStateBehaviour& b : s.behaviours) {
        Json entry{{"type", b.type->name}};
        // All fields of the type are written, including those still at their initial value, so
        // required ones are present when the entry is read again.
        for (const auto& f : b.type->fields)
          entry[f.name] = writeValue(*f.type, f.address(*b.behaviour), {});
        behaviours.push_back(std::move(entry));
      }
      state["behaviours"] = std::move(behaviours);
    }
    states.push_back(std::move(state));
  }
  Json transitions = Json::array();
  for (const auto& t : c.transitions) {
    Json conditions = Json::array();
    for (const auto& k : t.conditions)
      conditions.push_back(
          {{"parameter", k.parameter},
           {"mode", enumJson(valueTypeOf<AnimatorConditionMode>(), static_cast<int>(k.mode))},
           {"threshold", floatJson(k.threshold)}});
    // Restores the "*" that readTransition replaced with a flag and an empty name.
    Json j{{"from", t.fromAnyState ? std::string("*") : t.from}, {"to", t.to}};
    // Written for transitions from any state only; with a named source the setting does not reach
    // the document.
    if (t.fromAnyState) j["canTransitionToSelf"] = t.canTransitionToSelf;
    j["conditions"] = std::move(conditions);
    if (t.hasExitTime) j["exitTime"] = floatJson(t.exitTime);
    transitions.push_back(std::move(j));
  }
  Json out{{"parameters", std::move(params)}, {"states", std::move(states)}};
  if (!c.defaultState.empty()) out["defaultState"] = c.defaultState;
  out["transitions"] = std::move(transitions);
  return out;
}

}  // namespace engine
