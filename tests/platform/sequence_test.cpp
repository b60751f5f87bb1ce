// Timed sequences through the real loop: scaled waits exact to the frame, pause, ownership by
// the object, resume order, nesting, failures, and no leaked coroutine frames.

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/SequenceScheduler.h"
#include "support/TestScene.h"

using engine::Component;
using engine::Scene;
using engine::SceneObject;
using engine::Sequence;
using engine::SequenceHandle;

namespace {

// Counts destroyed coroutine frames: a Tracer lives in each sequence's frame.
struct Tracer {
  int* destroyed;
  ~Tracer() { ++*destroyed; }
};

class Host : public Component {};

Sequence waitThenMark(Scene* scene, float seconds, std::int64_t* resumedAt, int* frames) {
  Tracer t{frames};
  co_await engine::wait(seconds);
  *resumedAt = scene->time().frameCount;
}

Sequence forever(std::vector<std::string>* log, std::string name, int* frames) {
  Tracer t{frames};
  for (;;) {
    log->push_back(name);
    co_await engine::nextFrame();
  }
}

struct WaitCase {
  float seconds;
  float timeScale;
  int framesLater;  // the frame after the start frame in which it resumes
};

TEST(Sequence, ScaledWaitsEndExactlyOnTheirFrame) {
  const WaitCase cases[] = {
      {0.3f, 1.0f, 18}, {1.0f, 1.0f, 60}, {0.5f, 0.5f, 60}, {0.1f, 2.0f, 3}, {0.0f, 1.0f, 0}};
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seconds << " s at time scale " << c.timeScale);
    Scene scene;
    scene.setTimeScale(c.timeScale);
    Host& host = scene.createObject("Host").addComponent<Host>();
    int frames = 0;
    std::int64_t resumedAt = -1;
    scene.advance(1, test::kFrame);
    const std::int64_t startFrame = scene.time().frameCount;
    host.startSequence(waitThenMark(&scene, c.seconds, &resumedAt, &frames));
    scene.advance(c.framesLater + 2, test::kFrame);
    // Started between frames: the wait is measured from the start frame's time.
    EXPECT_EQ(resumedAt, startFrame + c.framesLater + (c.framesLater == 0 ? 1 : 0));
    EXPECT_EQ(frames, 1) << "the coroutine frame goes when the sequence returns";
  }
}

TEST(Sequence, TimeScaleZeroPausesWaits) {
  Scene scene;
  Host& host = scene.createObject("Host").addComponent<Host>();
  int frames = 0;
  std::int64_t resumedAt = -1;
  scene.frame(test::kFrame);
  host.startSequence(waitThenMark(&scene, 0.5f, &resumedAt, &frames));  // 30 frames
  scene.advance(10, test::kFrame);
  scene.setTimeScale(0.0f);
  scene.advance(100, test::kFrame);
  EXPECT_EQ(resumedAt, -1);
  EXPECT_EQ(scene.time().deltaTime, 0.0f);
  scene.setTimeScale(1.0f);
  scene.advance(25, test::kFrame);
  EXPECT_EQ(resumedAt, 1 + 10 + 100 + 20);
}

TEST(Sequence, DeactivatingOrDestroyingTheObjectEndsItsSequences) {
  Scene scene;
  std::vector<std::string> log;
  int frames = 0;
  SceneObject& parent = scene.createObject("Parent");
  Host& a = scene.createObject("A", &parent).addComponent<Host>();
  Host& b = scene.createObject("B").addComponent<Host>();
  SequenceHandle ha = a.startSequence(forever(&log, "A", &frames));
  SequenceHandle hb = b.startSequence(forever(&log, "B", &frames));
  scene.advance(2, test::kFrame);

  parent.setActive(false);  // A is inactive in the hierarchy now
  EXPECT_FALSE(ha.running());
  EXPECT_EQ(frames, 1);
  parent.setActive(true);
  scene.destroy(b.object());
  EXPECT_FALSE(hb.running());
  EXPECT_EQ(frames, 2);
  log.clear();
  scene.advance(3, test::kFrame);
  EXPECT_TRUE(log.empty()) << "ended sequences never resume, even when reactivated";

  // Starting one on an inactive object does nothing.
  parent.setActive(false);
  EXPECT_FALSE(a.startSequence(forever(&log, "A", &frames)).running());
  EXPECT_TRUE(log.empty()) << "its body never ran";
}

TEST(Sequence, ADisabledComponentKeepsItsSequencesAndRemovingItEndsThem) {
  Scene scene;
  std::vector<std::string> log;
  int frames = 0;
  Host& host = scene.createObject("Host").addComponent<Host>();
  SequenceHandle h = host.startSequence(forever(&log, "S", &frames));
  host.setEnabled(false);
  scene.advance(3, test::kFrame);
  EXPECT_TRUE(h.running());
  EXPECT_EQ(log.size(), 4u);  // the first run, then one a frame

  host.object().removeComponent(host);
  EXPECT_FALSE(h.running());
  EXPECT_EQ(frames, 1);
}

