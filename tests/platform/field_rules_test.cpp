// The rules of the fields: a value that cannot work is a data error naming the file, the JSON path,
// what was expected and what was found; one load lists every such error; at run time a setter
// refuses it with one error line and keeps the last valid value. Nothing of it reaches Box2D.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Reflect.h"
#include "platform/data/SceneFile.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CircleCollider.h"
#include "platform/physics/DistanceJoint.h"
#include "platform/physics/EdgeCollider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PolygonCollider.h"
#include "platform/physics/RigidBody.h"
#include "support/ErrorCheck.h"

using namespace engine;

namespace {

/// A component that cannot work without its target.
class NeedsTarget : public Component {
 public:
  Ref<SceneObject> target;
  static void describe(TypeBuilder<NeedsTarget>& t) {
    // With required(), leaving the field out, null and an empty string are all load errors.
    t.field("target", &NeedsTarget::target, required());
  }
};

/// A component whose behaviour uses an optional reference every frame.
class UsesHelper : public Component {
 public:
  Ref<SceneObject> helper;
  int uses = 0;
  void onFrame() override {
    // For an unset reference needed() gives false and logs a warning the first time, so uses
    // counts just the frames in which the helper was there.
    if (needed(helper, "helper")) ++uses;
  }
  static void describe(TypeBuilder<UsesHelper>& t) { t.field("helper", &UsesHelper::helper); }
};

}  // namespace

// The macros stand at global scope, so the unnamed namespace is closed for them and opened again
// below.
LIANA_COMPONENT(NeedsTarget)
LIANA_COMPONENT(UsesHelper)

namespace {

// The path is relative, so the tests have to run from the folder that contains tests. It also
// appears word for word in the errors about templates.
const std::string kFolder = "tests/scenes/field_rules";

// A scene with a file loader that also takes scene text from memory. The scene owns the loader;
// files only points at it and is good for as long as the scene keeps that loader.
struct Runtime {
  std::unique_ptr<Scene> scene = std::make_unique<Scene>();
  SceneFile* files = nullptr;

  Runtime() {
    auto loader = std::make_unique<SceneFile>(std::vector<std::string>{kFolder});
    // The pointer is taken before the move, after which loader is empty.
    files = loader.get();
    scene->setLoader(std::move(loader));
  }

