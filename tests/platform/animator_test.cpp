#include "platform/animation/Animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

using namespace engine;

// Counts the calls that animation events make on it.
class EventProbe : public Component {
 public:
  std::vector<int> hits;
  void Hit(int n) { hits.push_back(n); }
  static void describe(TypeBuilder<EventProbe>& t) { t.op("Hit", &EventProbe::Hit); }
};
LIANA_COMPONENT(EventProbe)

namespace {

using P = AnimatorParameterType;
using M = AnimatorConditionMode;

AnimatorState state(std::string name, float length, bool loop) {
  AnimatorState s;
  s.name = std::move(name);
  s.length = length;
  s.loop = loop;
  return s;
}

AnimatorTransition transition(std::string from, std::string to,
                              std::vector<AnimatorCondition> conditions) {
  AnimatorTransition t;
  t.fromAnyState = from.empty();
  t.from = std::move(from);
  t.to = std::move(to);
  t.conditions = std::move(conditions);
  return t;
}

AnimatorParameter parameter(std::string name, P type) {
  AnimatorParameter p;
  p.name = std::move(name);
  p.type = type;
  return p;
}

// A character-like controller: Idle and Run by "speed", any state -> Jump on the trigger
// "jump", Jump (0.5 s, once) -> Land at its end, Land -> Idle once "ground" is set.
AnimatorController characterController() {
  AnimatorController c;
  c.name = "Character";
  c.parameters = {parameter("speed", P::Float), parameter("ground", P::Bool),
                  parameter("jump", P::Trigger)};
  AnimatorState idle = state("Idle", 1.0f, true);
  idle.events = {{0.5f, OpCall{"EventProbe", "Hit", 1}}};
  c.states = {idle, state("Run", 0.6f, true), state("Jump", 0.5f, false),
              state("Land", 0.2f, false)};
  c.defaultState = "Idle";
  AnimatorTransition land = transition("Jump", "Land", {});
  land.hasExitTime = true;
  land.exitTime = 1.0f;
  c.transitions = {transition("", "Jump", {{"jump", M::If}}),
                   transition("Idle", "Run", {{"speed", M::Greater, 0.1f}}),
                   transition("Run", "Idle", {{"speed", M::Less, 0.1f}}), land,
                   transition("Land", "Idle", {{"ground", M::If}})};
  return c;
}

class AnimatorRun : public ::testing::Test {
 protected:
  void SetUp() override {
    AnimatorController c = characterController();
    ASSERT_EQ(c.validate(), "");
    AnimatorLibrary::global().add(std::move(c));
    SceneObject& o = scene_.createObject("Hero");
    probe_ = &o.addComponent<EventProbe>();
    scene_.build([&] {
      anim_ = &o.addComponent<Animator>();
      anim_->controller = {"Character"};
    });
    anim_->onStateEnter([this](const std::string& s) { entered_.push_back(s); });
    anim_->onStateEnter([this](const std::string& s) { entered2_.push_back(s); });
  }
  void TearDown() override { AnimatorLibrary::global().remove("Character"); }

  int warnings() {
    int n = 0;
    for (const auto& l : scene_.log().lines()) n += l.level == Log::Level::Warning;
    return n;
  }

