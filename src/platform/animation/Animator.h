#pragma once

// Animation state machines. An AnimatorController is plain data (parameters, states with their
// clips and events, transitions, a default state), loaded from scene data into the
// AnimatorLibrary; an Animator component runs one controller for its object: parameters are set
// by gameplay code, transitions are checked once a frame, states are entered at once (no
// blending), and entering a state tells the listeners registered with onStateEnter. The current
// state's clip (its curves, platform/animation/AnimationClip.h) is written to the object and its
// descendants every frame; a property that the state entered no longer animates gets back the
// value it had before any clip touched it.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/StateBehaviour.h"
#include "platform/core/Component.h"
#include "platform/data/OpCall.h"
#include "platform/data/Reflect.h"

namespace engine {

enum class AnimatorParameterType { Bool, Float, Int, Trigger };

/// One named parameter with its value at start. A trigger is a bool that a transition consumes.
struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  bool defaultBool = false;  // Bool and Trigger
  float defaultFloat = 0.0f;
  int defaultInt = 0;
};

/// How a condition tests its parameter: If holds for a true bool or a set trigger, IfNot for a
/// false bool; Greater and Less compare a float or int with the threshold; Equals and NotEquals
/// an int with the threshold rounded to the nearest integer.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEquals };

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.0f;
};

/// An operation called on a component of the animated object when the state's normalized time
/// passes `time` (0..1; in a looping state, once per loop).
struct AnimationEvent {
  float time = 0.0f;
  OpCall call;
};

struct AnimatorState {
  std::string name;
  /// Seconds of one pass through the state at speed 1 (the clip's length).
  float length = 1.0f;
  bool loop = true;
  /// Playback speed of the state (multiplies the Animator's own speed).
  float speed = 1.0f;
  std::vector<AnimationEvent> events;
  /// The state's clip: curves keyed in seconds from 0 to `length`.
  std::vector<AnimationCurve> curves;
  /// Behaviours called, in order, every time the state is entered (platform/animation/
  /// StateBehaviour.h).
  std::vector<AttachedStateBehaviour> behaviours;
};

/// A transition from one state (or from any state) to another. It fires when every condition
/// holds and, with an exit time, once the state's normalized time has reached `exitTime`
/// (counted over loops: 1.5 is half-way through the second pass). With neither conditions nor
/// an exit time it fires on the first frame spent in the state.
struct AnimatorTransition {
  std::string from;  // ignored when fromAnyState
  bool fromAnyState = false;
  /// For transitions from any state: whether it may fire while `to` is already the current state.
  bool canTransitionToSelf = false;
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;
};

struct AnimatorController {
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  /// Checked in order, transitions from any state before those of the current state; the first
  /// that fires wins, at most one a frame.
  std::vector<AnimatorTransition> transitions;
  /// The state entered at start; empty: the first state.
  std::string defaultState;
  /// The file the controller was read from (for messages); empty for one built in code.
  std::string file;

  const AnimatorState* state(std::string_view stateName) const;
  const AnimatorParameter* parameter(std::string_view parameterName) const;
  /// What is wrong with the controller (a transition or the default naming no state, a condition
  /// naming no parameter or testing it in a way its type cannot be tested, an event outside
  /// 0..1, a state length not above 0, two states or parameters of one name, a curve whose keys
  /// are missing, out of order, outside the state or not finite), or empty.
  std::string validate() const;
  /// The same, with the place of the fault in the controller file's terms ("/states/2/length",
  /// "/transitions/0/conditions/1/parameter") in `path`.
  std::string validate(std::string& path) const;
};

/// The controllers by name, shared by every Scene of the process like the type registry: they
/// are read-only data once loaded, so two scenes side by side may share them. The scene loader
/// adds the controllers it reads; adding a name again replaces the entry (Animators that already
/// run keep the controller they started with).
class AnimatorLibrary {
 public:
  static AnimatorLibrary& global();
  void add(AnimatorController controller);
  std::shared_ptr<const AnimatorController> find(std::string_view name) const;
  void remove(std::string_view name);
  void clear() { controllers_.clear(); }