  /// The error of loading `text` as scene "Inline", or "" when it loads.
  std::string errorOf(const std::string& text) {
    // A second call replaces the text under the same name, so one Runtime can load several scenes
    // in turn.
    files->setSceneText("Inline", text);
    return scene->loadSceneNow("Inline") ? std::string() : scene->lastLoadError();
  }
};

/// One object with these components (and this transform, when given).
std::string objectWith(const std::string& components, const std::string& transform = "") {
  // Both arguments are JSON objects pasted in as they are. With components {} and transform T the
  // result is {"objects": [{"name": "Thing", "transform": T, "components": {}}]}. The fixed name
  // is what the tests look up later.
  std::string object = R"({"name": "Thing", )";
  if (!transform.empty()) object += R"("transform": )" + transform + ", ";
  return R"({"objects": [)" + object + R"("components": )" + components + "}]}";
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Running while start equals the size as well gives an empty text one empty line and keeps an
  // empty line after a final newline. For "a\nb" the first pass takes "a" and moves start to 2,
  // the second takes "b" and moves it to 4, past the size of 3.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Counts lines of level Error; warnings do not add to it.
int errorLines(const Log& log) {
  int n = 0;
  for (const auto& line : log.lines()) n += line.level == Log::Level::Error;
  return n;
}

// A scene text and the exact error its load must give; what only labels a failure.
struct Case {
  const char* what;
  std::string text;
  std::string error;
};

// The place shared by most cases: objectWith puts its object first in the list, hence index 0.
const std::string kAt = "Inline.json: /objects/0/components/";

}  // namespace

TEST(FieldRules, AValueThatCannotWorkNamesFilePathExpectationAndValue) {
  test::expectError("Cannot load scene 'Inline'");
  // JSON has no word for infinity, so those values are written as strings. 3e38 still fits in a
  // float, whose largest value is about 3.4e38, so it passes the test for a finite number and is
  // refused by the limit of 10000 instead. Positions have a wider limit, 100000. An error in a
  // list or a vector ends in the index of the bad element: points/1/0 is the x of the second
  // point. A zero scale is refused for a collider on the object itself or on a child.
  const Case cases[] = {
      // Bodies: the values that made Box2D abort, and their kin.
      {"negative damping", objectWith(R"({"RigidBody": {"linearDamping": -5}})"),
       kAt + "RigidBody/linearDamping: expected at least 0, found -5"},
      {"negative angular damping", objectWith(R"({"RigidBody": {"angularDamping": -1}})"),
       kAt + "RigidBody/angularDamping: expected at least 0, found -1"},
      {"no mass", objectWith(R"({"RigidBody": {"mass": 0}})"),
       kAt + "RigidBody/mass: expected more than 0, found 0"},
      {"infinite gravity scale", objectWith(R"({"RigidBody": {"gravityScale": "-Infinity"}})"),
       kAt + "RigidBody/gravityScale: expected a finite number, found -Infinity"},
      // Shapes.
      {"negative radius", objectWith(R"({"CircleCollider": {"radius": -2}})"),
       kAt + "CircleCollider/radius: expected more than 0, found -2"},
      {"infinite radius", objectWith(R"({"CircleCollider": {"radius": "Infinity"}})"),
       kAt + "CircleCollider/radius: expected a finite number, found Infinity"},
      {"radius beyond the world", objectWith(R"({"CircleCollider": {"radius": 3e38}})"),
       kAt + "CircleCollider/radius: expected at most 10000, found 3e+38"},
      {"zero box", objectWith(R"({"BoxCollider": {"size": [0, 1]}})"),
       kAt + "BoxCollider/size/0: expected more than 0, found 0"},
      {"negative box", objectWith(R"({"BoxCollider": {"size": [1, -1]}})"),
       kAt + "BoxCollider/size/1: expected more than 0, found -1"},
      {"flat capsule", objectWith(R"({"CapsuleCollider": {"size": [0, 2]}})"),
       kAt + "CapsuleCollider/size/0: expected more than 0, found 0"},
      {"1-point polygon", objectWith(R"({"PolygonCollider": {"points": [[0, 0]]}})"),
       kAt + "PolygonCollider/points: expected 3 to 8 points, found 1"},
      {"9-point polygon",
       objectWith(
           R"({"PolygonCollider": {"points": [[0,0],[1,0],[2,0.5],[3,1],[3,2],[2,3],[1,3],[0,2],[-1,1]]}})"),
       kAt + "PolygonCollider/points: expected 3 to 8 points, found 9"},
      {"collinear polygon",
       objectWith(R"({"PolygonCollider": {"points": [[0, 0], [1, 1], [3, 3], [2, 2]]}})"),
       kAt + "PolygonCollider/points: expected points not all on one line"},
      {"polygon point beyond the world",
       objectWith(R"({"PolygonCollider": {"points": [[0, 0], [1e5, 0], [0, 1]]}})"),
       kAt + "PolygonCollider/points/1/0: expected at most 10000, found 100000"},
      {"1-point edge", objectWith(R"({"EdgeCollider": {"points": [[0, 0]]}})"),
       kAt + "EdgeCollider/points: expected at least 2 points, found 1"},
      {"edge of one point twice", objectWith(R"({"EdgeCollider": {"points": [[1, 1], [1, 1]]}})"),
       kAt + "EdgeCollider/points: expected at least 2 distinct points"},
      {"negative friction", objectWith(R"({"BoxCollider": {"friction": -0.1}})"),
       kAt + "BoxCollider/friction: expected at least 0, found -0.1"},
      {"bounciness above 1", objectWith(R"({"BoxCollider": {"bounciness": 2}})"),
       kAt + "BoxCollider/bounciness: expected at most 1, found 2"},
      {"offset beyond the world", objectWith(R"({"CircleCollider": {"offset": [0, -2e4]}})"),
       kAt + "CircleCollider/offset/1: expected at least -10000, found -20000"},
      // Joints.
      {"negative joint length", objectWith(R"({"DistanceJoint": {"distance": -1}})"),
       kAt + "DistanceJoint/distance: expected at least 0, found -1"},
      {"limits the wrong way round",
       objectWith(R"({"HingeJoint": {"lowerAngle": 30, "upperAngle": 10}})"),
       kAt + "HingeJoint/upperAngle: expected at least lowerAngle (30), found 10"},
      {"negative break force", objectWith(R"({"HingeJoint": {"breakForce": -1}})"),
       kAt + "HingeJoint/breakForce: expected at least 0, found -1"},
      {"negative motor torque", objectWith(R"({"HingeJoint": {"maxMotorTorque": -3}})"),
       kAt + "HingeJoint/maxMotorTorque: expected at least 0, found -3"},
      // Effects and sound.
      {"negative particle count", objectWith(R"({"ParticleEffect": {"maxParticles": -1}})"),
       kAt + "ParticleEffect/maxParticles: expected at least 0, found -1"},
      {"runaway emission", objectWith(R"({"ParticleEffect": {"emissionRate": 1e9}})"),
       kAt + "ParticleEffect/emissionRate: expected at most 10000, found 1e+09"},
      {"loud sound", objectWith(R"({"AudioSource": {"volume": 2}})"),
       kAt + "AudioSource/volume: expected at most 1, found 2"},
      {"silent pitch", objectWith(R"({"AudioSource": {"pitch": 0}})"),
       kAt + "AudioSource/pitch: expected more than 0, found 0"},
      // The object's transform.
      {"huge scale", objectWith("{}", R"({"scale": [1e30, 1, 1]})"),
       "Inline.json: /objects/0/transform/scale/0: expected at most 10000, found 1e+30"},
      {"far position", objectWith("{}", R"({"position": [0, 2e5, 0]})"),
       "Inline.json: /objects/0/transform/position/1: expected at most 100000, found 200000"},
      {"infinite position", objectWith("{}", R"({"position": ["Infinity", 0, 0]})"),
       "Inline.json: /objects/0/transform/position/0: expected a finite number, found Infinity"},
      {"zero scale under a collider",
       objectWith(R"({"BoxCollider": {}})", R"({"scale": [1, 0, 1]})"),
       "Inline.json: /objects/0/transform/scale/1: expected a scale other than 0 (a collider "
       "hangs on this object), found 0"},
      {"zero scale above a collider",
       R"({"objects": [{"transform": {"scale": [0, 1, 1]}, "children": [
           {"components": {"CircleCollider": {}}}]}]})",
       "Inline.json: /objects/0/transform/scale/0: expected a scale other than 0 (a collider "
       "hangs on this object), found 0"},
      // References a component cannot work without.
      {"required reference left out", objectWith(R"({"NeedsTarget": {}})"),
       kAt + "NeedsTarget/target: expected an object (the component needs one), found nothing"},
      {"required reference null", objectWith(R"({"NeedsTarget": {"target": null}})"),
       kAt + "NeedsTarget/target: expected an object (the component needs one), found null"},
      {"required reference empty", objectWith(R"({"NeedsTarget": {"target": ""}})"),
       kAt + "NeedsTarget/target: expected an object (the component needs one), found \"\""},
  };
  // Each case gets a scene and a loader of its own, so no state or error carries over from the one
  // before.
  for (const Case& c : cases) {
    Runtime rt;
    // Comparing the whole text also proves that one bad value yields one error, with no further
    // errors caused by it.
    EXPECT_EQ(rt.errorOf(c.text), c.error) << c.what;
  }
}

