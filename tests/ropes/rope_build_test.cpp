/*
 * Builds ropes between two end objects in a simulated scene and checks what the builder leaves
 * behind: the links and their joints, the line drawn over them, the warnings, and the pool the
 * link copies come from. A test first changes the fixture's options or the runtime component, then
 * calls start(), then asks for a rope, because the component checks its template and corrects its
 * settings at start. buildAll() serves the tests that look at finished ropes; those that look into
 * a build call CreateRequested() and step the scene by hand. Removal and rebuilding share one
 * pool, so the counts there depend on the order of the calls.
 */
#include <cmath>

#include "rope_fixture.h"

namespace ropetest {
namespace {

using engine::Collider;
using engine::Key;
using engine::Renderer;

// Counts through the full component list because a link may carry more than one hinge, as link 2
// does; 0 means the link has none.
int hingeCount(const SceneObject& o) {
  return static_cast<int>(o.getComponents<HingeJoint>().size());
}

// The collider is used without a null check, so pass only objects that have one.
bool isTrigger(const SceneObject& o) {
  return o.getComponent<Collider>()->isTrigger();
}

// Looks up the base Renderer type, so it does not matter which kind of renderer the link has; the
// object must have one.
bool rendererOn(const SceneObject& o) {
  return o.getComponent<Renderer>()->enabled();
}

// The built rope, link by link, as the climbing and cutting code will find it.
TEST(RopeBuild, LeavesTheChainOfLinksBetweenTheEnds) {
  RopeWorld w;
  w.start();
  w.buildAll();
  SceneObject* holder = w.holder();
  ASSERT_NE(holder, nullptr);
  // The runtime component must point at the same holder that the fixture finds in the scene.
  EXPECT_EQ(holder, w.runtime->chainsHolder());
  auto links = w.links(*holder);
  const int n = static_cast<int>(links.size());
  // Four units apart, the estimate is trunc(4 / 0.475) = 8 links after link 1.
  ASSERT_EQ(n, 9);
  // k is the link number used in the names, counted from 1, while the vector counts from 0; hence
  // k - 1 for link k and plain k for the link after it.
  for (int k = 1; k <= n; ++k) {
    const SceneObject& l = *links[static_cast<std::size_t>(k - 1)];
    EXPECT_EQ(l.name(), "chain " + std::to_string(k));
    EXPECT_EQ(l.tag(), "rope2D");
    EXPECT_TRUE(l.activeInHierarchy());
  }
  const SceneObject& first = *links.front();
  const SceneObject& last = *links.back();
  EXPECT_LT(Vec3::distance(first.position(), w.a->position()), 0.02f);
  EXPECT_TRUE(isTrigger(first));
  EXPECT_EQ(hingeCount(first), 0);
  EXPECT_TRUE(isTrigger(last));
  EXPECT_EQ(hingeCount(last), 0);
  // The last link need not sit on B when placed: a remainder of up to one spacing may be left.
  EXPECT_LE(Vec3::distance(last.position(), w.b->position()), kSpacing);

  // Link 2: its own hinge to link 3 and one added back to link 1.
  auto second = links[1]->getComponents<HingeJoint>();
  // The order matters to the loop below: getComponent yields the hinge to the next link, so the
  // added hinge back to link 1 must come second.
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0]->connectedBody(), bodyOf(*links[2]));
  EXPECT_EQ(second[1]->connectedBody(), bodyOf(first));
  for (int k = 2; k < n; ++k) {
    const SceneObject& l = *links[static_cast<std::size_t>(k - 1)];
    auto* h = l.getComponent<HingeJoint>();
    ASSERT_NE(h, nullptr) << l.name();
    EXPECT_TRUE(h->enabled());
    EXPECT_TRUE(h->isConstraintActive());
    EXPECT_EQ(h->connectedBody(), bodyOf(*links[static_cast<std::size_t>(k)]));
    EXPECT_FALSE(isTrigger(l));
    // With 9 links, limits are expected on links 2 to 7 and not on link 8, whose hinge goes to the
    // last link.
    EXPECT_EQ(h->useLimits(), k != n - 1) << l.name();  // the template's limits, but link N-1
  }

