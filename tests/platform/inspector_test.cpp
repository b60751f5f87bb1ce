// The level designer's inspector, driven without a window: the tree, picking, edits through the
// setters (and their refusals), saving edits back into the scene and template files, and reloading
// the scene when its files change on disk.

#include "platform/inspect/Inspector.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/SceneObject.h"
#include "platform/data/DurableFile.h"
#include "platform/data/JsonFile.h"
#include "platform/data/SceneFile.h"
#include "platform/physics/CircleCollider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "support/Harness.h"

namespace fs = std::filesystem;
using engine::Inspector;
using engine::Json;
using engine::Vec2;
using engine::Vec3;

namespace {

/// A copy of the inspector's test scenes in a folder of its own (saving writes into it), loaded
/// with an inspector attached.
class InspectorTest : public ::testing::Test {
 protected:
  // Each test gets a folder named after itself, so what one test saves or rewrites never reaches
  // another. The ASSERT on the load stops the test body from running on a scene that isn't there.
  void SetUp() override {
    dir_ = fs::path(LIANA_BINARY_DIR) / "inspector_test" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Files left by an earlier run hold that run's saves, and the copy below reports an error on a
    // file that already exists.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::copy(fs::path(LIANA_SOURCE_DIR) / "tests/scenes/inspect", dir_,
             fs::copy_options::recursive);
    fs::create_directories(dir_ / "assets");
    game_ = std::make_unique<test::Harness>(test::Setup::folder(dir_.string()));
    // Borrowed from the scene, which holds the loader; the fixture never deletes it.
    files_ = dynamic_cast<engine::SceneFile*>(game_->scene().loader());
    inspector_ = std::make_unique<Inspector>(game_->scene(), *files_, (dir_ / "assets").string());
    ASSERT_TRUE(game_->load("insp_Room"));
  }

  std::string file(const std::string& name) const { return (dir_ / name).string(); }
  // EXPECT rather than ASSERT, since ASSERT needs a function returning void. After a failed read
  // the test goes on with whatever doc holds.
  Json read(const std::string& name) const {
    Json doc;
    std::string error;
    EXPECT_TRUE(engine::loadJsonFile(file(name), doc, error)) << error;
    return doc;
  }
  /// Rewrites a file and moves its time on, so the watcher sees a change however coarse the
  /// file system's clock.
  void rewrite(const std::string& name, const std::string& text) {
    // Taken before the write, which sets a time of its own. The temporary stream closes at the end
    // of its statement, so the time set afterwards is the one that stays.
    auto before = fs::last_write_time(file(name));
    std::ofstream(file(name), std::ios::trunc) << text;
    fs::last_write_time(file(name), before + std::chrono::seconds(2));
  }
  // The raw contents, for tests where the exact bytes matter; a file that cannot be opened gives
  // "".
  std::string text(const std::string& name) const {
    std::ifstream in(file(name));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Looks the path up on every call. A reload builds the scene anew, so tests that reload ask
  // again instead of holding on to an earlier reference.
  engine::SceneObject& object(const std::string& path) { return game_->object(path); }
  Inspector& ins() { return *inspector_; }

  fs::path dir_;
  std::unique_ptr<test::Harness> game_;
  engine::SceneFile* files_ = nullptr;
  // Declared after game_ and so destroyed before it, while the scene and loader it was built on
  // still exist.
  std::unique_ptr<Inspector> inspector_;
};

// Flattens rows to names in row order, with "*" after those that matched the search. An ancestor
// kept only for its child's sake has no star.
std::vector<std::string> names(const std::vector<Inspector::Row>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.object->name() + (r.match ? "*" : ""));
  return out;
}

TEST_F(InspectorTest, TreeSearchKeepsTheAncestorsOfEveryMatch) {
  EXPECT_EQ(names(ins().tree()), (std::vector<std::string>{"Main Camera", "Ball", "Lamp", "Glow",
                                                           "Glow", "Hinge", "Hero"}));
  // Case is ignored, and Lamp is listed without a star because it is there only to lead to its two
  // children.
  EXPECT_EQ(names(ins().tree("gLOw")), (std::vector<std::string>{"Lamp", "Glow*", "Glow*"}));
  EXPECT_TRUE(ins().tree("nothing by this name").empty());
}