TEST(FieldRules, ValuesWithinTheRulesLoadAndReachTheComponents) {
  Runtime rt;
  // These values sit on or near the edge of what is allowed: damping may be exactly 0, the two
  // angles may be equal, a triangle 0.01 high is not yet a line, and a negative scale mirrors an
  // object with a collider where 0 would be refused.
  ASSERT_EQ(rt.errorOf(objectWith(R"({
      "RigidBody": {"linearDamping": 0, "mass": 2.5},
      "PolygonCollider": {"points": [[0, 0], [2, 0], [1, 0.01]]},
      "HingeJoint": {"lowerAngle": -10, "upperAngle": -10, "useLimits": true}})",
                                  R"({"scale": [-1, 2, 1]})")),
            "");
  SceneObject* thing = rt.scene->find("Thing");
  ASSERT_NE(thing, nullptr);
  EXPECT_EQ(thing->getComponent<RigidBody>()->mass(), 2.5f);
  EXPECT_EQ(thing->getComponent<PolygonCollider>()->points().size(), 3u);
  EXPECT_EQ(thing->getComponent<HingeJoint>()->upperAngle(), -10.0f);
  // A zero scale is fine where no collider hangs: a marker squashed flat.
  EXPECT_EQ(rt.errorOf(objectWith(R"({"RigidBody": {}})", R"({"scale": [0, 0, 1]})")), "");
}