  // The ends hold links 1 and N at 0.01 and are moved only by code.
  auto* ja = w.a->getComponent<DistanceJoint>();
  auto* jb = w.b->getComponent<DistanceJoint>();
  ASSERT_NE(ja, nullptr);
  ASSERT_NE(jb, nullptr);
  EXPECT_FLOAT_EQ(ja->distance(), 0.01f);
  EXPECT_FLOAT_EQ(jb->distance(), 0.01f);
  EXPECT_EQ(ja->connectedBody(), bodyOf(first));
  EXPECT_EQ(jb->connectedBody(), bodyOf(last));
  EXPECT_TRUE(bodyOf(*w.a)->isKinematic());
  EXPECT_TRUE(bodyOf(*w.b)->isKinematic());

  // Drawn by the links themselves, end links hidden; no line.
  EXPECT_FALSE(rendererOn(first));
  EXPECT_FALSE(rendererOn(last));
  for (int k = 2; k < n; ++k) EXPECT_TRUE(rendererOn(*links[static_cast<std::size_t>(k - 1)]));
  EXPECT_EQ(holder->getComponent<UseLineRenderer>(), nullptr);
}

TEST(RopeBuild, TheRopeHangsFromItsEnds) {
  RopeWorld w;
  w.start();
  w.buildAll();
  // 180 frames are 3 s at 60 frames a second, time for the rope to fall into its sag.
  w.scene.advance(180);
  auto links = w.links(*w.holder());
  ASSERT_EQ(links.size(), 9u);
  EXPECT_LT(Vec3::distance(links.front()->position(), w.a->position()), 0.05f);
  EXPECT_LT(Vec3::distance(links.back()->position(), w.b->position()), 0.05f);
  EXPECT_LT(links[4]->position().y, 4.9f);  // sags in the middle
  for (std::size_t i = 1; i < links.size(); ++i) {
    const float gap = Vec3::distance(links[i - 1]->position(), links[i]->position());
    // Joints give a little under load, so a gap may be up to 15 percent over the spacing; a larger
    // one means that neighbours have come apart.
    EXPECT_LT(gap, kSpacing * 1.15f)
        << "between " << links[i - 1]->name() << " and " << links[i]->name();
  }
}

// Each link lies along the line A-B; a vertical rope too.
TEST(RopeBuild, LinksTurnAlongTheLineBetweenTheEnds) {
  // The angle is that of an undirected line, kept within 90 degrees either way. From A at (0, 5)
  // to B at (-3, 2) the direction is 225 degrees, yet the link is expected at 45; straight down
  // counts as 90, not -90.
  struct Case {
    Vec3 b;
    float degrees;
  };
  for (const Case& c : {Case{{4.0f, 5.0f, 0.0f}, 0.0f}, Case{{3.0f, 2.0f, 0.0f}, -45.0f},
                        Case{{-3.0f, 2.0f, 0.0f}, 45.0f}, Case{{0.0f, 1.0f, 0.0f}, 90.0f}}) {
    RopeWorld::Options o;
    o.b = c.b;
    RopeWorld w(o);
    w.runtime->connectToA = w.runtime->connectToB = false;
    w.runtime->lockFirstChain = w.runtime->lockLastChain = true;
    w.start();
    // Link 1 is placed within this call, so its angle can be read before any frame runs and
    // physics could turn it.
    w.runtime->CreateRequested();
    SceneObject* holder = w.holder();
    ASSERT_NE(holder, nullptr);
    EXPECT_NEAR(holder->child(0)->rotation(), c.degrees, 0.01f) << c.b.x << "," << c.b.y;
  }
}