TEST_F(InspectorTest, ClickingTheViewPicksTheSmallestPictureThereElseACollider) {
  engine::Camera& camera = *game_->scene().mainCamera();
  auto screenOf = [&](Vec3 world) {
    Vec2 p = camera.worldToScreenPoint(world);
    return p;
  };
  // The lamp's first glow (2x2) lies inside its second (3x3): the smaller one is picked.
  engine::SceneObject& glow = object("Lamp/Glow");
  // A point off the glow's position, still inside both pictures, so size has to decide between
  // them.
  EXPECT_EQ(ins().pick(screenOf(glow.position() + Vec3{0.2f, 0.2f, 0})), &glow);
  // Ball carries a picture; Hero has only a body, nothing to click.
  EXPECT_EQ(ins().pick(screenOf(object("Ball").position())), &object("Ball"));
  EXPECT_EQ(ins().pick(screenOf(object("Hero").position())), nullptr);
  // The selection still comes from the pick on Ball; the pick that returned null did not clear it.
  EXPECT_EQ(ins().selected(), &object("Ball")) << "a click on nothing keeps the selection";
}

TEST_F(InspectorTest, EditsGoThroughTheSettersAndRefusedValuesLeaveTheFieldAsItWas) {
  auto& ball = object("Ball");
  auto& radius = *ball.getComponent<engine::CircleCollider>();
  auto& sprite = *ball.getComponent<engine::SpriteRenderer>();
  auto& hinge = *object("Hinge").getComponent<engine::HingeJoint>();

  // One edit and its expected outcome. The edit is a function so that it runs inside the loop,
  // after its error has been announced. The refusal text decides both whether an error is expected
  // and whether the edit should apply.
  struct Case {
    const char* what;
    std::function<Inspector::Result()> edit;
    std::string refusal;  // "" when the value is taken
  };
  const Case cases[] = {
      {"radius through its setter", [&] { return ins().setField(radius, "radius", 0.8f); }, ""},
      {"a radius below its range", [&] { return ins().setField(radius, "radius", -2.0f); },
       "CircleCollider on 'Ball': radius refused: expected more than 0, found -2"},
      {"a size part of a field without a setter",
       [&] {
         // Only y is out of range. The message names it as part 1 of size, counting from 0, and
         // the whole value is refused.
         return ins().setField(sprite, "size", Vec2{1.0f, -1.0f});
       },
       "SpriteRenderer on 'Ball': size/1 refused: expected at least 0, found -1"},
      {"a rule over two fields", [&] { return ins().setField(hinge, "upperAngle", -20.0f); },
       "HingeJoint on 'Hinge': upperAngle refused: expected at least lowerAngle (-10), found -20"},
      {"a scale past the level's limits",
       [&] {
         // Only the word "scale" is looked for in this message, not the limit itself.
         return ins().setScale(ball, {1e30f, 1.0f, 1.0f});
       },
       "scale"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Must come before the edit, which logs the refusal as it happens.
    if (!c.refusal.empty()) test::expectError(c.refusal);
    Inspector::Result r = c.edit();
    EXPECT_EQ(r.applied, c.refusal.empty());
    if (!c.refusal.empty()) {
      EXPECT_NE(r.message.find(c.refusal), std::string::npos) << r.message;
    }
  }
  // Of the five cases only the first is taken, so radius reads 0.8 and not -2. The other three
  // fields still hold what the scene file gave them.
  EXPECT_FLOAT_EQ(radius.radius(), 0.8f);
  EXPECT_FLOAT_EQ(sprite.size.y, 1.0f);
  EXPECT_FLOAT_EQ(hinge.upperAngle(), 10.0f);
  EXPECT_FLOAT_EQ(ball.localScale().x, 1.0f);
  ASSERT_EQ(ins().edits().size(), 1u) << "only taken values are edits to save";
  EXPECT_EQ(ins().edits()[0].property, "radius");
}

TEST_F(InspectorTest, ReferencesArePickedAmongTheObjectsThatCarryTheirType) {
  auto& hinge = *object("Hinge").getComponent<engine::HingeJoint>();
  const engine::FieldInfo& field = *hinge.type().field("connectedBody");
  std::vector<std::string> candidates;
  for (auto* o : ins().referenceCandidates(field)) candidates.push_back(o->name());
  // The list follows the tree's order and includes Hinge itself: the object that owns the field is
  // not left out. The camera and the glows are missing because they lack the type.
  EXPECT_EQ(candidates, (std::vector<std::string>{"Ball", "Lamp", "Hinge", "Hero"}));
}

TEST_F(InspectorTest, SavingWritesEditsWhereTheFileHoldsThemAndOnlyWhatDiffersFromTheTemplate) {
  auto& ball = object("Ball");
  auto& lamp = object("Lamp");
  auto& glow = *lamp.child(0);
  ASSERT_TRUE(ins().setPosition(ball, {3.0f, 2.0f, 0.0f}).applied);
  ASSERT_TRUE(
      ins().setField(*ball.getComponent<engine::CircleCollider>(), "radius", 0.75f).applied);
  // The lamp instance: its root's radius goes on the instance entry; the glow's colour set back
  // to the template's takes the override out again.
  ASSERT_TRUE(ins().setField(*lamp.getComponent<engine::CircleCollider>(), "radius", 1.5f).applied);
  ASSERT_TRUE(ins()
                  .setField(*glow.getComponent<engine::SpriteRenderer>(), "color",
                            engine::Color{255, 204, 0, 255})
                  .applied);
  ASSERT_TRUE(ins().setPosition(glow, {0.0f, 1.5f, 0.0f}).applied);
  // The second child of the same name cannot be named by an override path.
  ASSERT_TRUE(ins().setPosition(*lamp.child(1), {1.0f, 1.0f, 0.0f}).applied);
  // References: to an object with an id, and to one without (it gets one).
  auto& hinge = *object("Hinge").getComponent<engine::HingeJoint>();
  // Hero has no id in the file yet, so saving this reference also has to change Hero's own entry.
  ASSERT_TRUE(ins()
                  .setField(hinge, "connectedBody",
                            engine::Ref<engine::RigidBody>(
                                object("Hero").getComponent<engine::RigidBody>()))
                  .applied);

  // The game moves the ball on afterwards: the save writes the value as edited.
  ball.setLocalPosition({9.0f, 9.0f, 0.0f});

  Inspector::SaveResult r = ins().save();
  ASSERT_TRUE(r.ok) << r.message;
  // Seven edits were made. The move of the second Glow cannot be written and becomes the one
  // problem, which leaves six. Taking the colour override out counts as a write, and a problem
  // with one edit does not make the save fail.
  EXPECT_EQ(r.written, 6);
  ASSERT_EQ(r.problems.size(), 1u);
  EXPECT_NE(r.problems[0].message.find("same name 'Glow'"), std::string::npos)
      << r.problems[0].message;

  // The entries follow the order of the tree's roots: 0 is the camera, 1 Ball, 2 Lamp, 3 Hinge, 4
  // Hero.
  Json doc = read("insp_Room.json");
  const Json& objects = doc["objects"];
  EXPECT_EQ(objects[1]["id"], "ball");
  // The position from the edit, not the [9, 9, 0] the game moved the ball to before the save.
  EXPECT_EQ(objects[1]["transform"]["position"], Json::parse("[3, 2, 0]"));
  EXPECT_EQ(objects[1]["components"]["CircleCollider"]["radius"], 0.75);
  // Compared as a whole entry, so a colour override left behind, or an entry for the second Glow,
  // would show up here.
  EXPECT_EQ(objects[2], Json::parse(R"({"id": "lamp1", "template": "insp_Lamp",
      "transform": {"position": [-4, -3, 0]},
      "components": {"CircleCollider": {"radius": 1.5}},
      "overrides": {"Glow": {"transform": {"position": [0, 1.5, 0]}}}})"));
  // A reference is written as the target's id, a slash and the component's type.
  EXPECT_EQ(objects[3]["components"]["HingeJoint"]["connectedBody"], "Hero/RigidBody");
  // The new id goes in as the first key, ahead of those already there.
  EXPECT_EQ(objects[4].begin().key(), "id");
  EXPECT_EQ(objects[4]["id"], "Hero");
  EXPECT_EQ(read("templates/insp_Lamp.json"), Json::parse(text("templates/insp_Lamp.json")))
      << "the template is untouched";

  // The saved scene loads to what was edited.
  ASSERT_TRUE(game_->load("insp_Room"));
  EXPECT_FLOAT_EQ(object("Ball").getComponent<engine::CircleCollider>()->radius(), 0.75f);
  EXPECT_FLOAT_EQ(object("Lamp").getComponent<engine::CircleCollider>()->radius(), 1.5f);
  EXPECT_FLOAT_EQ(object("Lamp").child(0)->localPosition().y, 1.5f);
  // Compares pointers: the text "Hero/RigidBody" has to lead back to the live component of the
  // newly loaded scene.
  EXPECT_EQ(object("Hinge").getComponent<engine::HingeJoint>()->connectedBody(),
            object("Hero").getComponent<engine::RigidBody>());
}

TEST_F(InspectorTest, SavingATemplateMovesTheValueIntoItAndOutOfTheSceneOverride) {
  auto& glow = *object("Lamp").child(0);
  engine::Color blue{0, 0, 255, 255};
  ASSERT_TRUE(ins().setField(*glow.getComponent<engine::SpriteRenderer>(), "color", blue).applied);
  ASSERT_TRUE(ins().setPosition(object("Ball"), {0.0f, 0.0f, 0.0f}).applied);
  // Any object inside the instance will do; here it is a child, not the instance's root.
  Inspector::SaveResult r = ins().saveTemplate(glow);
  ASSERT_TRUE(r.ok) << r.message;

  // A fully opaque colour is written without its alpha: {0, 0, 255, 255} becomes "#0000FF".
  EXPECT_EQ(
      read("templates/insp_Lamp.json")["children"][0]["components"]["SpriteRenderer"]["color"],
      "#0000FF");
  Json lamp = read("insp_Room.json")["objects"][2];
  // The glow's colour was the only override, so the emptied "overrides" key goes too. Left in
  // place, it would hide the template's new value for this lamp.
  EXPECT_FALSE(lamp.contains("overrides")) << lamp.dump();
  EXPECT_EQ(read("insp_Room.json")["objects"][1]["transform"]["position"], Json::parse("[1, 2, 0]"))
      << "an edit outside the template waits for the scene's save";
  // The colour edit is done with; Ball's move is the one still to save.
  ASSERT_EQ(ins().edits().size(), 1u);

  Inspector::SaveResult none = ins().saveTemplate(object("Ball"));
  EXPECT_FALSE(none.ok);
  EXPECT_EQ(none.message, "'Ball' comes from no template");
}

TEST_F(InspectorTest, ASaveIsFlushedBeforeItReplacesTheFileAndAFailedOneChangesNothing) {
  using Step = engine::FileWriteStep;
  // The temporary file sits beside its target, with the process id in its name.
  const std::string tmp = file("insp_Room.json") + ".tmp-" + std::to_string(::getpid());
  ASSERT_TRUE(ins().setPosition(object("Ball"), {5.0f, 5.0f, 0.0f}).applied);
  const std::string before = text("insp_Room.json");
  for (Step failing : {Step::Write, Step::FlushFile, Step::Rename}) {
    SCOPED_TRACE(static_cast<int>(failing));
    // Returning false makes that step fail. The hook lives outside the fixture and refers to the
    // loop's variable, so it is taken off right after the save, before any check.
    engine::setFileWriteHook([&](Step step, const std::string&) { return step != failing; });
    Inspector::SaveResult r = ins().save();
    engine::setFileWriteHook({});
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("insp_Room.json"), std::string::npos) << r.message;
    // Even when the rename itself fails, the old file keeps its bytes and the temporary file is
    // removed.
    EXPECT_EQ(text("insp_Room.json"), before);
    EXPECT_FALSE(fs::exists(tmp));
  }
  EXPECT_EQ(ins().edits().size(), 1u) << "a failed save keeps the edits to save";

  std::vector<std::pair<Step, std::string>> steps;
  engine::setFileWriteHook([&](Step step, const std::string& path) {
    steps.emplace_back(step, path);
    return true;
  });
  Inspector::SaveResult r = ins().save();
  engine::setFileWriteHook({});
  ASSERT_TRUE(r.ok) << r.message;
  // Flushing the data before the rename means a crash cannot leave the real name on a half-written
  // file. Flushing the folder afterwards makes the rename itself last. The rename step reports the
  // target's path, the steps before it the temporary one.
  EXPECT_EQ(steps,
            (std::vector<std::pair<Step, std::string>>{{Step::CreateTemporary, tmp},
                                                       {Step::Write, tmp},
                                                       {Step::FlushFile, tmp},
                                                       {Step::Close, tmp},
                                                       {Step::Rename, file("insp_Room.json")},
                                                       {Step::FlushFolder, dir_.string()}}));
  EXPECT_TRUE(ins().edits().empty());
}

