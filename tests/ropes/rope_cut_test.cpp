#include "cut_fixture.h"
#include "platform/core/Log.h"
#include "platform/data/SceneFile.h"
#include "platform/physics/Collider.h"
#include "rope_fixture.h"
#include "support/ErrorCheck.h"

namespace cuttest {
namespace {

using engine::Collider;
using engine::Ref;

// Link k of a rope made by CutWorld::rope lies at x0 + 0.5 (k - 1).
float xOf(int k, float x0 = 0.0f) {
  return x0 + kLinkStep * static_cast<float>(k - 1);
}

TEST(RopeCutter, AStrokeThatJumpsOverTheRopeInOneFrameCutsTheLinkItCrossed) {
  CutWorld w;
  SceneObject& h = w.rope("Rope", 0.0f, 5.0f, 9);
  w.addCutter(true);
  w.scene.advance(20);
  SceneObject* cut = CutWorld::link(h, "chain 4");
  w.slash(xOf(4));  // from above to below in a single frame: no contact ever begins

  EXPECT_FALSE(CutWorld::jointOn(*cut));
  EXPECT_TRUE(cut->getComponent<Collider>()->isTrigger());
  EXPECT_FALSE(cut->getComponent<engine::SpriteRenderer>()->enabled());
  ASSERT_EQ(h.childCount(), 3);  // links 1..3 stay
  SceneObject* part = w.scene.find("new part");
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->childCount(), 5);  // links 5..9
  EXPECT_EQ(part->child(0)->name(), "chain 5");
  EXPECT_EQ(CutWorld::playing(*w.cutterObject), "cut");
}

TEST(RopeCutter, FollowsTheFirstTouchOrTheMouseAsSet) {
  struct Case {
    bool useTouch;
    bool strokeByTouch;
    bool cuts;
  } cases[] = {
      {true, true, true}, {false, false, true}, {true, false, false}, {false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "useTouch " << c.useTouch << ", touch " << c.strokeByTouch);
    CutWorld w;
    SceneObject& h = w.rope("Rope", 0.0f, 5.0f, 9);
    w.addCutter(c.useTouch);
    w.scene.advance(20);
    const std::int64_t f = w.next();
    const Vec2 top = w.screen({xOf(4), 6.0f}), bottom = w.screen({xOf(4), 3.0f});
    if (c.strokeByTouch) {
      w.script->touchDown(f, 0, top).touchMove(f + 1, 0, bottom).touchUp(f + 2, 0);
    } else {
      w.script->mouseDown(f, engine::MouseButton::Left, top)
          .mouseMove(f + 1, bottom)
          .mouseUp(f + 2, engine::MouseButton::Left, bottom);
    }
    w.scene.advance(1);
    EXPECT_EQ(w.cutter->cutting(), c.cuts);
    if (c.cuts) {
      EXPECT_NEAR(w.cutterObject->position().x, xOf(4), 1e-3);
    }
    if (c.cuts) {
      EXPECT_FLOAT_EQ(w.cutterObject->position().z, -1.0f);
    }
    w.scene.advance(3);
    EXPECT_EQ(h.childCount() == 3, c.cuts);
    EXPECT_FALSE(w.cutter->cutting());
  }
}

TEST(RopeCutter, OneStrokeAcrossTwoRopesCutsOnlyTheFirstUntilThePauseIsOver) {
  CutWorld w;
  SceneObject& upper = w.rope("Upper", 0.0f, 5.0f, 9);
  SceneObject& lower = w.rope("Lower", 0.0f, 4.0f, 9);
  w.addCutter(true);
  w.scene.advance(20);
  w.slash(xOf(5), 6.0f, 3.0f);
  EXPECT_EQ(upper.childCount(), 4);
  EXPECT_EQ(lower.childCount(), 9);
  w.rest();
  w.slash(xOf(5), 4.5f, 3.0f);
  EXPECT_EQ(lower.childCount(), 4);
}

TEST(RopeCutter, EndLinksAndLinksAlreadyCutAreNeverCut) {
  CutWorld w;
  SceneObject& h = w.rope("Rope", 0.0f, 5.0f, 9);
  w.addCutter(true);
  w.scene.advance(20);
  w.slash(xOf(1) - 0.15f);  // link 1 alone: a trigger without a joint
  w.rest();
  w.slash(xOf(9) + 0.15f);  // link 9 alone
  w.rest();
  EXPECT_EQ(h.childCount(), 9);
  EXPECT_EQ(w.scene.find("new part"), nullptr);
  SceneObject* fifth = CutWorld::link(h, "chain 5");
  w.slash(xOf(5));
  w.rest();
  ASSERT_NE(fifth->parent(), &h);
  ASSERT_EQ(w.partsNamed("new part"), 1);
  w.slash(xOf(5));  // the parked link is a trigger now
  EXPECT_EQ(w.partsNamed("new part"), 1);
  EXPECT_EQ(h.childCount(), 4);
}

TEST(RopeCutter, EachRopePieceTakesItsOwnCutsAndTheTotalIsCapped) {
  // One rope of 17 links; cuts at links 10 and 6 of the first piece, then at 4 (refused: the
  // piece has had two), then two on the piece split off by the first cut.
  CutWorld w;
  SceneObject& h = w.rope("Rope", -2.0f, 5.0f, 17);
  w.addCutter(true);
  w.cutter->limitCutPerObject = true;
  w.scene.advance(20);
  const auto at = [](int k) { return xOf(k, -2.0f); };
  w.slash(at(10));
  w.rest();
  SceneObject* firstPart = w.scene.find("new part");
  ASSERT_NE(firstPart, nullptr);
  ASSERT_EQ(firstPart->childCount(), 7);  // 11..17
  w.slash(at(6));
  w.rest();
  EXPECT_EQ(h.childCount(), 5);
  w.slash(at(4));
  w.rest();
  EXPECT_EQ(h.childCount(), 5);  // refused
  EXPECT_TRUE(CutWorld::jointOn(*CutWorld::link(h, "chain 4")));
  w.slash(at(15));
  w.rest();
  w.slash(at(13));
  w.rest();
  EXPECT_EQ(firstPart->childCount(), 2);  // 11, 12

  CutWorld total;
  SceneObject& r = total.rope("Rope", -2.0f, 5.0f, 17);
  total.addCutter(true);
  total.cutter->limitCutCount = true;
  total.cutter->maxCutCount = 2;
  total.scene.advance(20);
  for (int k : {4, 8, 12}) {
    total.slash(xOf(k, -2.0f));
    total.rest();
  }
  EXPECT_EQ(total.cutter->cutCount(), 2);
  EXPECT_EQ(r.childCount(), 3);
  EXPECT_EQ(total.partsNamed("new part"), 2);
}

TEST(RopeCutter, ARefusedCutStillRestartsThePause) {
  CutWorld w;
  SceneObject& upper = w.rope("Upper", 0.0f, 5.0f, 9);
  w.rope("Lower", 0.0f, 4.0f, 9);
  w.addCutter(true);
  w.cutter->limitCutPerObject = true;
  w.cutter->maxCutPerObject = 1;
  w.scene.advance(20);
  w.slash(xOf(7), 5.5f, 4.5f);
  w.rest();
  // A stroke over the upper rope (refused: it has had its cut), then at once the lower rope.
  w.swipe({xOf(3), 5.5f}, {xOf(3), 4.6f});
  w.swipe({xOf(3), 4.5f}, {xOf(3), 3.5f});
  EXPECT_EQ(upper.childCount(), 6);
  EXPECT_EQ(w.scene.find("Lower")->childCount(), 9);
}

TEST(RopeCutter, AStrokeWhileTheGameIsPausedCutsNothing) {
  CutWorld w;
  SceneObject& h = w.rope("Rope", 0.0f, 5.0f, 9);
  w.addCutter(true);
  w.scene.advance(20);
  w.scene.setTimeScale(0.0f);
  w.slash(xOf(4));
  EXPECT_FALSE(w.cutter->cutting());
  // The finger still down when the game resumes: the cutter starts afresh where it is.
  const std::int64_t f = w.next();
  w.script->touchDown(f, 0, w.screen({xOf(6), 6.0f})).touchMove(f + 1, 0, w.screen({xOf(6), 5.5f}));
  w.scene.advance(2);
  w.scene.setTimeScale(1.0f);
  w.script->touchMove(w.next(), 0, w.screen({xOf(6), 5.6f}));
  w.scene.advance(1);
  EXPECT_EQ(h.childCount(), 9);
  w.script->touchMove(w.next(), 0, w.screen({xOf(6), 3.0f})).touchUp(w.next() + 1, 0);
  w.scene.advance(3);
  EXPECT_EQ(h.childCount(), 5);
}

TEST(RopeCutter, TheTrailComesBackOnlyAfterTheCutterStoodOnTheFingerAMoment) {
  CutWorld w;
  w.addCutter(true);
  auto* trail = w.cutterObject->getComponent<engine::TrailRenderer>();
  w.scene.advance(5);
  EXPECT_FLOAT_EQ(trail->time, 0.0f);  // nothing down: hidden
  w.script->touchDown(w.next(), 0, w.screen({1.0f, 1.0f}));
  w.scene.advance(2);  // 0.033 s on the finger
  EXPECT_FLOAT_EQ(trail->time, 0.0f);
  w.scene.advance(3);
  EXPECT_FLOAT_EQ(trail->time, 0.4f);
  w.script->touchUp(w.next(), 0);
  w.scene.advance(2);  // the lifted finger is still listed in the frame it ends
  EXPECT_FLOAT_EQ(trail->time, 0.0f);
}

TEST(RopeCutter, ASlowStrokeAcrossABuiltHangingRopeCutsItOnce) {
  // A rope built by RuntimeRope and hanging under gravity: the cutter meets it through its own
  // trigger contact as well as through the stroke.
  ropetest::RopeWorld r;
  engine::MaterialLibrary::global().add({"Vine", {"vine"}, {}, {0.0f, 0.0f}, {9.0f, 1.0f}});
  r.runtime->useLineRenderer = true;
  r.runtime->ropeMat = {"Vine"};
  auto input = std::make_unique<engine::ScriptedInput>();
  engine::ScriptedInput* script = input.get();
  r.scene.input().setSource(std::move(input));
  r.scene.input().setScreenSize(1280, 720);
  engine::Camera* camera = nullptr;
  RopeCutter* cutter = nullptr;
  r.scene.build([&] {
    SceneObject& cam = r.scene.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.setPosition({2.0f, 4.0f, -10.0f});
    camera = &cam.addComponent<engine::Camera>();
    SceneObject& c = r.scene.createObject("Cutter");
    c.addComponent<engine::CircleCollider>().setTrigger(true);
    cutter = &c.addComponent<RopeCutter>();
    cutter->useTouch = true;
  });
  r.start();
  r.buildAll();
  r.scene.advance(60);
  SceneObject* holder = r.holder();
  ASSERT_NE(holder, nullptr);
  const int links = holder->childCount();
  const auto screen = [&](float y) { return camera->worldToScreenPoint({2.1f, y, 0.0f}); };
  std::int64_t f = r.scene.time().frameCount + 1;
  script->touchDown(f, 0, screen(6.5f));
  for (int i = 1; i <= 40; ++i)
    script->touchMove(f + i, 0, screen(6.5f - 0.1f * static_cast<float>(i)));
  script->touchUp(f + 41, 0);
  r.scene.advance(45);
  int off = 0;
  for (SceneObject* o : r.scene.findAllWithTag("rope2D"))
    if (auto* j = o->getComponent<HingeJoint>();
        j != nullptr && !j->enabled() && o->parent() != nullptr)
      off += o->parent()->name() == "Broken Chains Holder" ? 1 : 0;
  EXPECT_EQ(off, 1);
  EXPECT_LT(holder->childCount(), links);
  EXPECT_NE(r.scene.find("new part"), nullptr);
}

TEST(RopeCutter, ARopeWhoseLinksShareANameIsReportedOnceAndLeftWhole) {
  CutWorld w;
  SceneObject& h = w.rope("Unnamed Rope", 0.0f, 5.0f, 9);
  for (SceneObject* l : h.children()) l->setName("Vine Link");
  w.addCutter(true);
  w.scene.advance(20);
  test::expectError(
      "rope \"Unnamed Rope\" cannot be cut at \"Vine Link\": another link of the rope has the same "
      "name");
  w.slash(xOf(4));
  w.rest();
  w.slash(xOf(6));
  EXPECT_EQ(h.childCount(), 9);
  for (SceneObject* l : h.children())
    if (auto* j = l->getComponent<HingeJoint>()) {
      EXPECT_TRUE(j->enabled());
    }
  int reports = 0;
  for (const auto& line : w.scene.log().lines())
    reports += line.text.find("cannot be cut") != std::string::npos ? 1 : 0;
  EXPECT_EQ(reports, 1);
}

// ---- breaking ----

struct BreakWorld : CutWorld {
  SceneObject* holder = nullptr;
  BreakWorld() { holder = &rope("Rope", 0.0f, 5.0f, 8, true); }
  /// Link k wherever it is now: in the rope, in a piece split off, or parked.
  SceneObject* at(int k) const {
    for (SceneObject* o : scene.findAllWithTag("rope2D"))
      if (o->name() == "chain " + std::to_string(k)) return o;
    return nullptr;
  }
  /// Turns and moves every link after link k (wherever it is now) as one piece, so that the
  /// rope bends or stretches at link k only.
  void bendAfter(int k, float degrees, float stretch = 0.0f) {
    for (int i = k + 1; i <= 8; ++i) {
      SceneObject* l = at(i);
      l->setRotation(degrees);
      l->setPosition({xOf(i) + stretch, 5.0f, 0.0f});
    }
  }
  Breakable* breakable(int k) const { return at(k)->getComponent<Breakable>(); }
};

TEST(Breakable, BreaksWhenBentOrStretchedPastItsLimits) {
  struct Case {
    float degrees;
    float stretch;
    bool breaks;
  } cases[] = {
      {35.0f, 0.0f, true},   // bent past 30 degrees
      {25.0f, 0.0f, false},  // bent, within
      {-35.0f, 0.0f, true},  // either way
      {0.0f, 0.9f, true},    // 1.4 apart, past 1.3
      {0.0f, 0.7f, false},   // 1.2 apart
      {40.0f, 0.9f, true},   // both at once: one break
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.degrees << " degrees, " << c.stretch << " further");
    BreakWorld w;
    w.scene.advance(70);  // past the first second
    w.bendAfter(4, c.degrees, c.stretch);
    w.scene.advance(3);
    EXPECT_EQ(w.breakable(4)->broken(), c.breaks);
    EXPECT_EQ(w.holder->childCount() == 3, c.breaks);  // links 1..3 stay
    EXPECT_EQ(w.partsNamed("new part"), c.breaks ? 1 : 0);
    for (int k : {2, 3, 5, 6, 7}) EXPECT_FALSE(w.breakable(k)->broken()) << k;
  }
}