TEST(RopeBuild, ATimedBuildPlacesOneLinkPerDelay) {
  RopeWorld w;
  w.runtime->delay = 0.1f;
  w.start();
  w.runtime->CreateRequested();
  SceneObject* holder = w.holder();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->childCount(), 1);  // link 1 at once
  // Five frames are 0.083 s, just short of the 0.1 s delay; the sixth frame completes it. The wait
  // then starts again, so link 3 needs six more.
  w.scene.advance(5);
  EXPECT_EQ(holder->childCount(), 1);
  w.scene.advance(1);  // 0.1 s
  EXPECT_EQ(holder->childCount(), 2);
  w.scene.advance(6);
  EXPECT_EQ(holder->childCount(), 3);
  w.finishBuilds();
  EXPECT_EQ(holder->childCount(), 9);
}

TEST(RopeBuild, TheImmediateFormBuildsAllAtOnceAndAddsTheLineLast) {
  RopeWorld w;
  w.start();
  SceneObject& holder = w.scene.createObject("Chains Holder");
  // Called directly, without the component's request, so the caller supplies the holder. The last
  // argument plays the part of ropeLength: 1 gives 9 links here, while 2 gives 14 in the placement
  // test below.
  w.runtime->rope().CreateRope(holder, *w.link, *w.a, *w.b, false, false, false, false, true, true,
                               {"Vine"}, 0.3f, 1);
  EXPECT_EQ(holder.childCount(), 9);
  auto* line = holder.getComponent<UseLineRenderer>();
  ASSERT_NE(line, nullptr);
  // The line component needs a frame to start before its chains and its line can be checked.
  w.scene.advance(1);
  ASSERT_EQ(line->chains().size(), 9u);  // collected when it started
  ASSERT_NE(line->line(), nullptr);
  EXPECT_EQ(line->line()->positionCount(), 9);
  EXPECT_FLOAT_EQ(line->line()->startWidth, 0.3f);
}

TEST(RopeBuild, RopeLengthTwoPlacesAboutTwiceTheLinks) {
  RopeWorld w;
  w.runtime->ropeLength = 2;
  w.start();
  w.buildAll();
  auto links = w.links(*w.holder());
  // 14 against 9: the estimate is truncated before it is doubled, so the gaps grow toward B.
  EXPECT_EQ(links.size(), 14u);
  w.scene.advance(120);  // joints set from the positions as placed: the rope is not longer
  EXPECT_LT(Vec3::distance(links.back()->position(), w.b->position()), 0.05f);
}

TEST(RopeBuild, LinksArePlacedByDividingWhatIsLeftByTheEstimate) {
  RopeWorld w;
  w.start();
  SceneObject& holder = w.scene.createObject("Chains Holder");
  w.runtime->rope().CreateRope(holder, *w.link, *w.a, *w.b, false, false, true, true, true, false,
                               {}, 0.0f, 2);
  // Estimates 16, 14, 12, ...: the first gaps are a quarter of the distance over 4 units / 16.
  ASSERT_EQ(holder.childCount(), 14);
  EXPECT_NEAR(holder.child(1)->position().x, 0.25f, 1e-4f);
  // After the first gap 3.75 is left: 3.75 / 0.475 = 7.89, truncated to 7 and doubled to 14, so
  // the second gap is 3.75 / 14 = 0.268 and link 3 lies at about 0.518.
  EXPECT_NEAR(holder.child(2)->position().x, 0.25f + 3.75f / 14.0f, 1e-4f);
  for (int i = 1; i < 14; ++i) {
    const float gap = holder.child(i)->position().x - holder.child(i - 1)->position().x;
    EXPECT_GT(gap, 0.0f);
    EXPECT_LT(gap, kSpacing);
  }
  // Carried on by the same rule, about 0.39 is left after link 14. That is less than one spacing,
  // so the estimate truncates to 0 and no link 15 follows.
  EXPECT_LT(w.b->position().x - holder.child(13)->position().x, kSpacing);
}