TEST(FieldRules, ARequiredReferenceThatIsSetLoads) {
  Runtime rt;
  // The target is given by the object's id, "t", and not by its name, "T"; the two differ so that
  // a lookup by name would fail.
  EXPECT_EQ(rt.errorOf(R"({"objects": [{"id": "t", "name": "T"},
      {"name": "N", "components": {"NeedsTarget": {"target": "t"}}}]})"),
            "");
  // Compares addresses: the reference must lead to the very object in the scene.
  EXPECT_EQ(rt.scene->find("N")->getComponent<NeedsTarget>()->target.get(), rt.scene->find("T"));
}

TEST(FieldRules, OneLoadListsEveryErrorTheStructureFirstThenTheValues) {
  test::expectError("Cannot load scene 'Inline'");
  Runtime rt;
  // The faults are mixed on purpose. Object 0 has only bad values, object 1 has an unknown field
  // next to a bad value, and object 2 has a name of the wrong type and a scale beyond its limit.
  const std::string error = rt.errorOf(R"({"objects": [
      {"components": {"RigidBody": {"linearDamping": -5, "mass": -1}}},
      {"components": {"CircleCollider": {"radius": -2, "colour": 3}}},
      {"name": 7, "transform": {"scale": [1e30, 1, 1]}}]})");
  // The first group runs through the objects in order and holds the unknown field, the wrong type
  // and also the scale, since a transform's limits are checked along with the structure. The
  // component values follow, again in object order. The radius of object 1 is still reported
  // although its component also has an unknown field.
  EXPECT_EQ(linesOf(error),
            (std::vector<std::string>{
                "Inline.json: /objects/1/components/CircleCollider/colour: unknown field of "
                "CircleCollider (its fields: isTrigger, friction, bounciness, offset, radius)",
                "Inline.json: /objects/2/name: expected a string, found 7",
                "Inline.json: /objects/2/transform/scale/0: expected at most 10000, found 1e+30",
                "Inline.json: /objects/0/components/RigidBody/linearDamping: expected at least "
                "0, found -5",
                "Inline.json: /objects/0/components/RigidBody/mass: expected more than 0, found "
                "-1",
                "Inline.json: /objects/1/components/CircleCollider/radius: expected more than 0, "
                "found -2",
            }));
}