 private:
  std::vector<std::shared_ptr<const AnimatorController>> controllers_;
};

/// A parameter named once and kept by code that sets it every frame, so that the name is looked
/// up only the first time: it remembers where it was found in the controller of the Animator it
/// was last used with. Used with another Animator, or after that Animator's controller changed
/// (swapped in code, or named anew), it is looked up by name again, so it never points into a
/// controller it did not come from.
class AnimatorParameterId {
 public:
  explicit AnimatorParameterId(std::string_view name) : name_(name) {}
  const std::string& name() const { return name_; }

 private:
  friend class Animator;
  std::string name_;
  std::uint64_t binding_ = 0;  // the Animator run it was found in (0: not looked up yet)
  AnimatorParameterType type_ = AnimatorParameterType::Bool;  // the kind it was looked up as
  int index_ = -1;                                            // -1: no such parameter
};

/// Runs one AnimatorController for its object.
class Animator : public Component {
 public:
  /// The controller, looked up by name in AnimatorLibrary::global() when first needed (and again
  /// after the name changes).
  AnimatorControllerAsset controller;
  /// Playback speed of every state (negative plays backward), within kMaxSpeed.
  float speed = 1.0f;
  static constexpr double kMaxSpeed = 1e3;

  static void describe(TypeBuilder<Animator>& t);

  /// Runs `c` instead of a library entry (code-built controllers); restarts at its default state.
  void setController(std::shared_ptr<const AnimatorController> c);
  /// The controller in use, or null when none is named or the name is unknown.
  const AnimatorController* runtimeController();

  // Parameters. An unknown name (or one of another type) is ignored with one warning per name.
  void setBool(std::string_view name, bool value);
  bool getBool(std::string_view name);
  void setFloat(std::string_view name, float value);
  float getFloat(std::string_view name);
  void setInteger(std::string_view name, int value);
  int getInteger(std::string_view name);
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  // The same through a kept id (same warnings, given once when the id is looked up).
  void setBool(AnimatorParameterId& id, bool value);
  bool getBool(AnimatorParameterId& id);
  void setFloat(AnimatorParameterId& id, float value);
  float getFloat(AnimatorParameterId& id);
  void setInteger(AnimatorParameterId& id, int value);
  void setTrigger(AnimatorParameterId& id);

  /// Enters the state at once, from its start; an unknown state is ignored with one warning.
  void play(std::string_view stateName);
  /// The current state's name (empty without a controller).
  const std::string& currentState();
  /// Passes through the current state so far: 0 at entry, 1 at the end of the first pass; a
  /// looping state counts on past 1, a non-looping one stays at 1.
  float normalizedTime();

  using StateListener = std::function<void(const std::string& stateName)>;
  /// Calls `listener` every time a state is entered, the start state included (on the
  /// Animator's first frame). Returns an id for removeStateListener.
  int onStateEnter(StateListener listener);
  void removeStateListener(int id);

  // Operations for buttons and animation events.
  void Play(std::string stateName) { play(stateName); }
  void SetTrigger(std::string name) { setTrigger(name); }

  void onCreate() override;
  void onFrame() override;

 private:
  struct Value {
    bool b = false;
    float f = 0.0f;
    int i = 0;
  };

  bool ready();
  void resolve();
  /// The lookup of the named controller, when resolve() finds the name changed (or unresolved).
  [[gnu::noinline]] void resolveAgain();
  void restart();
  Value* param(std::string_view name, AnimatorParameterType type);
  Value* param(AnimatorParameterId& id, AnimatorParameterType type);
  void setValue(Value* v, bool value);
  void setValue(Value* v, float value);
  void setValue(Value* v, int value);
  void warnOnce(const std::string& message, std::string_view key);
  void enter(const AnimatorState& state);
  void advance(float dt);
  void fireEvents(double from, double to);
  void notifyEnter();
  int firingTransition();
  bool fires(std::size_t transition) const;
  void parameterChanged() { conditionsChanged_ = true; }
  bool holds(const AnimatorCondition& c, int parameter) const;
  void consumeTriggers(std::size_t transition);
  void indexTransitions();
  void bindClip();
  void applyClip();
  double timeInPass(double length);