TEST(Breakable, ABreakTakesTheLinkOutAndPlaysOnTheOneSharedSource) {
  BreakWorld w;
  for (int k = 2; k <= 7; ++k) w.breakable(k)->chainBreakSound = {"snap"};
  int players = 0;
  for (SceneObject* o : w.scene.roots()) players += o->name() == "Break Sound Player" ? 1 : 0;
  EXPECT_EQ(players, 1);
  w.scene.advance(70);
  SceneObject* link = w.at(5);
  w.bendAfter(5, 45.0f);
  w.scene.advance(3);
  EXPECT_FALSE(CutWorld::jointOn(*link));
  EXPECT_TRUE(link->getComponent<Collider>()->isTrigger());
  EXPECT_FALSE(link->getComponent<engine::SpriteRenderer>()->enabled());
  EXPECT_NE(link->parent(), w.holder);
  EXPECT_EQ(CutWorld::playing(*w.scene.find("Break Sound Player")), "snap");
}

TEST(Breakable, NothingBreaksInTheFirstSecondAfterTheLinkIsEnabled) {
  BreakWorld w;
  w.bendAfter(3, 60.0f);
  w.scene.advance(55);  // 0.92 s
  EXPECT_FALSE(w.breakable(3)->broken());
  EXPECT_EQ(w.holder->childCount(), 8);
  w.scene.advance(10);
  EXPECT_TRUE(w.breakable(3)->broken());
  // Switched off and on again, the link has a new second of grace.
  Breakable* b = w.breakable(2);
  b->setEnabled(false);
  b->setEnabled(true);
  w.bendAfter(2, 60.0f);
  w.scene.advance(30);
  EXPECT_FALSE(b->broken());
  w.scene.advance(40);
  EXPECT_TRUE(b->broken());
}

