// Components leaving and rejoining the frame loop's lists (setWantsFrames): the others keep their
// order, a returning one takes its place again, and toggling is safe from inside a pass, from
// other hooks, while switched off and after destruction.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/render/ParticleEffect.h"
#include "support/TestScene.h"

using engine::Component;
using engine::Scene;

namespace {

// Notes its frame hooks ("A" for onFrame, "a" for onAfterFrame) and runs what a case gives it.
class Ticker : public Component {
 public:
  std::string* log = nullptr;
  char name = '?';
  std::function<void()> inFrame, inAfter, inStep;
  void onPhysicsStep() override {
    if (inStep) inStep();
  }
  void onFrame() override {
    *log += name;
    if (inFrame) std::exchange(inFrame, nullptr)();
  }
  void onAfterFrame() override {
    *log += static_cast<char>(name - 'A' + 'a');
    if (inAfter) std::exchange(inAfter, nullptr)();
  }
};

struct Row {
  Scene scene;
  std::string log;
  std::vector<Ticker*> t;  // A, B, C, D, E
  explicit Row(const std::string& off = "") {
    for (char n = 'A'; n <= 'E'; ++n) {
      auto& c = scene.createObject(std::string(1, n)).addComponent<Ticker>();
      c.log = &log;
      c.name = n;
      t.push_back(&c);
    }
    scene.frame(test::kFrame);  // starts
    for (char n : off) at(n).setWantsFrames(false);
    log.clear();
  }
  Ticker& at(char n) { return *t[static_cast<std::size_t>(n - 'A')]; }
  std::string frame() {
    log.clear();
    scene.frame(test::kFrame);
    return log;
  }
};

TEST(FrameList, ALeavingComponentIsSkippedAndComesBackInItsPlace) {
  Row row("BD");
  EXPECT_EQ(row.frame(), "ACEace");
  row.at('D').setWantsFrames(true);
  EXPECT_EQ(row.frame(), "ACDEacde");
  row.at('B').setWantsFrames(true);
  EXPECT_EQ(row.frame(), "ABCDEabcde");
  EXPECT_TRUE(row.at('B').wantsFrames());
}

struct ToggleCase {
  const char* what;
  const char* off;  // not wanting frames before the frame
  char actor;       // whose onFrame toggles
  std::vector<std::pair<char, bool>> toggles;
  const char* thisFrame;
  const char* nextFrame;
};

TEST(FrameList, TogglingInsideThePassActsAsAFlagSeenWhenItsTurnComes) {
  const ToggleCase cases[] = {
      {"one behind leaves", "", 'C', {{'A', false}}, "ABCDEbcde", "BCDEbcde"},
      {"one ahead leaves", "", 'A', {{'C', false}}, "ABDEabde", "ABDEabde"},
      {"the last leaves", "", 'A', {{'E', false}}, "ABCDabcd", "ABCDabcd"},
      {"the caller leaves", "", 'C', {{'C', false}}, "ABCDEabde", "ABDEabde"},
      {"the first leaves itself", "", 'A', {{'A', false}}, "ABCDEbcde", "BCDEbcde"},
      {"one ahead comes back", "D", 'A', {{'D', true}}, "ABCDEabcde", "ABCDEabcde"},
      {"one behind comes back", "B", 'D', {{'B', true}}, "ACDEabcde", "ABCDEabcde"},
      {"the caller leaves and comes back",
       "",
       'C',
       {{'C', false}, {'C', true}},
       "ABCDEabcde",
       "ABCDEabcde"},
      {"two leave, one ahead returns",
       "",
       'B',
       {{'A', false}, {'D', false}, {'D', true}},
       "ABCDEbcde",
       "BCDEbcde"},
      {"the first leaves itself, one after it returns",
       "C",
       'A',
       {{'A', false}, {'C', true}},
       "ABCDEbcde",
       "BCDEbcde"},
  };
  for (const ToggleCase& c : cases) {
    SCOPED_TRACE(c.what);
    Row row(c.off);
    row.at(c.actor).inFrame = [&row, &c] {
      for (auto [n, on] : c.toggles) row.at(n).setWantsFrames(on);
    };
    EXPECT_EQ(row.frame(), c.thisFrame);
    EXPECT_EQ(row.frame(), c.nextFrame);
  }
}

TEST(FrameList, TogglingFromTheOtherHooksTakesEffectAtTheNextPass) {
  {
    SCOPED_TRACE("from a physics step: the frame pass after it");
    Row row;
    row.at('E').inStep = [&row] { row.at('B').setWantsFrames(false); };
    EXPECT_EQ(row.frame(), "ACDEacde");
  }
  {
    SCOPED_TRACE("from onAfterFrame: the rest of that pass, then the next frame");
    Row row;
    row.at('B').inAfter = [&row] {
      row.at('A').setWantsFrames(false);
      row.at('D').setWantsFrames(false);
    };
    EXPECT_EQ(row.frame(), "ABCDEabce");
    EXPECT_EQ(row.frame(), "BCEbce");
  }
  {
    SCOPED_TRACE("from a sequence, between the frame and after-frame passes");
    Row row;
    row.at('E').startSequence([](Row& r) -> engine::Sequence {
      co_await engine::nextFrame();
      r.at('A').setWantsFrames(false);
      r.at('C').setWantsFrames(false);
    }(row));
    EXPECT_EQ(row.frame(), "ABCDEbde");
  }
  {
    SCOPED_TRACE("a new component, before its start");
    Scene scene;
    std::string log;
    auto& late = scene.createObject("F").addComponent<Ticker>();
    late.log = &log;
    late.name = 'F';
    late.setWantsFrames(false);
    scene.frame(test::kFrame);
    EXPECT_EQ(log, "");
    late.setWantsFrames(true);
    scene.frame(test::kFrame);
    EXPECT_EQ(log, "Ff");
  }
}

TEST(FrameList, SwitchedOffOrDestroyedComponentsCanBeToggledSafely) {
  Row row;
  row.at('B').setEnabled(false);
  row.at('B').setWantsFrames(false);
  row.at('B').setEnabled(true);
  EXPECT_EQ(row.frame(), "ACDEacde");
  row.at('B').setEnabled(false);
  row.at('B').setWantsFrames(true);
  EXPECT_EQ(row.frame(), "ACDEacde");
  row.at('B').setEnabled(true);
  EXPECT_EQ(row.frame(), "ABCDEabcde");

  // Destroyed during the pass by the one before it, then asked back: never called again.
  row.at('C').inFrame = [&row] {
    row.scene.destroy(row.at('D').object());
    row.at('D').setWantsFrames(false);
    row.at('D').setWantsFrames(true);
  };
  EXPECT_EQ(row.frame(), "ABCEabce");
  EXPECT_EQ(row.frame(), "ABCEabce");
}

// A stopped, empty effect leaves the loop: played again from another component, it emits.
TEST(FrameList, AStoppedParticleEffectLeavesTheLoopAndPlayBringsItBack) {
  Scene scene;
  auto& effect = scene.createObject("Sparks").addComponent<engine::ParticleEffect>();
  effect.lifetime = 0.1f;
  effect.emissionRate = 100.0f;
  scene.advance(5, test::kFrame);
  ASSERT_FALSE(effect.particles().empty());
  effect.stop();
  scene.advance(20, test::kFrame);  // the last particles die and the effect leaves
  EXPECT_TRUE(effect.particles().empty());
  EXPECT_FALSE(effect.wantsFrames());

  std::string log;
  auto& caller = scene.createObject("Caller").addComponent<Ticker>();
  caller.log = &log;
  scene.frame(test::kFrame);
  caller.inFrame = [&effect] { effect.play(); };
  scene.advance(3, test::kFrame);
  EXPECT_TRUE(effect.isPlaying());
  EXPECT_FALSE(effect.particles().empty());

  // Switched off it shows nothing and leaves; switched on, playOnAwake starts it afresh.
  effect.setEnabled(false);
  EXPECT_FALSE(effect.wantsFrames());
  effect.setEnabled(true);
  scene.advance(3, test::kFrame);
  EXPECT_FALSE(effect.particles().empty());
}

}  // namespace
