#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleEffect.h"
#include "rope_fixture.h"

namespace ropetest {
namespace {

using engine::LineRenderer;
using engine::MaterialLibrary;

// A rope drawn as a line: 9 links, material "Vine" tiled 9 times along it.
struct LineRope : RopeWorld {
  SceneObject* holderObject = nullptr;
  UseLineRenderer* use = nullptr;

  explicit LineRope(float width = 0.0f) {
    MaterialLibrary::global().add({"Vine", {"vine"}, {}, {0.0f, 0.0f}, {9.0f, 1.0f}});
    runtime->useLineRenderer = true;
    runtime->ropeMat = {"Vine"};
    runtime->ropeWidth = width;
    start();
    buildAll();
    holderObject = holder();
    use = holderObject->getComponent<UseLineRenderer>();
  }
  LineRenderer& line() const { return *use->line(); }
  std::vector<SceneObject*> under(const std::string& name) const {
    SceneObject* o = scene.find(name);
    return o ? std::vector<SceneObject*>(o->children().begin(), o->children().end())
             : std::vector<SceneObject*>{};
  }
  /// Cuts link k as the cutter will: its joint off, then the split.
  void cut(int k, bool newMat) {
    SceneObject* l = holderObject->child(k - 1);
    l->getComponent<HingeJoint>()->setEnabled(false);
    use->Split(l->name(), newMat);
  }
};

TEST(RopeLine, TheLineFollowsTheLinksEveryFrame) {
  LineRope r;
  ASSERT_NE(r.use, nullptr);
  ASSERT_NE(r.use->line(), nullptr);
  EXPECT_EQ(r.line().sharedMaterial.name, "Vine");
  EXPECT_FLOAT_EQ(r.line().startWidth, 0.5f);  // the template's drawn width
  EXPECT_FLOAT_EQ(r.line().endWidth, 0.5f);
  EXPECT_EQ(r.line().sortingOrder, 3);  // drawn where the links would be
  EXPECT_GT(r.line().smoothing, 0);
  for (SceneObject* l : r.links(*r.holderObject))
    EXPECT_FALSE(l->getComponent<SpriteRenderer>()->enabled());
  r.scene.advance(90);
  ASSERT_EQ(r.line().positionCount(), 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(r.line().position(i), r.holderObject->child(i)->position());
  EXPECT_LT(r.line().position(4).y, 4.9f);  // the drawn rope sags with the links
}

TEST(RopeLine, AGivenWidthIsKept) {
  LineRope r(0.3f);
  EXPECT_FLOAT_EQ(r.line().startWidth, 0.3f);
}

TEST(RopeLine, CuttingALinkSplitsTheRopeInTwoLines) {
  LineRope r;
  SceneObject* cutLink = r.holderObject->child(4);  // link 5 of 9
  r.cut(5, false);
  auto stays = r.links(*r.holderObject);
  ASSERT_EQ(stays.size(), 4u);
  for (int k = 1; k <= 4; ++k)
    EXPECT_EQ(stays[static_cast<std::size_t>(k - 1)]->name(), "chain " + std::to_string(k));
  EXPECT_EQ(r.use->chains().size(), 4u);
  EXPECT_EQ(r.line().positionCount(), 4);

  EXPECT_EQ(cutLink->parent(), r.scene.find("Broken Chains Holder"));
  EXPECT_TRUE(cutLink->getComponent<engine::Collider>()->isTrigger());

  auto moved = r.under("new part");
  ASSERT_EQ(moved.size(), 4u);  // links 6..9, link 9 without a joint as the last entry
  EXPECT_EQ(moved.front()->name(), "chain 6");
  EXPECT_EQ(moved.back()->name(), "chain 9");
  auto* other = r.scene.find("new part")->getComponent<UseLineRenderer>();
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->ropeMaterial.name, "Vine");
  r.scene.advance(2);
  ASSERT_NE(other->line(), nullptr);
  EXPECT_EQ(other->line()->positionCount(), 4);
  EXPECT_NEAR(other->line()->startWidth, 0.5f, 0.02f);  // its first link's box, turned a little
  EXPECT_EQ(other->line()->position(0), moved.front()->position());
  EXPECT_FLOAT_EQ(r.line().startWidth, 0.5f);
}

TEST(RopeLine, NewMaterialsPerPieceKeepTheTextureDensity) {
  LineRope r;
  r.cut(4, true);  // S = 9, R = 3 stay, 5 move
  auto* other = r.scene.find("new part")->getComponent<UseLineRenderer>();
  const auto& lib = MaterialLibrary::global();
  EXPECT_NE(other->ropeMaterial.name, "Vine");
  EXPECT_FLOAT_EQ(lib.find(other->ropeMaterial.name)->textureScale.x, 9.0f * 5.0f / 9.0f);
  EXPECT_FLOAT_EQ(other->width, 0.5f);
  EXPECT_NE(r.use->ropeMaterial.name, "Vine");
  EXPECT_EQ(r.line().sharedMaterial, r.use->ropeMaterial);
  EXPECT_FLOAT_EQ(lib.find(r.use->ropeMaterial.name)->textureScale.x, 3.0f);
  EXPECT_FLOAT_EQ(lib.find("Vine")->textureScale.x, 9.0f);  // the shared one is untouched
  EXPECT_FLOAT_EQ(r.use->startChainCount(), 3.0f);
  // A second split rescales from the latest counts: S = 3, R = 1, one link moves.
  r.cut(2, true);
  EXPECT_FLOAT_EQ(lib.find(r.use->ropeMaterial.name)->textureScale.x, 3.0f * 1.0f / 3.0f);
}

TEST(RopeLine, ALinkAfterTheCutWhoseJointIsOffIsParkedToo) {
  LineRope r;
  SceneObject* seventh = r.holderObject->child(6);
  seventh->getComponent<HingeJoint>()->setEnabled(false);
  r.cut(5, false);
  EXPECT_EQ(seventh->parent(), r.scene.find("Broken Chains Holder"));
  auto moved = r.under("new part");
  ASSERT_EQ(moved.size(), 3u);  // 6, 8, 9
  EXPECT_EQ(moved[1]->name(), "chain 8");
}

TEST(RopeLine, ANameThatMatchesNoLinkMovesNothing) {
  LineRope r;
  r.use->Split("chain 99", false);
  EXPECT_EQ(r.holderObject->childCount(), 9);
  EXPECT_EQ(r.use->chains().size(), 9u);
  ASSERT_NE(r.scene.find("new part"), nullptr);
  r.scene.advance(2);
  EXPECT_EQ(r.scene.find("new part"), nullptr);  // empty: removed itself
}

TEST(RopeLine, AHolderLeftWithoutLinksRemovesItself) {
  LineRope r;
  r.cut(1 + 1, false);  // link 2: links 3..9 move, link 2 is parked, link 1 stays
  ASSERT_EQ(r.holderObject->childCount(), 1);
  r.use->Split("chain 1", false);  // link 1 has no joint and is the first entry: it moves
  EXPECT_EQ(r.holderObject->childCount(), 0);
  engine::Ref<SceneObject> gone(r.holderObject);
  r.scene.advance(1);
  EXPECT_FALSE(gone);
}

TEST(RopeLine, LinksDestroyedUnderTheRopeLeaveTheLine) {
  LineRope r;
  r.scene.destroy(*r.holderObject->child(8));
  r.scene.destroy(*r.b);
  r.scene.advance(3);
  EXPECT_EQ(r.line().positionCount(), 8);
  EXPECT_EQ(r.use->chains().size(), 8u);
  // The line goes on through the links that are left, frame after frame.
  r.scene.destroy(*r.holderObject->child(3));
  r.scene.advance(30);
  ASSERT_EQ(r.line().positionCount(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(r.line().position(i), r.use->chains()[i]->position());
}

TEST(RopeLine, TheLeavesPlayWithTheirChildEffectsWhenAsked) {
  for (bool useLeaves : {true, false}) {
    LineRope r;
    engine::ParticleEffect* leaves = nullptr;
    engine::ParticleEffect* inner = nullptr;
    r.scene.build([&] {
      SceneObject& o = r.scene.createObject("Leaves", r.holderObject);
      leaves = &o.addComponent<engine::ParticleEffect>();
      leaves->playOnAwake = false;
      inner = &r.scene.createObject("Falling", &o).addComponent<engine::ParticleEffect>();
      inner->playOnAwake = false;
    });
    r.use->useLeaves = useLeaves;
    r.use->leavesEffect = leaves;
    r.use->LeavesState();
    EXPECT_EQ(leaves->isPlaying(), useLeaves);
    EXPECT_EQ(inner->isPlaying(), useLeaves);
  }
}

TEST(RopeLine, LaterRopesParkCutLinksAtTheRootOnceTheHolderWasMade) {
  UseLineRenderer::brokenChainsHolderCreated = true;  // made in an earlier scene of this run
  LineRope r;
  SceneObject* cutLink = r.holderObject->child(4);
  r.cut(5, false);
  EXPECT_EQ(cutLink->parent(), nullptr);
  EXPECT_TRUE(cutLink->getComponent<engine::Collider>()->isTrigger());
}

}  // namespace
}  // namespace ropetest