TEST(FieldRules, AFullListHoldsTheStructureErrorsOfLaterObjectsBeforeTheValueErrorsOfEarlierOnes) {
  test::expectError("Cannot load scene 'Inline'");
  Runtime rt;
  // 250 objects with a value out of its rules, then 60 with an unknown property: the list stops
  // at 100 errors, every structure error first.
  std::string text = R"({"objects": [)";
  // Each of these ends in a comma, so the first object of the next loop must not bring one; the
  // later ones put theirs in front.
  for (int i = 0; i < 250; ++i) text += R"({"components": {"RigidBody": {"mass": -1}}},)";
  for (int i = 0; i < 60; ++i) text += std::string(i ? "," : "") + R"({"colour": 1})";
  const std::vector<std::string> lines = linesOf(rt.errorOf(text + "]}"));
  // A hundred errors and the closing line that says the list was cut.
  ASSERT_EQ(lines.size(), 101u);
  // The objects with the unknown property come after the first 250, so their indices are 250 to
  // 309.
  for (int i = 0; i < 60; ++i)
    EXPECT_EQ(lines[i], "Inline.json: /objects/" + std::to_string(250 + i) +
                            "/colour: unknown property (expected id, name, tag, layer, active, "
                            "transform, components, children, template, overrides)");
  // The 60 structure errors leave room for 40 more, which go to the masses of objects 0 to 39. The
  // other 210 bad masses are not listed.
  for (int i = 0; i < 40; ++i)
    EXPECT_EQ(lines[60 + i], "Inline.json: /objects/" + std::to_string(i) +
                                 "/components/RigidBody/mass: expected more than 0, found -1");
  EXPECT_EQ(lines[100], "(stopped after 100 errors)");
}

TEST(FieldRules, ATemplatesErrorsNameTheTemplateFile) {
  test::expectError("Cannot load scene 'Inline'");
  Runtime rt;
  // A template file holds a single object, so its paths begin at /components with no /objects/0 in
  // front.
  const std::string error =
      rt.errorOf(R"({"objects": [{"template": "BadPost"}, {"template": "BadPost"}]})");
  // Listed once, however many instances.
  EXPECT_EQ(linesOf(error),
            (std::vector<std::string>{
                kFolder + "/templates/BadPost.json: /components/PolygonCollider/points: expected "
                          "points not all on one line",
                kFolder + "/templates/BadPost.json: /components/EdgeCollider/points: expected at "
                          "least 2 points, found 1",
            }));
}

