// Animation clips: the curves of the current state written to the object and its descendants
// through the real frame loop (linear, stepped, looping and once; sprites, colours and the active
// flag), properties put back when a later state leaves them alone, and bad clips refused by the
// file reader or, at run time, left out with one warning.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/data/AnimatorControllerFile.h"
#include "platform/render/SpriteRenderer.h"

using namespace engine;

namespace {

// One frame of game time. run() below turns seconds into frames by multiplying by 60, so the two
// have to change together.
constexpr float kFrame = 1.0f / 60.0f;

// Idle (2 s, looping): the arm turns 0 -> 90 -> 0; the body's sprite steps through two frames.
// Wave (1 s, once): the leg rises to 0.5 and the head fades out; the arm is left alone.
// Blink: the head's active flag off for the first half second.
const char* kController = R"({
  "parameters": [{"name": "wave", "type": "Bool"}],
  "states": [
    {"name": "Idle", "length": 2, "curves": [
      {"path": "Body/Arm", "property": "rotation", "keys": [[0, 0], [1, 90], [2, 0]]},
      {"path": "Body", "property": "sprite", "keys": [[0, "body_a"], [0.5, "body_b"]]},
      {"path": "Body", "property": "scale.y", "stepped": true, "keys": [[0, 1], [1, 0.8]]}
    ]},
    {"name": "Wave", "length": 1, "loop": false, "curves": [
      {"path": "Leg", "property": "position.y", "keys": [[0, 0], [1, 0.5]]},
      {"path": "Head", "property": "color.a", "keys": [[0, 1], [0.5, 0]]}
    ]},
    {"name": "Blink", "length": 1, "curves": [
      {"path": "Head", "property": "active", "keys": [[0, false], [0.5, true]]}
    ]}
  ],
  "transitions": [
    {"from": "Idle", "to": "Wave", "conditions": [{"parameter": "wave"}]},
    {"from": "Wave", "to": "Idle", "conditions": [{"parameter": "wave", "mode": "IfNot"}]}
  ]
})";

// Registers kController as "Clips" and builds Hero with Body, Leg and Head under it and Arm under
// Body. The Animator sits on Hero, and the curves' paths start below it, hence "Body/Arm". Arm
// angle, leg height, body sprite and head alpha start at values that none of their keys hold (10,
// -0.4, "body_rest", 200), so a test can tell a property that was put back from one a clip has
// written.
class ClipRun : public ::testing::Test {
 protected:
  void SetUp() override {
    AnimatorController c;
    std::string error;
    // A fatal failure here keeps the test body from running, so no test works with the null
    // pointers below.
    ASSERT_TRUE(readAnimatorController(Json::parse(kController), "clips.json", "Clips", c, error))
        << error;
    AnimatorLibrary::global().add(std::move(c));
    scene.build([&] {
      root = &scene.createObject("Hero");
      body = &scene.createObject("Body", root);
      body->addComponent<SpriteRenderer>().sprite.name = "body_rest";
      arm = &scene.createObject("Arm", body);
      arm->setLocalRotation(10.0f);
      leg = &scene.createObject("Leg", root);
      leg->setLocalPosition({0.2f, -0.4f, 0.0f});
      head = &scene.createObject("Head", root);
      head->addComponent<SpriteRenderer>().color = {255, 255, 255, 200};
      anim = &root->addComponent<Animator>();
      anim->controller = {"Clips"};
    });
  }
  // The library is shared by the whole test process, so the entry is taken out again for the tests
  // that follow.
  void TearDown() override { AnimatorLibrary::global().remove("Clips"); }

  // Runs the frames that take the state's clock `seconds` further.
  void run(float seconds) { scene.advance(static_cast<int>(seconds * 60.0f + 0.5f), kFrame); }

  Scene scene;
  SceneObject *root = nullptr, *body = nullptr, *arm = nullptr, *leg = nullptr, *head = nullptr;
  Animator* anim = nullptr;
};