TEST(Breakable, WithALimitTheRopeStopsBreakingAfterItsBreaksCountedOnEveryLink) {
  BreakWorld w;
  for (int k = 2; k <= 7; ++k) {
    w.breakable(k)->limitBreakCount = true;
    w.breakable(k)->maxBreakCount = 3;
    w.breakable(k)->setEnabled(false);  // the limit is read when enabled
    w.breakable(k)->setEnabled(true);
  }
  w.scene.advance(70);
  // Breaking from the bottom up keeps the links above in the first piece.
  for (int k : {6, 5, 4}) {
    w.bendAfter(k, 50.0f);
    w.scene.advance(3);
    ASSERT_TRUE(w.breakable(k)->broken()) << k;
  }
  EXPECT_EQ(w.breakable(2)->breakCount, 3);
  EXPECT_EQ(w.breakable(3)->breakCount, 3);
  w.bendAfter(3, 50.0f);
  w.scene.advance(3);
  EXPECT_FALSE(w.breakable(3)->broken());
  EXPECT_EQ(w.holder->childCount(), 3);
}

TEST(Breakable, ALinkWhoseJointWasSwitchedOffOtherwiseStopsWithoutASound) {
  BreakWorld w;
  for (int k = 2; k <= 7; ++k) w.breakable(k)->chainBreakSound = {"snap"};
  w.scene.advance(70);
  w.at(4)->getComponent<HingeJoint>()->setEnabled(false);
  w.bendAfter(4, 60.0f, 1.0f);
  w.scene.advance(3);
  EXPECT_TRUE(w.breakable(4)->broken());
  EXPECT_EQ(CutWorld::playing(*w.scene.find("Break Sound Player")), "");
  EXPECT_EQ(w.holder->childCount(), 8);  // no split either: that is the cutter's to do
}