TEST(RopeBuild, UnconnectedEndsAreLockedOnRequest) {
  RopeWorld w;
  w.runtime->connectToA = false;
  w.runtime->connectToB = false;
  w.runtime->lockFirstChain = true;
  w.runtime->lockLastChain = true;
  w.start();
  w.buildAll();
  auto links = w.links(*w.holder());
  EXPECT_TRUE(bodyOf(*links.front())->isKinematic());
  EXPECT_TRUE(bodyOf(*links.back())->isKinematic());
  // An inner link serves as the contrast: locking must reach the two ends only, or the rope could
  // not hang.
  EXPECT_FALSE(bodyOf(*links[3])->isKinematic());
  EXPECT_EQ(w.a->getComponent<DistanceJoint>(), nullptr);
  EXPECT_EQ(w.b->getComponent<DistanceJoint>(), nullptr);
}

// ---- bad input: a warning, nothing built, nothing else changed ----

TEST(RopeBuild, BadInputLogsItsWarningAndBuildsNothing) {
  // Options hold what must be decided when the world is constructed; spoil changes a finished
  // world before it starts and may be empty.
  struct Case {
    const char* what;
    std::function<void(RopeWorld&)> spoil;
    RopeWorld::Options options;
    std::string warning;
  };
  RopeWorld::Options close;
  close.b = {0.9f, 5.0f, 0.0f};  // trunc(0.9 / 0.475) = 1
  RopeWorld::Options noCollider;
  noCollider.collider = false;
  RopeWorld::Options noHinge;
  noHinge.hinge = false;
  RopeWorld::Options noTemplate;
  noTemplate.withTemplate = false;
  const std::vector<Case> cases = {
      {"no template", nullptr, noTemplate, "Chain Object Isn't Assigned"},
      {"no collider", nullptr, noCollider, "Chain Object Has No Collider"},
      {"no hinge", nullptr, noHinge, "Chain Object Has No Hinge Joint"},
      {"no point A",
       [](RopeWorld& w) { w.runtime->pointA = nullptr; },
       {},
       "PointA Isn't Assigned"},
      {"no point B",
       [](RopeWorld& w) { w.runtime->pointB = nullptr; },
       {},
       "PointB Isn't Assigned"},
      {"same ends",
       [](RopeWorld& w) { w.runtime->pointB = w.a; },
       {},
       "Same Object Is Assigned For Both PointA and PointB"},
      {"too close", nullptr, close,
       "Distance from A (PointA) to B (PointB) is very small, increase distance"},
  };
  for (const Case& c : cases) {
    RopeWorld w(c.options);
    // Calling an empty std::function throws, so cases without a spoil step must skip it.
    if (c.spoil) c.spoil(w);
    w.start();
    // start() already logs the template warnings. Without clearing them, the template cases would
    // pass even if the build itself logged nothing.
    w.scene.log().clear();
    w.buildAll();
    EXPECT_TRUE(w.logged(c.warning)) << c.what;
    EXPECT_EQ(w.holder(), nullptr) << c.what;
    // Checked through the fixture's own ends, since the runtime's pointA or pointB may be null or
    // the same object in these cases.
    EXPECT_EQ(w.a->getComponent<DistanceJoint>(), nullptr) << c.what;
    EXPECT_EQ(w.b->getComponent<DistanceJoint>(), nullptr) << c.what;
  }
}

TEST(RopeBuild, TheTemplateIsCheckedWhenTheComponentStarts) {
  RopeWorld::Options o;
  o.hinge = false;
  RopeWorld w(o);
  w.start();
  EXPECT_TRUE(w.logged("Chain Object Has No Hinge Joint"));
  RopeWorld::Options none;
  none.withTemplate = false;
  RopeWorld n(none);
  n.runtime->ropeLength = 0;
  n.start();
  EXPECT_TRUE(n.logged("Chain Object Isn't Assigned"));
  // A ropeLength of 0 is raised to 1 at start, even when the template is missing.
  EXPECT_EQ(n.runtime->ropeLength, 1);
}