TEST(Sequence, SequencesResumeInStartOrder) {
  Scene scene;
  std::vector<std::string> log;
  int frames = 0;
  // Started in the order C, A, B on objects created in the order A, B, C.
  Host& a = scene.createObject("A").addComponent<Host>();
  Host& b = scene.createObject("B").addComponent<Host>();
  Host& c = scene.createObject("C").addComponent<Host>();
  c.startSequence(forever(&log, "C", &frames));
  a.startSequence(forever(&log, "A", &frames));
  b.startSequence(forever(&log, "B", &frames));
  log.clear();
  scene.advance(2, test::kFrame);
  EXPECT_EQ(log, (std::vector<std::string>{"C", "A", "B", "C", "A", "B"}));
}

// Waits `seconds` over and over, noting the frame of every resume.
Sequence everyFewFrames(Scene* scene, float seconds, std::string name,
                        std::vector<std::pair<std::int64_t, std::string>>* log, int* frames) {
  Tracer t{frames};
  for (;;) {
    co_await engine::wait(seconds);
    log->emplace_back(scene->time().frameCount, name);
  }
}

Sequence waitsForever(float seconds, int* frames) {
  Tracer t{frames};
  co_await engine::wait(seconds);
}

// Resumed every frame for a while, then waits once more for a time and ends.
Sequence fewFramesThenATimedWait(int* frames) {
  Tracer t{frames};
  for (int i = 0; i < 12; ++i) co_await engine::nextFrame();
  co_await engine::wait(0.05f);
}

// Waits, then stops the other sequence, due on the same frame.
Sequence waitThenStop(SequenceHandle* other, std::vector<std::string>* log) {
  co_await engine::wait(0.1f);
  log->push_back("stopper");
  other->stop();
}

Sequence waitThenLog(std::vector<std::string>* log) {
  co_await engine::wait(0.1f);
  log->push_back("stopped one");
}

// Timed waits fall due on frames of their own and on shared ones; frames where none is due are
// passed over. Whatever else waits beside them (a sequence resumed every frame, a wait that
// never ends), each resumes on its exact frame and those due together resume in start order,
// also one started between frames whose wait ends before every other.
TEST(Sequence, TimedWaitsResumeOnTheirFramesInStartOrder) {
  struct Timed {
    const char* name;
    int everyFrames;
    int startedAfter;  // the frame after which it starts
  };
  const Timed timed[] = {{"C", 6, 1}, {"A", 3, 1}, {"B", 4, 1}, {"D", 2, 10}};
  enum class Beside { Nothing, EveryFrame, EndlessWait, NotANumber, EveryFrameForAWhile };
  for (Beside beside : {Beside::Nothing, Beside::EveryFrame, Beside::EndlessWait,
                        Beside::NotANumber, Beside::EveryFrameForAWhile}) {
    SCOPED_TRACE(static_cast<int>(beside));
    Scene scene;
    Host& host = scene.createObject("Host").addComponent<Host>();
    std::vector<std::pair<std::int64_t, std::string>> log;
    std::vector<std::string> everyFrame;
    int frames = 0;
    if (beside == Beside::EveryFrame) host.startSequence(forever(&everyFrame, "F", &frames));
    if (beside == Beside::EndlessWait)
      host.startSequence(waitsForever(std::numeric_limits<float>::infinity(), &frames));
    if (beside == Beside::NotANumber)
      host.startSequence(waitsForever(std::numeric_limits<float>::quiet_NaN(), &frames));
    if (beside == Beside::EveryFrameForAWhile) host.startSequence(fewFramesThenATimedWait(&frames));
    for (std::int64_t frame = 1; frame <= 30; ++frame) {
      scene.advance(1, test::kFrame);
      for (const Timed& t : timed)
        if (t.startedAfter == frame)
          host.startSequence(
              everyFewFrames(&scene, float(t.everyFrames) / 60.0f, t.name, &log, &frames));
    }
    std::vector<std::pair<std::int64_t, std::string>> expected;
    for (std::int64_t frame = 2; frame <= 30; ++frame)
      for (const Timed& t : timed)
        if (frame > t.startedAfter && (frame - t.startedAfter) % t.everyFrames == 0)
          expected.emplace_back(frame, t.name);
    EXPECT_EQ(log, expected);
    EXPECT_EQ(frames, beside == Beside::EveryFrameForAWhile ? 1 : 0)
        << "every timed sequence still waits";
  }
}

TEST(Sequence, ASequenceStoppedByAnotherDueOnTheSameFrameDoesNotResume) {
  Scene scene;
  Host& host = scene.createObject("Host").addComponent<Host>();
  std::vector<std::string> log;
  SequenceHandle second;
  host.startSequence(waitThenStop(&second, &log));
  second = host.startSequence(waitThenLog(&log));
  scene.advance(10, test::kFrame);
  EXPECT_EQ(log, std::vector<std::string>{"stopper"});
  EXPECT_FALSE(second.running());
}