// ---- scene data ----

TEST(RopeCutData, OutOfRangeCutterAndBreakableValuesAreLoadErrors) {
  engine::Scene scene;
  scene.setLoader(
      std::make_unique<engine::SceneFile>(std::vector<std::string>{"tests/scenes/ropes"}));
  test::expectError("Cannot load scene 'cut_BadFields'");
  EXPECT_FALSE(scene.loadSceneNow("cut_BadFields"));
  const std::string& e = scene.lastLoadError();
  for (const char* path :
       {"/objects/0/components/RopeCutter/maxCutCount: expected at least 1, found 0",
        "/objects/0/components/RopeCutter/maxCutPerObject: expected at least 1, found -1",
        "/objects/0/components/RopeCutter/distanceFromCam: expected more than 0, found 0",
        "/objects/1/components/Breakable/breakAngle: expected at most 180, found 200",
        "/objects/1/components/Breakable/breakDistance: expected more than 0, found -1",
        "/objects/1/components/Breakable/maxBreakCount: expected at least 1, found 0"})
    EXPECT_NE(e.find(path), std::string::npos) << path << "\n" << e;
}

}  // namespace
}  // namespace cuttest

namespace cuttest {
namespace {

TEST(Breakable, ARopeBuiltFromABreakableTemplateSettlesWholeAndBreaksWhenPulled) {
  // Every link copies the template's Breakable; the rope is built link by link, falls into its
  // sag and swings, and stays whole until it is pulled hard.
  ropetest::RopeWorld r;
  engine::MaterialLibrary::global().add({"Vine", {"vine"}, {}, {0.0f, 0.0f}, {9.0f, 1.0f}});
  r.runtime->useLineRenderer = true;
  r.runtime->ropeMat = {"Vine"};
  r.scene.build([&] { r.link->addComponent<Breakable>(); });
  r.start();
  r.buildAll();
  r.scene.advance(300);
  SceneObject* holder = r.holder();
  ASSERT_NE(holder, nullptr);
  const int links = holder->childCount();
  EXPECT_GE(links, 8);
  for (SceneObject* l : holder->children()) {
    auto* b = l->getComponent<Breakable>();
    ASSERT_NE(b, nullptr);
    if (l->getComponent<HingeJoint>() != nullptr) {
      EXPECT_FALSE(b->broken()) << l->name();
    }
  }
  EXPECT_EQ(r.scene.find("new part"), nullptr);
  // A hard pull down at the middle link tears the rope there.
  auto* middle = holder->child(links / 2)->getComponent<engine::RigidBody>();
  for (int i = 0; i < 30 && r.scene.find("new part") == nullptr; ++i) {
    middle->addForce({0.0f, -400.0f});
    r.scene.advance(1);
  }
  EXPECT_NE(r.scene.find("new part"), nullptr);
}

}  // namespace
}  // namespace cuttest