// ---- keys, the ring, removal ----

// A rope built at run time has no holder of its own in scene data to say how its line behaves:
// the builder hands its follow flag and leaves to the line, plain or not.
TEST(RopeBuild, TheLineTakesTheFollowFlagAndTheLeavesFromTheBuilder) {
  for (bool given : {false, true}) {
    SCOPED_TRACE(given);
    RopeWorld w;
    engine::ParticleEffect* leaves = nullptr;
    w.scene.build(
        [&] { leaves = &w.scene.createObject("Leaves").addComponent<engine::ParticleEffect>(); });
    w.runtime->useLineRenderer = true;
    w.runtime->followCamera = given;
    // Only the effect is handed over; the line's useLeaves is expected to follow from whether
    // there is one.
    if (given) w.runtime->leavesEffect = leaves;
    w.start();
    w.buildAll();
    ASSERT_NE(w.holder(), nullptr);
    const auto* line = w.holder()->getComponent<game::UseLineRenderer>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->followCamera, given);
    EXPECT_EQ(line->useLeaves, given);
    EXPECT_EQ(line->leavesEffect.get(), given ? leaves : nullptr);
  }
}

TEST(RopeBuild, KeyCBuildsAndKeyRRemoves) {
  RopeWorld w;
  auto input = std::make_unique<engine::ScriptedInput>();
  input->keyDown(2, Key::R).keyUp(3, Key::R);  // before any rope: nothing happens
  input->keyDown(5, Key::C).keyUp(6, Key::C);
  input->keyDown(40, Key::R).keyUp(41, Key::R);
  w.scene.input().setSource(std::move(input));
  // Stops between the R press at frame 2 and the C press at frame 5. The next 30 frames take in
  // the build but end before R at frame 40.
  w.scene.advance(4);
  EXPECT_EQ(w.holder(), nullptr);
  w.scene.advance(30);
  ASSERT_NE(w.holder(), nullptr);
  EXPECT_EQ(w.holder()->childCount(), 9);
  w.scene.advance(10);
  EXPECT_EQ(w.holder(), nullptr);
}

TEST(RopeBuild, APointsHolderMakesARingOfRopes) {
  struct Case {
    int points;
    bool closing;
    int ropes;
  };
  // Three points give P0-P1 and P1-P2, and closing adds P2-P0. A single point closes onto itself
  // at distance 0, which is refused with a warning; no points give no ropes.
  for (const Case& c : {Case{3, true, 3}, Case{3, false, 2}, Case{1, true, 0}, Case{0, true, 0}}) {
    RopeWorld w;
    SceneObject& points = w.scene.createObject("Points");
    const Vec3 at[] = {{0, 6, 0}, {4, 6, 0}, {2, 3, 0}};
    for (int i = 0; i < c.points; ++i) w.makeEnd("P" + std::to_string(i), at[i]).setParent(&points);
    w.runtime->pointsHolder = &points;
    // With no single pair of ends set, the ropes counted can come only from the points.
    w.runtime->pointA = w.runtime->pointB = nullptr;
    w.runtime->connectEndPoints = c.closing;
    w.start();
    w.buildAll();
    int holders = 0;
    for (SceneObject* r : w.scene.roots()) holders += r->name() == "Chains Holder" ? 1 : 0;
    EXPECT_EQ(holders, c.ropes) << c.points << " points";
    if (c.points == 1) {
      EXPECT_TRUE(
          w.logged("Distance from P0 (PointA) to P0 (PointB) is very small, increase distance"));
    }
  }
}