TEST_F(ClipRun, CurvesBlendStepAndLoopOnTheNamedDescendants) {
  scene.advance(1, kFrame);  // the start state is entered and its first frame played
  // Comes to 29 frames, which with the one above makes 30: the clock stands at 0.5 s, right on the
  // sprite's second key.
  run(0.5f - kFrame);
  // The arm turns 90 degrees in 60 frames, 1.5 a frame. The tolerance of 1 is smaller than that,
  // so being a single frame early or late fails.
  EXPECT_NEAR(arm->localRotation(), 45.0f, 1.0f);
  EXPECT_EQ(body->getComponent<SpriteRenderer>()->sprite.name, "body_b");
  // Halfway between the keys 1 and 0.8 a linear curve would give 0.9.
  EXPECT_FLOAT_EQ(body->localScale().y, 1.0f) << "a stepped curve holds its key";
  run(0.75f);
  // At 1.25 s a quarter of the way back from 90 is done: 90 - 22.5 = 67.5.
  EXPECT_NEAR(arm->localRotation(), 67.5f, 1.5f) << "on its way back";
  EXPECT_FLOAT_EQ(body->localScale().y, 0.8f);
  run(1.0f);  // 2.25 s: the loop has wrapped
  // 2.25 s in a 2 s loop is 0.25 s into the second pass, a quarter of the way up to 90. The sprite
  // is likewise back on its first key, as its second comes at 0.5 s.
  EXPECT_NEAR(arm->localRotation(), 22.5f, 1.5f);
  EXPECT_EQ(body->getComponent<SpriteRenderer>()->sprite.name, "body_a");
}

TEST_F(ClipRun, AStateLeavingAPropertyAlonePutsItBackAndAOnceClipHoldsItsEnd) {
  run(0.5f);
  // Makes sure the clip has really moved the arm off its 10 degrees; otherwise finding 10 later
  // would prove nothing.
  ASSERT_GT(arm->localRotation(), 30.0f);
  anim->setBool("wave", true);
  run(0.25f);
  EXPECT_EQ(anim->currentState(), "Wave");
  EXPECT_FLOAT_EQ(arm->localRotation(), 10.0f) << "the arm is back where the scene put it";
  EXPECT_EQ(body->getComponent<SpriteRenderer>()->sprite.name, "body_rest");
  EXPECT_FLOAT_EQ(leg->localPosition().x, 0.2f) << "only the animated axis moves";
  // Wave lasts 1 s and does not loop, so its clock is well past the end. The state stays because
  // its only way out needs "wave" to be false. The leg holds its last key, and the head's alpha
  // has held 0 since its last key at 0.5 s.
  run(2.0f);
  EXPECT_FLOAT_EQ(leg->localPosition().y, 0.5f);
  EXPECT_EQ(head->getComponent<SpriteRenderer>()->color.a, 0);
  anim->setBool("wave", false);
  run(0.1f);
  EXPECT_EQ(anim->currentState(), "Idle");
  // Idle has no curve for the leg or the head, so both return to what SetUp gave them, not to
  // Wave's first keys.
  EXPECT_FLOAT_EQ(leg->localPosition().y, -0.4f);
  EXPECT_EQ(head->getComponent<SpriteRenderer>()->color.a, 200);
}

// play() enters the state at once, so the key at 0 is on the head before any frame runs. Switching
// the head off does not stop the clip, since the Animator is on Hero; that is how the key at 0.5 s
// can switch it on again.
TEST_F(ClipRun, TheActiveFlagSteps) {
  anim->play("Blink");
  EXPECT_FALSE(head->activeSelf()) << "a state's clip is written as it is entered";
  run(0.6f);
  EXPECT_TRUE(head->activeSelf());
  anim->play("Idle");
  EXPECT_TRUE(head->activeSelf());
}

TEST_F(ClipRun, ACodeWriteBetweenFramesIsOverwrittenByTheClip) {
  run(0.25f);
  // A constant stretch (the stepped scale) and a moving one (the arm) alike.
  body->setLocalScale({1.0f, 3.0f, 1.0f});
  arm->setLocalRotation(-40.0f);
  scene.advance(1, kFrame);
  // The curve gives 1 on this frame just as on the one before. A player that wrote only when its
  // own value changed would leave the 3 standing.
  EXPECT_FLOAT_EQ(body->localScale().y, 1.0f);
  EXPECT_NEAR(arm->localRotation(), 24.0f, 0.5f) << "16 frames into the 0 -> 90 turn";
}