TEST_F(InspectorTest, AFileChangedOnDiskSinceTheLoadIsNotSavedOver) {
  ASSERT_TRUE(ins().setPosition(object("Ball"), {5.0f, 5.0f, 0.0f}).applied);
  // The designer moves the objects around in an editor meanwhile: "/objects/1" is not Ball any
  // more.
  Json doc = read("insp_Room.json");
  // Ball moves from index 1 to 0, so an edit written to "/objects/1" would land on Lamp.
  doc["objects"].erase(0);
  const std::string byHand = doc.dump(2) + "\n";
  rewrite("insp_Room.json", byHand);
  // The plus turns each lambda into a plain function pointer; without it the two would have
  // different types and could not share a list. The template save is refused as well, although
  // only the scene file has changed.
  for (auto save : {+[](Inspector& i) { return i.save(); },
                    +[](Inspector& i) { return i.saveTemplate(*i.scene().find("Lamp/Glow")); }}) {
    Inspector::SaveResult r = save(ins());
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("changed on disk since the scene was loaded"), std::string::npos)
        << r.message;
  }
  EXPECT_EQ(text("insp_Room.json"), byHand);
  EXPECT_EQ(ins().edits().size(), 1u);
}

TEST_F(InspectorTest, AChangedFileReloadsTheSceneKeepingTheCharacterAndTheCamera) {
  // Changes are counted from here, so the first poll finds none.
  ins().watchFiles();
  // Hero and the camera are moved away from where the file puts them, so positions that survive a
  // reload can't have come from the file.
  object("Hero").setPosition({6.0f, 1.0f, 0.0f});
  game_->scene().mainCamera()->object().setPosition({2.0f, 1.0f, -10.0f});
  EXPECT_FALSE(ins().pollFiles(10.0)) << "nothing changed yet";

  // Text to swap in a file, and where the new value shows in the scene. The getter looks its
  // object up at each call, because the reload has replaced the earlier one.
  struct Case {
    const char* file;
    std::string from, to;
    std::function<float()> seen;
  };
  const Case cases[] = {
      {"insp_Room.json", "\"radius\": 0.5", "\"radius\": 0.9",
       [&] { return object("Ball").getComponent<engine::CircleCollider>()->radius(); }},
      {"templates/insp_Lamp.json", "\"radius\": 0.5", "\"radius\": 2.5",
       [&] { return object("Lamp").getComponent<engine::CircleCollider>()->radius(); }},
  };
  double now = 20.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string t = text(c.file);
    // Changes the first match only. If the text is not in the file, find gives npos and replace
    // throws, so a changed test scene fails here.
    t.replace(t.find(c.from), c.from.size(), c.to);
    rewrite(c.file, t);
    // Polls lie a whole second apart, longer than the watcher's half-second pause between looks.
    EXPECT_TRUE(ins().pollFiles(now += 1.0));
    EXPECT_EQ(ins().lastError(), "");
    // The expected number is read from the replacement: the part after the colon in "radius": 0.9
    // is " 0.9", and stof skips the space.
    EXPECT_FLOAT_EQ(c.seen(), std::stof(c.to.substr(c.to.find(':') + 1)));
    EXPECT_EQ(object("Hero").position(), (Vec3{6.0f, 1.0f, 0.0f}));
    EXPECT_EQ(game_->scene().mainCamera()->object().position(), (Vec3{2.0f, 1.0f, -10.0f}));
  }
}