// Starts a child sequence from inside a sequence, after a frame's wait.
Sequence parentSequence(Host* host, std::vector<std::string>* log, int* frames) {
  Tracer t{frames};
  co_await engine::nextFrame();
  log->push_back("parent resumed");
  host->startSequence(forever(log, "child", frames));
  log->push_back("parent continues");
}

TEST(Sequence, ASequenceStartedDuringTheResumePassRunsToItsFirstWaitThenNextFrame) {
  Scene scene;
  std::vector<std::string> log;
  int frames = 0;
  Host& host = scene.createObject("Host").addComponent<Host>();
  host.startSequence(parentSequence(&host, &log, &frames));
  scene.advance(1, test::kFrame);
  EXPECT_EQ(log, (std::vector<std::string>{"parent resumed", "child", "parent continues"}));
  scene.advance(1, test::kFrame);
  EXPECT_EQ(log.back(), "child");
  EXPECT_EQ(log.size(), 4u);
}

Sequence failing(int* frames) {
  Tracer t{frames};
  co_await engine::nextFrame();
  throw std::runtime_error("bad step");
}

Sequence waitUntilFlag(bool* flag, int* resumed) {
  co_await engine::until([flag] { return *flag; });
  ++*resumed;
}

TEST(Sequence, AnExceptionIsLoggedAndOnlyThatSequenceEnds) {
  test::expectError("Exception in Host on 'Bad': bad step");

  Scene scene;
  std::vector<std::string> log;
  int frames = 0;
  Host& bad = scene.createObject("Bad").addComponent<Host>();
  Host& good = scene.createObject("Good").addComponent<Host>();
  SequenceHandle h = bad.startSequence(failing(&frames));
  good.startSequence(forever(&log, "good", &frames));
  scene.advance(3, test::kFrame);
  EXPECT_TRUE(test::loggedError(scene, "Exception in Host on 'Bad': bad step"));
  EXPECT_FALSE(h.running());
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(log.size(), 4u);
}

TEST(Sequence, UntilContinuesAtOnceOrOnTheFirstFrameThePredicateHolds) {
  Scene scene;
  Host& host = scene.createObject("Host").addComponent<Host>();
  bool flag = true;
  int resumed = 0;
  host.startSequence(waitUntilFlag(&flag, &resumed));
  EXPECT_EQ(resumed, 1);

  flag = false;
  host.startSequence(waitUntilFlag(&flag, &resumed));
  scene.advance(5, test::kFrame);
  EXPECT_EQ(resumed, 1);
  flag = true;
  scene.advance(1, test::kFrame);
  EXPECT_EQ(resumed, 2);
}

// Destroys its own object from inside the sequence, then keeps going to its next wait.
Sequence selfDestroying(Host* host, int* frames) {
  Tracer t{frames};
  co_await engine::nextFrame();
  host->scene().destroy(host->object());
  co_await engine::nextFrame();
  ADD_FAILURE() << "a sequence of a destroyed object resumed";
}

TEST(Sequence, AnObjectDestroyedFromItsOwnSequenceEndsItSafely) {
  Scene scene;
  int frames = 0;
  Host& host = scene.createObject("Host").addComponent<Host>();
  SequenceHandle h = host.startSequence(selfDestroying(&host, &frames));
  h.stop();  // a stopped handle: nothing left to run
  EXPECT_EQ(frames, 1);

  Host& again = scene.createObject("Again").addComponent<Host>();
  h = again.startSequence(selfDestroying(&again, &frames));
  scene.advance(3, test::kFrame);
  EXPECT_FALSE(h.running());
  EXPECT_EQ(frames, 2);
  EXPECT_EQ(scene.sequences().runningCount(), 0);
}

// Sequence records are reused once nothing refers to them: a handle kept from an ended sequence
// never reaches the sequences started after it, and a handle may outlive the scene.
TEST(Sequence, AHandleOfAnEndedSequenceNeverReachesALaterOne) {
  int frames = 0;
  SequenceHandle old;
  {
    Scene scene;
    Host& host = scene.createObject("Host").addComponent<Host>();
    std::vector<std::string> log;
    for (int round = 0; round < 3; ++round) {
      SequenceHandle ended = host.startSequence(forever(&log, "ended", &frames));
      ended.stop();
      scene.advance(1, test::kFrame);  // the ended record leaves the scheduler
      SequenceHandle later = host.startSequence(forever(&log, "later", &frames));
      ended.stop();
      EXPECT_FALSE(ended.running());
      EXPECT_TRUE(later.running());
      scene.advance(1, test::kFrame);
      EXPECT_TRUE(later.running());
      later.stop();
      old = later;
    }
    old = host.startSequence(forever(&log, "kept", &frames));
  }
  EXPECT_FALSE(old.running());  // the scene and its scheduler are gone
  EXPECT_EQ(frames, 7);
}

}  // namespace