TEST(RopeBuild, RemoveGivesTheInnerLinksBackToThePool) {
  RopeWorld w;
  w.start();
  SceneObject* pool = w.scene.find("Available Chains Holder");
  ASSERT_NE(pool, nullptr);
  ASSERT_EQ(pool->childCount(), 50);
  for (SceneObject* c : pool->children()) {
    EXPECT_EQ(c->name(), "availableChain");
    EXPECT_FALSE(c->activeSelf());
  }
  w.buildAll();
  // The 9 links are moved out from under the pool object into the rope, leaving 50 - 9 = 41.
  EXPECT_EQ(pool->childCount(), 41);
  w.runtime->RemoveRequested();
  w.scene.advance(1);
  EXPECT_EQ(w.holder(), nullptr);
  // Links 3..N-3 come back (9 links: 3..6); links 1, 2, N-2, N-1 and N are destroyed.
  EXPECT_EQ(pool->childCount(), 45);
  // The list also tracks copies in use, so it held 50 during the first rope and loses the 5
  // destroyed ones here.
  EXPECT_EQ(w.runtime->rope().ropePool->pooledObjects.size(), 45u);
  for (SceneObject* c : pool->children()) {
    EXPECT_EQ(c->name(), "availableChain");
    EXPECT_FALSE(c->activeSelf());
  }
  // A second rope takes the returned copies first and makes none.
  w.buildAll();
  // Taken copies stay in the list while they leave the pool object: 45 tracked, 45 - 9 = 36 idle.
  EXPECT_EQ(w.runtime->rope().ropePool->pooledObjects.size(), 45u);
  EXPECT_EQ(pool->childCount(), 36);
  w.scene.advance(120);
  auto links = w.links(*w.holder());
  EXPECT_LT(Vec3::distance(links.back()->position(), w.b->position()), 0.05f);
}

TEST(RopeBuild, ThePoolGrowsPastFiftyAndKeepsTrackingTheCopies) {
  RopeWorld::Options o;
  o.b = {14.0f, 5.0f, 0.0f};  // trunc(14 / 0.475) = 29: 30 links a rope
  RopeWorld w(o);
  w.start();
  w.buildAll();
  // The first rope is not removed, so both are in use at once: 2 x 30 = 60 copies, 10 more than
  // the pool starts with.
  w.buildAll();
  auto& pool = *w.runtime->rope().ropePool;
  EXPECT_EQ(pool.pooledObjects.size(), 60u);
  for (const auto& copy : pool.pooledObjects) EXPECT_TRUE(copy->activeInHierarchy());
}

TEST(RopeBuild, EndObjectsDestroyedDuringTheBuildEndIt) {
  for (bool destroyA : {true, false}) {
    RopeWorld w;
    w.runtime->delay = 0.05f;
    w.start();
    w.runtime->CreateRequested();
    // The delay of 0.05 s is three frames, so seven frames leave the build partly done, with links
    // still to place.
    w.scene.advance(7);
    w.scene.destroy(destroyA ? *w.a : *w.b);
    w.scene.advance(2);
    // The build runs as a scene sequence; none may keep waiting for an end that is gone.
    EXPECT_EQ(w.scene.sequences().runningCount(), 0);
    const int placed = w.holder()->childCount();
    EXPECT_GT(placed, 1);
    EXPECT_LT(placed, 9);
    w.scene.advance(60);  // the rest of the rope falls; nothing breaks
    EXPECT_EQ(w.holder()->childCount(), placed);
  }
}

TEST(RopeBuild, AHolderDestroyedDuringTheBuildEndsIt) {
  RopeWorld w;
  w.runtime->delay = 0.05f;
  w.start();
  w.runtime->CreateRequested();
  w.scene.advance(7);
  w.scene.destroy(*w.holder());
  w.scene.advance(5);
  EXPECT_EQ(w.scene.sequences().runningCount(), 0);
  // No link was taken out of the pool for the rope that is gone.
  for (const auto& copy : w.runtime->rope().ropePool->pooledObjects) {
    // Copies already placed went with the holder, so their entries may be null and are skipped.
    if (copy) {
      EXPECT_FALSE(copy->activeInHierarchy()) << copy->name();
    }
  }
}

}  // namespace
}  // namespace ropetest