  std::shared_ptr<const AnimatorController> controller_;
  bool resolved_ = false;
  bool codeController_ = false;
  std::string resolvedName_;
  std::vector<Value> values_;  // parallel to controller_->parameters
  // This run of a controller, unique across every Animator of the process: taken anew each time
  // the parameters are laid out again (restart), so that an AnimatorParameterId found in another
  // run, or on another Animator, is seen to be stale.
  std::uint64_t binding_ = 0;
  // The controller's transitions with their names looked up once (the state they leave, null
  // for any state; each condition's parameter index, -1 for none), so that the per-frame test
  // compares no strings.
  struct IndexedTransition {
    const AnimatorState* from = nullptr;
    const AnimatorState* to = nullptr;
    std::vector<int> parameters;
  };
  std::vector<IndexedTransition> indexed_;  // parallel to controller_->transitions
  // Per state (parallel to controller_->states), the transitions that may leave it in the order
  // they are checked: those from any state (less the ones into this very state that may not
  // re-enter it), then the state's own. `timed` holds the ones among them with an exit time.
  struct Leaving {
    std::vector<int> all;
    std::vector<int> timed;
  };
  std::vector<Leaving> leaving_;
  // Per state, its events' calls resolved once for this controller (their component type and
  // operation found by name here, not at every call).
  std::vector<std::vector<BoundOpCall>> boundEvents_;
  // Whether a parameter or the state changed since the transitions were last checked. While
  // neither did, every condition has the same outcome as then, when none fired: only the
  // transitions with an exit time, which also depend on the state's time, can fire.
  bool conditionsChanged_ = true;
  const AnimatorState* state_ = nullptr;
  // What a frame reads of the current state, copied as the state is entered, so that a frame
  // reads the Animator's own memory rather than the shared controller's (a cache miss for every
  // Animator every frame, in the profile). Changes with state_ only (setState).
  struct Current {
    float length = 1.0f;
    float speed = 1.0f;
    bool loop = true;
    bool hasEvents = false;
    std::span<const int> leaving;  // leaving_ of the state
    std::span<const int> timed;
  };
  Current current_;
  void setState(const AnimatorState* state);
  double time_ = 0.0;             // seconds in the current state, scaled by the speeds
  double eventsDoneUpTo_ = -1.0;  // normalized time up to which events have fired
  double passes_ = 0.0;  // whole passes of a looping state in time_, as last counted (a guess)
  bool startEnterPending_ = false;
  std::vector<std::string> warned_;
  // The current state's curves with the objects they write to.
  struct BoundCurve {
    const AnimationCurve* curve = nullptr;
    CurveTarget target;
    CurveCursor cursor;
    // With the next curve: x then y of this object's position or scale, written at once.
    bool pairsWithNext = false;
  };
  std::vector<BoundCurve> bound_;
  // Every property a clip has written, with its value from before.
  struct Original {
    CurveTarget target;
    CurveProperty property = CurveProperty::PositionX;
    AnimatedValue value;
  };
  std::vector<Original> originals_;
  std::vector<std::pair<int, StateListener>> listeners_;
  int nextListener_ = 0;
};

/// What --validate finds wrong with the Animators of a loaded scene: a curve of a controller
/// naming an object that is not under the Animator's object, or one with nothing to animate
/// (a colour without a renderer). One "file: path: message" line each, `where` naming the scene.
std::vector<std::string> animatorBindingErrors(Scene& scene, const std::string& where);

}  // namespace engine

LIANA_ENUM_NAMES(engine::AnimatorParameterType, {"Bool", 0}, {"Float", 1}, {"Int", 2},
                 {"Trigger", 3})
LIANA_ENUM_NAMES(engine::AnimatorConditionMode, {"If", 0}, {"IfNot", 1}, {"Greater", 2},
                 {"Less", 3}, {"Equals", 4}, {"NotEquals", 5})
