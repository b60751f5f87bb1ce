/*
 * Checks animation controllers for faults, shares them by name, and steps a component through the
 * states of one controller. Calls that need the controller resolve its name first, and a new one
 * leads to a restart that rebuilds the parameter values, transition index and event calls
 * together, because they are matched to the controller by position. A frame advances the state's
 * time, fires the events passed, writes the clip to the objects, then takes at most one
 * transition. Entering a state resets its time, binds and applies its clip, and calls behaviours
 * before listeners. Such callbacks may change the state or end the object, so the frame tests for
 * both before going on.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/data/JsonFile.h"
#include "platform/data/OpCall.h"

namespace engine {

// ---- controller data ----

const AnimatorState* AnimatorController::state(std::string_view stateName) const {
  for (const AnimatorState& s : states) {
    if (s.name == stateName) return &s;
  }
  return nullptr;
}

const AnimatorParameter* AnimatorController::parameter(std::string_view parameterName) const {
  for (const AnimatorParameter& p : parameters) {
    if (p.name == parameterName) return &p;
  }
  return nullptr;
}

namespace {

bool conditionFits(AnimatorParameterType type, AnimatorConditionMode mode) {
  using M = AnimatorConditionMode;
  switch (type) {
    case AnimatorParameterType::Bool:
      return mode == M::If || mode == M::IfNot;
    case AnimatorParameterType::Trigger:
      return mode == M::If;
    case AnimatorParameterType::Float:
      return mode == M::Greater || mode == M::Less;
    case AnimatorParameterType::Int:
      return mode == M::Greater || mode == M::Less || mode == M::Equals || mode == M::NotEquals;
  }
  // Reached only by a type value outside the enum, which then fits no mode.
  return false;
}

/// The fault of transition `t` (empty when it has none); `path` gets the field at fault,
/// relative to the transition ("/to", "/conditions/1/parameter").
std::string checkTransition(const AnimatorController& c, const AnimatorTransition& t,
                            std::string& path) {
  std::string where = "transition " +
                      (t.fromAnyState ? std::string("from any state") : "\"" + t.from + "\"") +
                      " -> \"" + t.to + "\"";
  // The name in `from` is not looked up for a transition from any state, so whatever it holds
  // there is no fault.
  if (!t.fromAnyState && !c.state(t.from)) {
    path = "/from";
    return where + ": no state \"" + t.from + "\"";
  }
  if (!c.state(t.to)) {
    path = "/to";
    return where + ": no state \"" + t.to + "\"";
  }
  // Checking stops at the first fault, so for each condition the parameter is found before its
  // mode is tested: the mode can only be judged against a known type.
  for (std::size_t i = 0; i < t.conditions.size(); ++i) {
    const AnimatorCondition& cond = t.conditions[i];
    const AnimatorParameter* p = c.parameter(cond.parameter);
    std::string at = "/conditions/" + std::to_string(i);
    if (!p) {
      path = at + "/parameter";
      return where + ": no parameter \"" + cond.parameter + "\"";
    }
    if (!conditionFits(p->type, cond.mode)) {
      path = at + "/mode";
      return where + ": parameter \"" + cond.parameter + "\" cannot be tested with " +
             std::string(EnumNames<AnimatorConditionMode>::info()
                             .byValue(static_cast<int>(cond.mode))
                             ->first);
    }
  }
  return {};
}

}  // namespace

std::string AnimatorController::validate() const {
  std::string path;
  return validate(path);
}

std::string AnimatorController::validate(std::string& path) const {
  for (std::size_t i = 0; i < states.size(); ++i) {
    const AnimatorState& s = states[i];
    std::string at = "/states/" + std::to_string(i);
    // The path is set before each test it belongs to, so that an early return leaves it on the
    // field at fault.
    path = at + "/name";
    if (s.name.empty()) return "a state has no name";
    // Lookups by name return the first match, so a second state of the same name could not be
    // reached by a transition or by play.
    for (std::size_t j = 0; j < i; ++j) {
      if (states[j].name == s.name) return "two states are named \"" + s.name + "\"";
    }
    path = at + "/length";
    // Written as a negated comparison so that NaN is refused too. The length must not be zero
    // because the running time is divided by it to get the normalized time.
    if (!(s.length > 0.0f)) return "state \"" + s.name + "\": length must be above 0";
    for (std::size_t k = 0; k < s.events.size(); ++k) {
      path = at + "/events/" + std::to_string(k) + "/time";
      const float time = s.events[k].time;
      // NaN fails both comparisons and is refused as well; 0 and 1 themselves are accepted.
      if (!(time >= 0.0f && time <= 1.0f))
        return "state \"" + s.name + "\": event time must be within 0..1";
    }
    for (std::size_t k = 0; k < s.curves.size(); ++k) {
      const AnimationCurve& curve = s.curves[k];
      if (std::string why = curve.validate(s.length); !why.empty())
        return "state \"" + s.name + "\": curve " + std::to_string(k) + " (\"" + curve.path +
               "\" " + std::string(curvePropertyName(curve.property)) + "): " + why;
    }
  }
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    path = "/parameters/" + std::to_string(i) + "/name";
    for (std::size_t j = 0; j < i; ++j) {
      if (parameters[j].name == parameters[i].name)
        return "two parameters are named \"" + parameters[i].name + "\"";
    }
  }
  path = "/defaultState";
  // An empty default is allowed, as restart then takes the first state.
  if (!defaultState.empty() && !state(defaultState))
    return "default state \"" + defaultState + "\" is not a state";
  for (std::size_t i = 0; i < transitions.size(); ++i) {
    std::string field;
    if (std::string e = checkTransition(*this, transitions[i], field); !e.empty()) {
      // The field is relative to the transition, so its index goes in front: "/to" in the third
      // transition becomes "/transitions/2/to".
      path = "/transitions/" + std::to_string(i) + field;
      return e;
    }
  }
  path.clear();
  return {};
}

AnimatorLibrary& AnimatorLibrary::global() {
  static AnimatorLibrary library;
  return library;
}

void AnimatorLibrary::add(AnimatorController controller) {
  // Keeps names unique in the list. The controller was taken by value, so its name stays readable
  // while the old entry is erased, and it is moved from only afterwards. Whoever holds the old
  // entry's shared pointer keeps that controller alive.
  remove(controller.name);
  controllers_.push_back(std::make_shared<const AnimatorController>(std::move(controller)));
}

std::shared_ptr<const AnimatorController> AnimatorLibrary::find(std::string_view name) const {
  for (const auto& c : controllers_) {
    if (c->name == name) return c;
  }
  return nullptr;
}

void AnimatorLibrary::remove(std::string_view name) {
  std::erase_if(controllers_, [name](const auto& c) { return c->name == name; });
}

// ---- the component ----

void Animator::describe(TypeBuilder<Animator>& t) {
  t.field("controller", &Animator::controller)
      .field("speed", &Animator::speed, within(kMaxSpeed))
      .op("Play", &Animator::Play)
      .op("SetTrigger", &Animator::SetTrigger);
}

// From here on the name in `controller` is no longer consulted, even when `c` is null:
// codeController_ is not cleared again, and resolve returns early on it.
void Animator::setController(std::shared_ptr<const AnimatorController> c) {
  controller_ = std::move(c);
  codeController_ = true;
  restart();
}

const AnimatorController* Animator::runtimeController() {
  resolve();
  return controller_.get();
}

void Animator::onCreate() {
  resolve();
}

// Looks the controller up by name when first needed and again whenever the name changes, so a
// name set after the component was added still counts.
// Runs at every frame and every parameter access: the check that the name is still the one
// resolved is kept apart from the lookup, so that it inlines into its callers without the set-up
// the lookup and restart need.
inline void Animator::resolve() {
  if (codeController_ || (resolved_ && resolvedName_ == controller.name)) return;
  resolveAgain();
}

void Animator::resolveAgain() {
  // Marked as resolved before the outcome is known, so an unknown name is looked up and reported
  // once rather than every frame. A controller added to the library later under that name is
  // picked up only after the name has changed.
  resolved_ = true;
  resolvedName_ = controller.name;
  controller_ = controller.empty() ? nullptr : AnimatorLibrary::global().find(controller.name);
  if (!controller_ && !controller.empty()) {
    scene().log().warning("Animator on \"" + object().name() + "\": no animator controller \"" +
                          controller.name + "\"");
  }
  restart();
}

// Drops everything derived from the previous controller and lays it out again for controller_,
// which must already be set. The values remembered in originals_ are kept on purpose of bindClip:
// it still needs them to put back what an earlier controller's clips wrote.
void Animator::restart() {
  static std::uint64_t lastBinding = 0;
  // Incremented before use, so the first run is 1 and 0 stays free to mean an id not looked up
  // yet.
  binding_ = ++lastBinding;
  values_.clear();
  indexed_.clear();
  leaving_.clear();
  boundEvents_.clear();
  conditionsChanged_ = true;
  bound_.clear();
  // Clears the state pointer and the spans in current_, which would otherwise refer to the old
  // controller and to the lists just emptied. Without a controller the Animator stays like this
  // and ready returns false.
  setState(nullptr);
  if (!controller_) return;
  for (const AnimatorParameter& p : controller_->parameters) {
    // All three defaults are copied whatever the type, so a slot has the same position as its
    // parameter; the type decides which member is used.
    values_.push_back({p.defaultBool, p.defaultFloat, p.defaultInt});
  }
  // Must come before setState(start), which takes the start state's lists from leaving_.
  indexTransitions();
  for (const AnimatorState& s : controller_->states) {
    std::vector<BoundOpCall>& calls = boundEvents_.emplace_back();
    for (const AnimationEvent& e : s.events) calls.push_back(bindOpCall(e.call));
  }
  const AnimatorState* start =
      controller_->defaultState.empty()
          ? (controller_->states.empty() ? nullptr : &controller_->states[0])
          : controller_->state(controller_->defaultState);
  if (!start) return;
  setState(start);
  time_ = 0.0;
  eventsDoneUpTo_ = -1.0;
  // The start state is set here but its clip is bound and its entry announced only in the next
  // onFrame, so listeners added between the restart and that frame still hear of it.
  startEnterPending_ = true;
}

bool Animator::ready() {
  resolve();
  return state_ != nullptr;
}

// Logs the message only if `key` was not used before on this Animator. Callers prefix keys for
// states, clips and events, so a state and a parameter of the same name each get their own
// warning.
void Animator::warnOnce(const std::string& message, std::string_view key) {
  if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
  warned_.emplace_back(key);
  scene().log().warning("Animator on \"" + object().name() + "\": " + message);
}

// Finds the value slot by name and kind, or returns null after a warning. The pointer goes into
// values_, so it is good only until the next restart.
Animator::Value* Animator::param(std::string_view name, AnimatorParameterType type) {
  resolve();
  if (!controller_) return nullptr;  // already reported once
  for (std::size_t i = 0; i < controller_->parameters.size(); ++i) {
    const AnimatorParameter& p = controller_->parameters[i];
    if (p.name != name) continue;
    // Bools and triggers read and write alike, as both are a flag.
    bool flag = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
    bool pFlag = p.type == AnimatorParameterType::Bool || p.type == AnimatorParameterType::Trigger;
    if (p.type == type || (flag && pFlag)) return &values_[i];
    // The name was found with another type; leaving the loop leads to the same warning as an
    // unknown name.
    break;
  }
  auto kind = EnumNames<AnimatorParameterType>::info().byValue(static_cast<int>(type))->first;
  warnOnce("no " + std::string(kind) + " parameter \"" + std::string(name) + "\"", name);
  return nullptr;
}

// Through a kept id: looked up by name only when the id comes from another run or Animator (or
// was looked up as another kind), else straight to its slot.
Animator::Value* Animator::param(AnimatorParameterId& id, AnimatorParameterType type) {
  resolve();
  if (id.binding_ != binding_ || id.type_ != type) {
    Value* v = param(id.name_, type);
    id.binding_ = binding_;
    id.type_ = type;
    // The slot's position is its distance from the start of values_: a pointer to the third value
    // gives 2. A failed lookup is kept as -1, so later uses in this run return null without
    // searching or warning again.
    id.index_ = v ? static_cast<int>(v - values_.data()) : -1;
    return v;
  }
  return id.index_ < 0 ? nullptr : &values_[static_cast<std::size_t>(id.index_)];
}

// A parameter set to a new value asks for every transition to be checked again.
void Animator::setValue(Value* v, bool value) {
  // A null slot means the parameter was not found, and the call does nothing. Writing the value
  // already held asks for no new check, because the outcome of a condition cannot have changed.
  if (!v || v->b == value) return;
  v->b = value;
  parameterChanged();
}
void Animator::setValue(Value* v, float value) {
  if (!v || v->f == value) return;
  v->f = value;
  parameterChanged();
}
void Animator::setValue(Value* v, int value) {
  if (!v || v->i == value) return;
  v->i = value;
  parameterChanged();
}

void Animator::setBool(std::string_view name, bool value) {
  setValue(param(name, AnimatorParameterType::Bool), value);
}
void Animator::setBool(AnimatorParameterId& id, bool value) {
  setValue(param(id, AnimatorParameterType::Bool), value);
}
bool Animator::getBool(std::string_view name) {
  Value* v = param(name, AnimatorParameterType::Bool);
  return v && v->b;
}
bool Animator::getBool(AnimatorParameterId& id) {
  Value* v = param(id, AnimatorParameterType::Bool);
  return v && v->b;
}
void Animator::setFloat(std::string_view name, float value) {
  setValue(param(name, AnimatorParameterType::Float), value);
}
void Animator::setFloat(AnimatorParameterId& id, float value) {
  setValue(param(id, AnimatorParameterType::Float), value);
}
float Animator::getFloat(std::string_view name) {
  Value* v = param(name, AnimatorParameterType::Float);
  return v ? v->f : 0.0f;
}
float Animator::getFloat(AnimatorParameterId& id) {
  Value* v = param(id, AnimatorParameterType::Float);
  return v ? v->f : 0.0f;
}
void Animator::setInteger(std::string_view name, int value) {
  setValue(param(name, AnimatorParameterType::Int), value);
}
void Animator::setInteger(AnimatorParameterId& id, int value) {
  setValue(param(id, AnimatorParameterType::Int), value);
}
int Animator::getInteger(std::string_view name) {
  Value* v = param(name, AnimatorParameterType::Int);
  return v ? v->i : 0;
}
void Animator::setTrigger(std::string_view name) {
  setValue(param(name, AnimatorParameterType::Trigger), true);
}
void Animator::setTrigger(AnimatorParameterId& id) {
  setValue(param(id, AnimatorParameterType::Trigger), true);
}
void Animator::resetTrigger(std::string_view name) {
  setValue(param(name, AnimatorParameterType::Trigger), false);
}

void Animator::play(std::string_view stateName) {
  resolve();
  if (!controller_) return;
  const AnimatorState* s = controller_->state(stateName);
  if (!s) {
    warnOnce("no state \"" + std::string(stateName) + "\"", "state:" + std::string(stateName));
    return;
  }
  // Also done when this state is already the current one, which then starts over from time 0 and
  // is announced again.
  enter(*s);
}

const std::string& Animator::currentState() {
  // Gives the returned reference something to refer to when there is no state.
  static const std::string kNone;
  return ready() ? state_->name : kNone;
}

float Animator::normalizedTime() {
  if (!ready()) return 0.0f;
  double n = time_ / state_->length;
  // time_ runs on past the end of a non-looping state, so the cap is applied here: 3 seconds into
  // a 2 second state gives 1.5 when looping and 1 when not.
  return static_cast<float>(state_->loop ? n : std::min(n, 1.0));
}

int Animator::onStateEnter(StateListener listener) {
  listeners_.emplace_back(nextListener_, std::move(listener));
  return nextListener_++;
}

void Animator::removeStateListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

// Makes `state` current and refreshes the copy in current_. It must point into the states of
// controller_, as its position there selects the entry of leaving_, and the spans taken from that
// entry hold only while leaving_ is left alone.
void Animator::setState(const AnimatorState* state) {
  state_ = state;
  current_ = {};
  if (!state) return;
  const Leaving& leaving = leaving_[static_cast<std::size_t>(state - controller_->states.data())];
  current_ = {state->length,          state->speed, state->loop,
              !state->events.empty(), leaving.all,  leaving.timed};
}

void Animator::enter(const AnimatorState& state) {
  setState(&state);
  conditionsChanged_ = true;
  time_ = 0.0;
  eventsDoneUpTo_ = -1.0;
  // If play is called before the first frame, the start state is dropped without being announced
  // and only the new state is.
  startEnterPending_ = false;
  bindClip();
  // The clip is written before anyone is notified, so behaviours and listeners see the object in
  // the new state's first pose.
  applyClip();
  notifyEnter();
}

// Finds the objects the state's curves write to, remembers the values of properties no clip has
// written before, and puts back those that this clip leaves alone.
void Animator::bindClip() {
  bound_.clear();
  if (!state_) return;
  for (const AnimationCurve& curve : state_->curves) {
    CurveTarget target;
    std::string why;
    if (!bindCurve(object(), curve, target, why)) {
      warnOnce("state \"" + state_->name + "\": " + why + "; that curve is left out",
               "bind:" + state_->name + ":" + curve.path + ":" +
                   std::string(curvePropertyName(curve.property)));
      continue;
    }
    // Only the first clip to touch a property of an object records its value. A later clip, or a
    // second curve on the same property, would read a value that may already be animated.
    const bool known = std::any_of(originals_.begin(), originals_.end(), [&](const Original& o) {
      return o.property == curve.property && o.target.object.get() == target.object.get();
    });
    if (!known)
      originals_.push_back({target, curve.property, readAnimated(target, curve.property)});
    bound_.push_back({&curve, std::move(target), {}});
  }
  // Marks neighbouring curves on the same object that can be written together. Skipping the
  // partner keeps a curve out of two pairs, and the bound i + 1 < size keeps an empty list from
  // underflowing.
  for (std::size_t i = 0; i + 1 < bound_.size(); ++i) {
    BoundCurve& b = bound_[i];
    const BoundCurve& next = bound_[i + 1];
    if (isPlanarPair(b.curve->property, next.curve->property) &&
        b.target.object.get() == next.target.object.get()) {
      b.pairsWithNext = true;
      ++i;
    }
  }
  // Runs after the curves are bound, since only then is it known what the new clip covers. If an
  // earlier clip moved x from 3 to 8 and this one has no x curve, x goes back to 3.
  for (const Original& o : originals_) {
    const bool animated = std::any_of(bound_.begin(), bound_.end(), [&](const BoundCurve& b) {
      return b.curve->property == o.property && b.target.object.get() == o.target.object.get();
    });
    if (!animated) writeAnimated(o.target, o.property, o.value);
  }
}

void Animator::applyClip() {
  if (!state_ || bound_.empty()) return;
  const double length = current_.length;
  const double t = current_.loop ? timeInPass(length) : std::min(time_, length);
  const float at = static_cast<float>(t);
  for (std::size_t i = 0; i < bound_.size(); ++i) {
    BoundCurve& b = bound_[i];
    if (!b.pairsWithNext) {
      applyCurve(b.target, *b.curve, at, b.cursor);
      continue;
    }
    // The partner is consumed by the extra increment; it always exists, because bindClip sets the
    // flag only on a curve that has one after it.
    BoundCurve& y = bound_[++i];
    applyCurvePair(b.target, *b.curve, *y.curve, at, b.cursor, y.cursor);
  }
}

// The time into the current pass of a looping state: exactly fmod(time_, length), found from the
// passes counted so far while that count still holds. A fused multiply-add rounds once, so when
// the count is the true number of whole passes the remainder, which is exactly representable, is
// exact; with a wrong count it falls outside [0, length) and fmod answers (once per pass).
double Animator::timeInPass(double length) {
  const double t = std::fma(-passes_, length, time_);
  if (t >= 0.0 && t < length) return t;
  const double exact = std::fmod(time_, length);
  // With length 2 and time_ 5, a count of 0 gives 5, which is out of range, so fmod answers 1 and
  // the count becomes 2. At time_ 5.5 the quick path then gives 5.5 - 4 = 1.5. Entering another
  // state does not reset the count, as a stale one only costs another fmod.
  passes_ = std::floor(time_ / length);
  return exact;
}

void Animator::notifyEnter() {
  const AnimatorState* entered = state_;
  for (const AttachedStateBehaviour& b : entered->behaviours) {
    b.behaviour->onStateEnter(*this);
    // A behaviour that moved the Animator to another state already had that entry announced, so
    // the rest of this one is abandoned.
    if (!isAlive() || state_ != entered) return;
  }
  if (listeners_.empty()) return;
  // Copied, as a listener may change the controller that owns the name while others are still to
  // be called.
  const std::string name = state_->name;
  // A listener may add or remove listeners; call the ones registered now.
  auto listeners = listeners_;
  for (auto& [id, listener] : listeners) listener(name);
}

void Animator::onFrame() {
  if (!ready()) return;
  if (startEnterPending_) {
    startEnterPending_ = false;
    bindClip();
    notifyEnter();
    if (!isAlive() || !state_) return;
  }
  advance(scene().time().deltaTime);
  if (!isAlive() || !state_) return;
  applyClip();
  // Tested after the clip is written, so when a transition fires the target's clip is applied over
  // this frame's pose in the same frame.
  if (const int fired = firingTransition(); fired >= 0) {
    const std::size_t i = static_cast<std::size_t>(fired);
    // Done before entering the target, so a trigger set again by a callback during the entry is
    // kept for a later transition.
    consumeTriggers(i);
    if (const AnimatorState* target = indexed_[i].to) enter(*target);
  }
}

void Animator::advance(float dt) {
  time_ += static_cast<double>(dt) * speed * current_.speed;
  // Playing backward stops at the start of the state, in a looping state too, so the time is never
  // negative.
  if (time_ < 0.0) time_ = 0.0;
  double now = time_ / current_.length;
  if (!current_.loop) now = std::min(now, 1.0);
  double from = eventsDoneUpTo_;
  // Stored before the events fire: an event that enters a state sets this mark to -1, and storing
  // `now` afterwards would skip that state's first events. When time runs backward the mark moves
  // back with it and nothing fires, so those events fire again on the way forward.
  eventsDoneUpTo_ = now;
  if (now > from && current_.hasEvents) fireEvents(from, now);  // most states have none
}

// Fires, in time order, the events of the current state whose occurrence lies in (from, to]; in
// a looping state an event at time t occurs at t, 1 + t, 2 + t...
void Animator::fireEvents(double from, double to) {
  const AnimatorState* s = state_;
  const std::size_t stateIndex = static_cast<std::size_t>(s - controller_->states.data());
  struct Due {
    double at;
    const AnimationEvent* event;
    std::size_t index;  // in the state's events
  };
  std::vector<Due> due;
  for (std::size_t i = 0; i < s->events.size(); ++i) {
    const AnimationEvent& e = s->events[i];
    // The first pass whose occurrence lies strictly after `from`. For an event at 0.5 and the
    // range (0.5, 2.6], floor(0) + 1 gives k = 1, so it fires at 1.5 and 2.5 but not again at 0.5.
    // The starting mark of -1 lets an event at time 0 fire in the first pass.
    double k = std::max(0.0, std::floor(from - e.time) + 1.0);
    for (; k + e.time <= to; k += 1.0) {
      due.push_back({k + e.time, &e, i});
      if (!s->loop) break;
    }
  }
  // The list was built event by event, so passes are out of order: events at 0.2 and 0.8 over
  // (0.1, 1.3] are collected as 0.2, 1.2, 0.8. A stable sort keeps events at the same moment in
  // the order the state lists them.
  std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.at < b.at; });
  for (const Due& d : due) {
    if (!isAlive() || state_ != s) return;  // an event changed the state or ended the object
    std::string error;
    // Looked up afresh: an event may have restarted this controller (its calls bound anew).
    if (!invokeOpCall(boundEvents_[stateIndex][d.index], object(), error))
      warnOnce("animation event " + formatOpCall(d.event->call) + " in state \"" + s->name +
                   "\" failed: " + error,
               "event:" + s->name + ":" + formatOpCall(d.event->call));
  }
}

bool Animator::holds(const AnimatorCondition& c, int parameter) const {
  // A condition whose parameter was not found never holds, which keeps its transition from firing.
  if (parameter < 0) return false;
  const std::size_t index = static_cast<std::size_t>(parameter);
  const AnimatorParameter* p = &controller_->parameters[index];
  const Value& v = values_[index];
  const bool isInt = p->type == AnimatorParameterType::Int;
  // Rounds halves away from zero, and only for the two equality modes. With a threshold of 2.5, an
  // int of 3 satisfies both Greater, which compares with 2.5 itself, and Equals, which compares
  // with 3.
  const int intThreshold = static_cast<int>(std::lround(c.threshold));
  switch (c.mode) {
    case AnimatorConditionMode::If:
      return v.b;
    case AnimatorConditionMode::IfNot:
      return !v.b;
    case AnimatorConditionMode::Greater:
      return isInt ? v.i > c.threshold : v.f > c.threshold;
    case AnimatorConditionMode::Less:
      return isInt ? v.i < c.threshold : v.f < c.threshold;
    case AnimatorConditionMode::Equals:
      return isInt && v.i == intThreshold;
    case AnimatorConditionMode::NotEquals:
      return isInt && v.i != intThreshold;
  }
  return false;
}

// Resolves the names in the transitions to pointers and indices, then builds each state's list of
// transitions to check. The pointers go into the controller's own states, which controller_ keeps
// alive.
void Animator::indexTransitions() {
  const auto& params = controller_->parameters;
  const auto& states = controller_->states;
  for (const AnimatorTransition& t : controller_->transitions) {
    IndexedTransition it;
    if (!t.fromAnyState) it.from = controller_->state(t.from);
    it.to = controller_->state(t.to);
    for (const AnimatorCondition& c : t.conditions) {
      int index = -1;
      for (std::size_t i = 0; i < params.size(); ++i) {
        if (params[i].name == c.parameter) {
          index = static_cast<int>(i);
          break;
        }
      }
      it.parameters.push_back(index);
    }
    indexed_.push_back(std::move(it));
  }
  leaving_.resize(states.size());
  for (std::size_t s = 0; s < states.size(); ++s) {
    auto add = [&](std::size_t i) {
      leaving_[s].all.push_back(static_cast<int>(i));
      if (controller_->transitions[i].hasExitTime) leaving_[s].timed.push_back(static_cast<int>(i));
    };
    // Two passes put the transitions from any state first. Given 0: A to B, 1: any to B and 2: any
    // to A, none allowed to re-enter, state A gets {1, 0} and state B gets {2}.
    for (std::size_t i = 0; i < indexed_.size(); ++i) {
      const AnimatorTransition& t = controller_->transitions[i];
      if (t.fromAnyState && (t.canTransitionToSelf || indexed_[i].to != &states[s])) add(i);
    }
    for (std::size_t i = 0; i < indexed_.size(); ++i) {
      const AnimatorTransition& t = controller_->transitions[i];
      // canTransitionToSelf is not asked here, so a state's own transition back to itself is
      // always listed.
      if (!t.fromAnyState && indexed_[i].from == &states[s]) add(i);
    }
  }
}

// The index of the first transition out of the current state that fires, or -1.
int Animator::firingTransition() {
  for (int i : conditionsChanged_ ? current_.leaving : current_.timed) {
    if (fires(static_cast<std::size_t>(i))) {
      conditionsChanged_ = true;  // whatever it leads to, check everything again next time
      return i;
    }
  }
  conditionsChanged_ = false;
  return -1;
}

bool Animator::fires(std::size_t transition) const {
  const AnimatorTransition& t = controller_->transitions[transition];
  // Uses the uncapped time, so an exit time of 1.5 can be reached in a non-looping state too: with
  // a length of 2 it passes from 3 seconds on.
  if (t.hasExitTime && time_ / current_.length < t.exitTime) return false;
  const std::vector<int>& parameters = indexed_[transition].parameters;
  for (std::size_t k = 0; k < t.conditions.size(); ++k) {
    if (!holds(t.conditions[k], parameters[k])) return false;
  }
  return true;
}

// Clears the triggers named by the transition that fired; bools keep their value. The slots are
// written directly, without parameterChanged, as firingTransition has already asked for a full
// check.
void Animator::consumeTriggers(std::size_t transition) {
  const std::vector<int>& parameters = indexed_[transition].parameters;
  for (int p : parameters) {
    if (p < 0) continue;
    const std::size_t index = static_cast<std::size_t>(p);
    if (controller_->parameters[index].type == AnimatorParameterType::Trigger)
      values_[index].b = false;
  }
}

LIANA_COMPONENT(Animator)

std::vector<std::string> animatorBindingErrors(Scene& scene, const std::string& where) {
  std::vector<std::string> errors;
  scene.forEachComponent([&](Component& c) {
    auto* animator = dynamic_cast<Animator*>(&c);
    if (!animator) return;
    // Resolves the controller if that was not done yet, which may restart the Animator and log an
    // unknown name. An Animator left without a controller adds no error to the list.
    const AnimatorController* controller = animator->runtimeController();
    if (!controller) return;
    for (std::size_t i = 0; i < controller->states.size(); ++i) {
      const AnimatorState& state = controller->states[i];
      for (std::size_t k = 0; k < state.curves.size(); ++k) {
        CurveTarget target;
        std::string why;
        // Only the binding is tried and nothing is written to the objects. A controller used by
        // several Animators is tested against each one's object, since the same path may exist
        // under one and not under another.
        if (bindCurve(animator->object(), state.curves[k], target, why)) continue;
        errors.push_back(dataErrorText(
            controller->file.empty() ? controller->name : controller->file,
            "/states/" + std::to_string(i) + "/curves/" + std::to_string(k) + "/path",
            why + " (the Animator on \"" + animator->object().name() + "\" in " + where + ")"));
      }
    }
  });
  return errors;
}

}  // namespace engine