TEST(FieldRules, SettersRefuseWhatCannotWorkWithOneErrorLineAndKeepTheLastValue) {
  test::expectError(" refused: expected ");
  Scene scene;
  SceneObject& ball = scene.createObject("Ball");
  auto& rb = ball.addComponent<RigidBody>();
  auto& circle = ball.addComponent<CircleCollider>();
  SceneObject& post = scene.createObject("Post");
  auto& box = post.addComponent<BoxCollider>();
  auto& polygon = post.addComponent<PolygonCollider>();
  auto& edge = post.addComponent<EdgeCollider>();
  auto& hinge = post.addComponent<HingeJoint>();
  auto& rope = post.addComponent<DistanceJoint>();
  rope.setAutoConfigureDistance(false);
  // Two steps run first, so the setters act on a scene already in motion and not on freshly made
  // components.
  scene.advance(2);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();

  // One refused call: set makes it, line is the error it must log, and kept tells whether the old
  // value is still there. The functions capture by reference, so they must not outlive the objects
  // above.
  struct Refusal {
    std::function<void()> set;
    std::string line;
    std::function<bool()> kept;
  };
  // No setter has succeeded before, so the kept values are the defaults: damping 0 and 0.05, mass
  // 1, radius 0.5, four polygon points, two edge points. The two hinge limits are checked as a
  // pair. setLowerAngle(5) is therefore refused with an error about upperAngle, which is still 0
  // and would lie below the new lower limit.
  const Refusal refusals[] = {
      {[&] { rb.setLinearDamping(-5); },
       "RigidBody on 'Ball': linearDamping refused: expected at least 0, found -5",
       [&] { return rb.linearDamping() == 0.0f; }},
      {[&] { rb.setAngularDamping(nan); },
       "RigidBody on 'Ball': angularDamping refused: expected a finite number, found NaN",
       [&] { return rb.angularDamping() == 0.05f; }},
      {[&] { rb.setMass(0); }, "RigidBody on 'Ball': mass refused: expected more than 0, found 0",
       [&] { return rb.mass() == 1.0f; }},
      {[&] {
         // Gravity has already changed the velocity in the two steps, so the check asks only for a
         // finite number and not for an exact one.
         rb.setVelocity({inf, 0});
       },
       "RigidBody on 'Ball': velocity refused: expected a finite number, found Infinity",
       [&] { return std::isfinite(rb.velocity().x); }},
      {[&] { circle.setRadius(-2); },
       "CircleCollider on 'Ball': radius refused: expected more than 0, found -2",
       [&] { return circle.radius() == 0.5f; }},
      {[&] {
         // Only the x is bad, and the error names it as size/0, but the whole size is refused and
         // not just that part.
         box.setSize({0, 1});
       },
       "BoxCollider on 'Post': size/0 refused: expected more than 0, found 0",
       [&] {
         return box.size() == Vec2{1, 1};
       }},
      {[&] {
         // Three points satisfy the rule on the count, so it is their lying on one line that gets
         // them refused.
         polygon.setPoints({{0, 0}, {1, 1}, {2, 2}});
       },
       "PolygonCollider on 'Post': points refused: expected points not all on one line",
       [&] { return polygon.points().size() == 4u; }},
      {[&] {
         edge.setPoints({{3, 3}});
       },
       "EdgeCollider on 'Post': points refused: expected at least 2 points, found 1",
       [&] { return edge.points().size() == 2u; }},
      {[&] { hinge.setLimits(30, 10); },
       "HingeJoint on 'Post': upperAngle refused: expected at least lowerAngle (30), found 10",
       [&] { return hinge.lowerAngle() == 0.0f && hinge.upperAngle() == 0.0f; }},
      {[&] { hinge.setLowerAngle(5); },
       "HingeJoint on 'Post': upperAngle refused: expected at least lowerAngle (5), found 0",
       [&] { return hinge.lowerAngle() == 0.0f; }},
      {[&] { rope.setDistance(-1); },
       "DistanceJoint on 'Post': distance refused: expected at least 0, found -1",
       [&] { return rope.distance() == 1.0f; }},
      {[&] {
         // A finite number, so the limit refuses it and not the check for infinity.
         ball.setLocalScale({3e38f, 1, 1});
       },
       "Object 'Ball': scale refused: expected at most 10000, found 3e+38",
       [&] {
         return ball.localScale() == Vec3{1, 1, 1};
       }},
      {[&] {
         ball.setPosition({nan, 0, 0});
       },
       "Object 'Ball': position refused: expected a finite number, found NaN",
       [&] { return ball.position().x == ball.position().x; }},
      {[&] { post.setRotation(inf); },
       "Object 'Post': rotation refused: expected a finite number, found Infinity",
       [&] { return post.rotation() == 0.0f; }},
  };
  for (const Refusal& r : refusals) {
    // Emptied before each call, so the count below belongs to this setter alone.
    scene.log().clear();
    r.set();
    // Exactly one line: a silent refusal fails here, and so does one reported twice.
    EXPECT_EQ(errorLines(scene.log()), 1) << r.line;
    EXPECT_TRUE(scene.log().contains(r.line)) << r.line;
    EXPECT_TRUE(r.kept()) << r.line;
  }
  // The world steps on with the last valid values.
  scene.log().clear();
  // A NaN or an infinity that had slipped past a setter would spread through the simulation in
  // these steps and show up in the ball's position.
  scene.advance(30);
  EXPECT_EQ(errorLines(scene.log()), 0);
  EXPECT_TRUE(std::isfinite(ball.position().y));
  EXPECT_LT(ball.position().y, 0.0f);  // it fell
}

TEST(FieldRules, ASetterGivenAValidValueStillReachesTheWorld) {
  // With one change detector, a setter's note is all the step looks at.
  Scene scene;
  SceneObject& ball = scene.createObject("Ball");
  auto& circle = ball.addComponent<CircleCollider>();
  // The shape is first built with the default radius of 0.5, so the world has to notice the change
  // that follows.
  scene.advance(1);
  circle.setRadius(2.0f);
  scene.advance(1);
  // The bounds are as wide as the circle's diameter: radius 2 gives 4, where a stale shape would
  // still give 1.
  EXPECT_FLOAT_EQ(circle.bounds().max.x - circle.bounds().min.x, 4.0f);
  test::expectError("CircleCollider on 'Ball': radius refused: expected more than 0, found -1");
  // Refused, so the width after the next step must still be 4; had the sign merely been dropped,
  // it would be 2.
  circle.setRadius(-1.0f);
  scene.advance(1);
  EXPECT_FLOAT_EQ(circle.bounds().max.x - circle.bounds().min.x, 4.0f);
}