// A curve played through a cursor gives exactly the value and key of a search of its keys, at
// any sequence of times: forward frame by frame, across keys, wrapping back to the start,
// backward, jumping, before the first key and after the last.
TEST(Clips, ACursorGivesWhatTheKeysSayAtEveryTime) {
  // Keys as time, value and (sprite curves) name.
  struct Key {
    float time, value;
    const char* sprite;
  };
  // Builds a curve with no scene or object behind it, since this test evaluates curves directly.
  auto curve = [](CurveProperty property, bool stepped, std::vector<Key> keys) {
    AnimationCurve c;
    c.property = property;
    c.stepped = stepped;
    for (const Key& k : keys) c.keys.push_back({k.time, k.value, k.sprite});
    return c;
  };
  // Covers three linear keys, a first key later than 0, a stepped curve, a single key and a sprite
  // curve whose numeric values are all 0.
  const AnimationCurve curves[] = {
      curve(CurveProperty::Rotation, false,
            {{0.0f, 0.0f, ""}, {1.0f, 90.0f, ""}, {2.0f, 0.0f, ""}}),
      curve(CurveProperty::PositionY, false,
            {{0.3f, 1.12f, ""}, {0.8f, 1.18f, ""}, {1.6f, 1.12f, ""}}),
      curve(CurveProperty::ScaleY, true, {{0.0f, 1.0f, ""}, {1.0f, 0.8f, ""}}),
      curve(CurveProperty::ColorA, false, {{0.5f, 0.25f, ""}}),
      curve(CurveProperty::Sprite, false, {{0.0f, 0, "a"}, {0.5f, 0, "b"}, {1.5f, 0, "c"}}),
  };
  std::vector<float> times;
  // Runs to 130/60 = 2.17 s, past the last key of every curve. The 0 that opens the next list is
  // then the wrap back to the start.
  for (int i = 0; i <= 130; ++i) times.push_back(static_cast<float>(i) / 60.0f);
  for (float t : {0.0f, 1.0f, 0.999f, 1.0f, 0.3f, 0.29f, 1.6f, 5.0f, -1.0f, 0.5f, 0.49f, 2.0f})
    times.push_back(t);
  // Goes backward from 2 s, seven frames at a time, ending at 1/60 s.
  for (int i = 120; i >= 0; i -= 7) times.push_back(static_cast<float>(i) / 60.0f);
  for (const AnimationCurve& c : curves) {
    // One cursor serves all the times of a curve, because what it remembers from the time before
    // is what is under test. A new one for each time would hide a stale position.
    CurveCursor cursor;
    for (float t : times) {
      SCOPED_TRACE(testing::Message() << curvePropertyName(c.property) << " at " << t);
      EXPECT_EQ(c.valueAt(t, cursor), c.valueAt(t));
      // Compares addresses, so it must be the very same key of the curve. The sprite curve needs
      // this: its values are all 0, and valueAt() alone could not show a wrong key.
      EXPECT_EQ(&c.keyAt(t, cursor), &c.keyAt(t));
    }
  }
}

TEST(Clips, ACurveNamingAMissingObjectIsLeftOutWithOneWarningAndReportedByValidate) {
  AnimatorController c;
  std::string error;
  // The reader accepts all three curves, as it has no scene to check them against. Only on "Cat"
  // do the first two fail: it has no child "Tail" and no renderer to colour.
  ASSERT_TRUE(readAnimatorController(Json::parse(R"({"states": [{"name": "Idle", "curves": [
      {"path": "Tail", "property": "rotation", "keys": [[0, 0], [1, 30]]},
      {"path": "", "property": "color.a", "keys": [[0, 1]]},
      {"path": "", "property": "rotation", "keys": [[0, 0], [1, 30]]}]}]})"),
                                     "scenes/animators/Stray.json", "Stray", c, error))
      << error;
  AnimatorLibrary::global().add(std::move(c));
  Scene scene;
  SceneObject* o = nullptr;
  scene.build([&] {
    o = &scene.createObject("Cat");
    o->addComponent<Animator>().controller = {"Stray"};
  });
  scene.advance(31, kFrame);
  // 31 frames into a turn of 30 degrees a second is 15.5.
  EXPECT_NEAR(o->rotation(), 15.0f, 1.0f) << "the curve that can be played still plays";
  int warnings = 0;
  // Every warning in the log counts. Two bad curves warning on each of the 31 frames would give
  // 62.
  for (const Log::Line& l : scene.log().lines()) warnings += l.level == Log::Level::Warning;
  EXPECT_EQ(warnings, 2) << "one for the missing object, one for a colour without a renderer";
  auto errors = animatorBindingErrors(scene, "Scene_Test");
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("scenes/animators/Stray.json"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("/states/0/curves/0/path"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("\"Tail\""), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("Scene_Test"), std::string::npos) << errors[1];
  AnimatorLibrary::global().remove("Stray");
}