TEST_F(InspectorTest, ABrokenFileKeepsTheRunningSceneAndSaysWhy) {
  ins().watchFiles();
  ASSERT_TRUE(ins()
                  .setField(*object("Ball").getComponent<engine::CircleCollider>(), "radius", 0.7f)
                  .applied);
  test::expectError("insp_Room.json");
  // Cut off in the middle of an object, as if caught half written.
  rewrite("insp_Room.json", "{ \"objects\": [ { \"name\": ");
  // True means a change was noticed, not that the reload worked; lastError tells the two apart.
  EXPECT_TRUE(ins().pollFiles(5.0));
  EXPECT_NE(ins().lastError().find("insp_Room.json"), std::string::npos) << ins().lastError();
  EXPECT_NE(ins().lastError().find("malformed JSON"), std::string::npos) << ins().lastError();
  // The unsaved 0.7 is still in the running scene, and its edit still waits to be saved.
  EXPECT_FLOAT_EQ(object("Ball").getComponent<engine::CircleCollider>()->radius(), 0.7f);
  EXPECT_EQ(ins().edits().size(), 1u);
  // The watcher looks at most every half second, and does not report a change twice.
  std::int64_t looks = ins().watcher().looks();
  // Only 0.2 seconds after the poll at 5.0, so the files are not looked at. At 6.0 they are looked
  // at once, and the broken file, already reported, counts as no change.
  EXPECT_FALSE(ins().pollFiles(5.2));
  EXPECT_EQ(ins().watcher().looks(), looks);
  EXPECT_FALSE(ins().pollFiles(6.0));
  EXPECT_EQ(ins().watcher().looks(), looks + 1);
}

TEST_F(InspectorTest, PauseStepAndTimeScaleSetTheNextFramesDelta) {
  const float dt = 0.02f, fixed = 1.0f / 60.0f;
  ins().setTimeScale(0.5f);
  EXPECT_FLOAT_EQ(ins().frameDelta(dt, fixed), 0.01f);
  ins().setPaused(true);
  EXPECT_FLOAT_EQ(ins().frameDelta(dt, fixed), 0.0f);
  ins().stepFrame();
  // The step ignores both the pause and the time scale: it gives 1/60, not half of it. The next
  // call returns 0 again because the step is used up.
  EXPECT_FLOAT_EQ(ins().frameDelta(dt, fixed), fixed) << "one step, one fixed frame";
  EXPECT_FLOAT_EQ(ins().frameDelta(dt, fixed), 0.0f);
  ins().setTimeScale(100.0f);
  // Values out of range are clamped, not refused: 100 becomes the maximum and -1 the minimum.
  EXPECT_FLOAT_EQ(ins().timeScale(), Inspector::kMaxTimeScale);
  ins().setTimeScale(-1.0f);
  EXPECT_FLOAT_EQ(ins().timeScale(), Inspector::kMinTimeScale);
}

}  // namespace