TEST(FieldRules, AMissingOptionalReferenceIsHeardOnceWhenTheBehaviourNeedsIt) {
  Runtime rt;
  // A missing optional reference is no load error, unlike one declared with required().
  ASSERT_EQ(rt.errorOf(objectWith(R"({"UsesHelper": {}})")), "");
  // Five frames ask for the helper five times, but the warning may come only once, or it would
  // flood the log.
  rt.scene->advance(5);
  int warnings = 0;
  for (const auto& line : rt.scene->log().lines()) {
    // Other levels are passed over, so unrelated information in the log does not upset the count.
    if (line.level != Log::Level::Warning) continue;
    ++warnings;
    EXPECT_EQ(line.text, "UsesHelper on 'Thing': helper is not set; what needs it is skipped");
  }
  EXPECT_EQ(warnings, 1);
  // The behaviour must have been skipped in each frame, not just in the one that logged the
  // warning.
  EXPECT_EQ(rt.scene->find("Thing")->getComponent<UsesHelper>()->uses, 0);
}

TEST(FieldRules, ScalesThatMultiplyBeyondTheWorldLeaveTheShapeOut) {
  // Each scale keeps its limit, but three of them down a chain reach 1e12 units.
  test::expectError("BoxCollider on 'Deep': its shape reaches beyond what the world can hold");
  Scene scene;
  SceneObject* parent = nullptr;
  // Each object becomes the parent of the next, starting from none, so after the loop parent
  // points at Deep, the innermost.
  for (const char* name : {"Outer", "Middle", "Deep"}) {
    SceneObject& o = scene.createObject(name, parent);
    // Exactly the limit of 10000, so each setter accepts it. Together they give 1e4 * 1e4 * 1e4 =
    // 1e12, which no check of a single scale can catch.
    o.setLocalScale({1e4f, 1e4f, 1.0f});
    parent = &o;
  }
  auto& box = parent->addComponent<BoxCollider>();
  scene.advance(3);
  // The point is the centre of the box, which would be hit if any shape had been made.
  EXPECT_FALSE(box.overlapPoint({0.0f, 0.0f}));
  EXPECT_TRUE(
      scene.log().contains("BoxCollider on 'Deep': its shape reaches beyond what the world "
                           "can hold (the scales of its parents multiply); left out"));
}

TEST(FieldRules, ASmallShapeFarFromItsBodyKeepsARotationalInertia) {
  // Box2D's own sum of inertia about the body's origin rounds this one to nothing and aborts.
  Runtime rt;
  // With mass 1 the circle's inertia about its own centre is 0.5 * 0.01 * 0.01 = 0.00005, and the
  // offset adds 300 * 300 = 90000 about the body's origin. Floats near 90000 are about 0.008
  // apart, so the small part is lost in the sum, and taking 90000 away again leaves 0.
  ASSERT_EQ(rt.errorOf(objectWith(
                R"({"RigidBody": {}, "CircleCollider": {"radius": 0.01, "offset": [300, 0]}})")),
            "");
  auto* body = rt.scene->find("Thing")->getComponent<RigidBody>();
  rt.scene->advance(30);
  // The mass stays at the default of 1, so the tiny circle's area does not decide it.
  EXPECT_FLOAT_EQ(body->currentMass(), 1.0f);
  EXPECT_TRUE(std::isfinite(body->worldCenterOfMass().x));
  // The centre of mass lies at the circle's offset and not at the object's origin, and gravity
  // pulls it straight down, so x stays at 300.
  EXPECT_NEAR(body->worldCenterOfMass().x, 300.0f, 0.01f);
  EXPECT_LT(body->worldCenterOfMass().y, 0.0f);  // it fell
}