  Scene scene_;
  Animator* anim_ = nullptr;
  EventProbe* probe_ = nullptr;
  std::vector<std::string> entered_, entered2_;
};

TEST_F(AnimatorRun, ATriggerFiresItsTransitionOnceAndIsConsumed) {
  scene_.advance(1);
  EXPECT_EQ(anim_->currentState(), "Idle");
  anim_->setTrigger("jump");
  EXPECT_TRUE(anim_->getBool("jump"));
  scene_.advance(1);
  EXPECT_EQ(anim_->currentState(), "Jump");
  EXPECT_FALSE(anim_->getBool("jump"));
  // At the end of its 0.5 s the jump leaves by exit time; the consumed trigger does not bring it
  // back.
  scene_.advance(29);
  EXPECT_EQ(anim_->currentState(), "Jump");
  scene_.advance(2);
  EXPECT_EQ(anim_->currentState(), "Land");
  scene_.advance(30);
  EXPECT_EQ(anim_->currentState(), "Land");  // waits for "ground"
  anim_->setBool("ground", true);
  scene_.advance(1);
  EXPECT_EQ(anim_->currentState(), "Idle");
}

TEST_F(AnimatorRun, AnAnyStateTransitionDoesNotReenterItsOwnTarget) {
  scene_.advance(1);
  anim_->setTrigger("jump");
  scene_.advance(1);
  ASSERT_EQ(anim_->currentState(), "Jump");
  const std::size_t entries = entered_.size();
  anim_->setTrigger("jump");  // already jumping: the transition to itself is not allowed
  scene_.advance(5);
  EXPECT_EQ(anim_->currentState(), "Jump");
  EXPECT_EQ(entered_.size(), entries);
  EXPECT_TRUE(anim_->getBool("jump"));  // not consumed
}

TEST_F(AnimatorRun, EveryListenerHearsEachStateEntered) {
  scene_.advance(1);
  anim_->setFloat("speed", 80.0f);
  scene_.advance(1);
  anim_->play("Land");
  EXPECT_EQ(anim_->currentState(), "Land");  // at once, not at the next frame
  EXPECT_FLOAT_EQ(anim_->normalizedTime(), 0.0f);
  anim_->setFloat("speed", 0.0f);
  anim_->setBool("ground", true);
  scene_.advance(1);
  const std::vector<std::string> expected{"Idle", "Run", "Land", "Idle"};
  EXPECT_EQ(entered_, expected);
  EXPECT_EQ(entered2_, expected);
}

TEST_F(AnimatorRun, EventsCallTheirOperationEachTimeTheirTimeIsPassed) {
  scene_.advance(20);
  EXPECT_TRUE(probe_->hits.empty());
  scene_.advance(20);  // 0.67 s into the 1 s loop
  EXPECT_EQ(probe_->hits, std::vector<int>{1});
  scene_.advance(60);  // once more, in the second pass
  EXPECT_EQ(probe_->hits, (std::vector<int>{1, 1}));
  EXPECT_GT(anim_->normalizedTime(), 1.5f);
}

TEST_F(AnimatorRun, UnknownNamesWarnOncePerNameAndChangeNothing) {
  scene_.advance(1);
  for (int i = 0; i < 3; ++i) {
    anim_->setBool("flying", true);
    anim_->setTrigger("flying");
    anim_->play("Swim");
  }
  anim_->setFloat("ground", 1.0f);  // a bool is not a float
  EXPECT_FALSE(anim_->getBool("flying"));
  EXPECT_EQ(anim_->currentState(), "Idle");
  EXPECT_EQ(warnings(), 3);
  scene_.advance(1);
  EXPECT_EQ(anim_->currentState(), "Idle");
}

// Transitions are checked in full only after a parameter or the state changed; these frames
// change them from every place they can change: code between frames, an animation event inside
// the frame, and nothing at all (an exit time).
TEST_F(AnimatorRun, TransitionsSeeEveryParameterChangeAfterQuietFrames) {
  scene_.advance(30);  // nothing changes: the checks go quiet
  anim_->setFloat("speed", 80.0f);
  scene_.advance(1);
  EXPECT_EQ(anim_->currentState(), "Run");
  scene_.advance(30);
  anim_->setFloat("speed", 0.05f);
  anim_->setFloat("speed", 80.0f);  // changed and changed back between two frames
  scene_.advance(1);
  EXPECT_EQ(anim_->currentState(), "Run");
  anim_->setFloat("speed", 0.0f);
  scene_.advance(1);
  EXPECT_EQ(anim_->currentState(), "Idle");
  anim_->setTrigger("jump");
  scene_.advance(31);  // Jump leaves by its exit time with no parameter touched
  EXPECT_EQ(anim_->currentState(), "Land");
  scene_.advance(30);
  anim_->setBool("ground", true);
  scene_.advance(1);
  EXPECT_EQ(anim_->currentState(), "Idle");
}

TEST(Animator, ATriggerSetByAnAnimationEventFiresInThatFrame) {
  auto ctrl = std::make_shared<AnimatorController>();
  ctrl->parameters = {parameter("go", P::Trigger)};
  AnimatorState a = state("A", 1.0f, true);
  a.events = {{0.5f, OpCall{"Animator", "SetTrigger", std::string("go")}}};
  ctrl->states = {a, state("B", 1.0f, true)};
  ctrl->transitions = {transition("A", "B", {{"go", M::If}})};
  ASSERT_EQ(ctrl->validate(), "");
  Scene scene;
  Animator& anim = scene.createObject().addComponent<Animator>();
  anim.setController(ctrl);
  scene.advance(20);  // the checks go quiet before the event
  // The frame whose event sets the trigger also takes the transition: between frames the
  // trigger is never seen set.
  for (int frame = 0; frame < 20 && anim.currentState() == "A"; ++frame) {
    scene.advance(1);
    EXPECT_FALSE(anim.getBool("go")) << "frame " << frame;
  }
  EXPECT_EQ(anim.currentState(), "B");
}

TEST(Animator, ConditionsTestTheirParameterAsDescribed) {
  struct Case {
    P type;
    M mode;
    float threshold;
    float value;  // set as the parameter's type
    bool fires;
  };
  const Case cases[] = {
      {P::Bool, M::If, 0, 1, true},
      {P::Bool, M::If, 0, 0, false},
      {P::Bool, M::IfNot, 0, 0, true},
      {P::Float, M::Greater, 60, 60, false},
      {P::Float, M::Greater, 60, 60.5f, true},
      {P::Float, M::Less, 0.1f, 0.05f, true},
      {P::Int, M::Equals, 2, 2, true},
      {P::Int, M::Equals, 2, 3, false},
      {P::Int, M::NotEquals, 2, 3, true},
      {P::Int, M::Greater, 2, 2, false},
      {P::Int, M::Less, 2, 1, true},
      {P::Trigger, M::If, 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << static_cast<int>(c.type) << "/" << static_cast<int>(c.mode) << " " << c.value);
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->parameters = {parameter("p", c.type)};
    ctrl->states = {state("A", 1.0f, true), state("B", 1.0f, true)};
    ctrl->transitions = {transition("A", "B", {{"p", c.mode, c.threshold}})};
    ASSERT_EQ(ctrl->validate(), "");
    Scene scene;
    Animator& a = scene.createObject().addComponent<Animator>();
    a.setController(ctrl);
    switch (c.type) {
      case P::Bool:
        a.setBool("p", c.value != 0);
        break;
      case P::Trigger:
        a.setTrigger("p");
        break;
      case P::Float:
        a.setFloat("p", c.value);
        break;
      case P::Int:
        a.setInteger("p", static_cast<int>(c.value));
        break;
    }
    scene.advance(1);
    EXPECT_EQ(a.currentState(), c.fires ? "B" : "A");
  }
}

TEST(Animator, AControllerNamedAfterTheComponentWasAddedIsUsed) {
  AnimatorLibrary::global().add(characterController());
  Scene scene;
  Animator& a = scene.createObject("Late").addComponent<Animator>();  // onCreate ran already
  a.controller = {"Missing"};
  a.setFloat("speed", 1.0f);
  a.setFloat("speed", 1.0f);
  EXPECT_EQ(scene.log().lines().size(), 1u);  // the unknown controller, once
  a.controller = {"Character"};
  a.setFloat("speed", 1.0f);
  scene.advance(2);
  EXPECT_EQ(a.currentState(), "Run");
  AnimatorLibrary::global().remove("Character");
}

TEST(Animator, AControllerSwappedMidRunPlaysByItsOwnStatesLengthsAndTransitions) {
  // The first controller would leave A only after 2 s; the second leaves its own start state,
  // half a second long at double speed, after a quarter of a second.
  auto slow = std::make_shared<AnimatorController>();
  slow->states = {state("A", 2.0f, true), state("B", 1.0f, true)};
  AnimatorTransition late = transition("A", "B", {});
  late.hasExitTime = true;
  slow->transitions = {late};
  auto fast = std::make_shared<AnimatorController>();
  AnimatorState quick = state("Quick", 0.5f, false);
  quick.speed = 2.0f;
  fast->states = {quick, state("Done", 1.0f, true)};
  AnimatorTransition out = transition("Quick", "Done", {});
  out.hasExitTime = true;
  fast->transitions = {out};
  ASSERT_EQ(slow->validate(), "");
  ASSERT_EQ(fast->validate(), "");
  Scene scene;
  Animator& anim = scene.createObject().addComponent<Animator>();
  anim.setController(slow);
  scene.advance(30);
  anim.setController(fast);
  scene.advance(14);
  EXPECT_EQ(anim.currentState(), "Quick");
  scene.advance(2);
  EXPECT_EQ(anim.currentState(), "Done");
}

TEST(Animator, ValidateNamesWhatIsWrong) {
  AnimatorController c = characterController();
  c.transitions.push_back(transition("Run", "Fly", {}));
  EXPECT_NE(c.validate().find("\"Fly\""), std::string::npos);
  c = characterController();
  c.transitions.push_back(transition("Run", "Idle", {{"ground", M::Greater, 1.0f}}));
  EXPECT_NE(c.validate().find("\"ground\""), std::string::npos);
  c = characterController();
  c.states[0].events.push_back({1.5f, {}});
  EXPECT_NE(c.validate().find("event time"), std::string::npos);
}

}  // namespace