TEST(Clips, BadCurvesAreDataErrorsNamingTheirPlace) {
  // One curve as JSON, the place the error must name, and a piece of what it must say.
  struct Case {
    const char* curve;
    const char* path;
    const char* says;
  };
  // Equal key times are refused like falling ones. JSON has no literal for infinity, so those rows
  // pass it as a string. The place goes only as deep as the fault: the whole key list for its
  // order, a single value for a wrong type, the curve itself for a missing property.
  const Case cases[] = {
      {R"({"property": "rotation", "keys": [[0.5, 1], [0.2, 2]]})", "/states/0/curves/0/keys",
       "time order"},
      {R"({"property": "rotation", "keys": [[0.5, 1], [0.5, 2]]})", "/states/0/curves/0/keys",
       "time order"},
      {R"({"property": "rotation", "keys": [[0, "Infinity"]]})", "/states/0/curves/0/keys",
       "not finite"},
      {R"({"property": "rotation", "keys": [["-Infinity", 1]]})", "/states/0/curves/0/keys",
       "not finite"},
      {R"({"property": "rotation", "keys": [[1.5, 1]]})", "/states/0/curves/0/keys",
       "within 0..the state's length"},
      {R"({"property": "rotation", "keys": []})", "/states/0/curves/0/keys", "at least one key"},
      {R"({"property": "spin", "keys": [[0, 1]]})", "/states/0/curves/0/property", "\"spin\""},
      {R"({"property": "sprite", "keys": [[0, 3]]})", "/states/0/curves/0/keys/0/1", "string"},
      {R"({"property": "rotation", "keys": [[0]]})", "/states/0/curves/0/keys/0", "[time, value]"},
      {R"({"property": "rotation", "keys": [[0, 1]], "ease": 2})", "/states/0/curves/0/ease",
       "unknown key"},
      {R"({"keys": [[0, 1]]})", "/states/0/curves/0", "\"property\""},
  };
  for (const Case& k : cases) {
    Json doc =
        Json::parse(std::string(R"({"states": [{"name": "A", "curves": [)") + k.curve + "]}]}");
    AnimatorController out;
    std::string error;
    EXPECT_FALSE(readAnimatorController(doc, "c.json", "C", out, error)) << k.curve;
    // The closing colon makes the place match in full. Without it "/states/0/curves/0" would also
    // be found in an error about something deeper inside that curve.
    EXPECT_NE(error.find(std::string("c.json: ") + k.path + ":"), std::string::npos)
        << k.curve << " -> " << error;
    EXPECT_NE(error.find(k.says), std::string::npos) << k.curve << " -> " << error;
  }
}

TEST(Clips, CurvesSurviveTheFilesOwnForm) {
  AnimatorController c, again;
  std::string error;
  ASSERT_TRUE(readAnimatorController(Json::parse(kController), "a.json", "A", c, error)) << error;
  ASSERT_TRUE(readAnimatorController(animatorControllerJson(c), "b.json", "A", again, error))
      << error;
  // Comparing two written forms cannot show what the writer drops both times, so the checks below
  // look into the curves that were read back.
  EXPECT_EQ(animatorControllerJson(again), animatorControllerJson(c));
  ASSERT_EQ(again.states[0].curves.size(), 3u);
  EXPECT_EQ(again.states[0].curves[1].keys[1].sprite, "body_b");
  EXPECT_TRUE(again.states[0].curves[2].stepped);
  // An active key is kept as a number: the file's true has become 1.
  EXPECT_EQ(again.states[2].curves[0].keys[1].value, 1.0f);
}

}  // namespace
