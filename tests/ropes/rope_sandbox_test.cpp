// The rope sandbox as shipped, with the game's vine templates: the ring hangs from the start,
// key C builds the other ropes, key R takes each maker's last rope away, and the mouse drags a
// link.

#include "platform/physics/HingeJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "ropes/Drag.h"
#include "ropes/RuntimeRope.h"
#include "ropes/UseLineRenderer.h"
#include "support/Harness.h"

namespace {

using engine::Key;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

struct Sandbox : test::Harness {
  Sandbox() : test::Harness(game(), "Rope_Sandbox") {}
  static test::Setup game() {
    test::Setup s;
    s.folders = {"scenes"};
    return s;
  }
  std::vector<SceneObject*> ropes() const {
    std::vector<SceneObject*> out;
    for (SceneObject* r : scene().roots())
      if (r->name() == "Chains Holder") out.push_back(r);
    return out;
  }
  void key(Key k) {
    script().keyDown(frame() + 1, k);
    script().keyUp(frame() + 2, k);
    step(2);
  }
};

TEST(RopeSandbox, TheRingHangsAndKeysBuildAndRemoveRopes) {
  Sandbox s;
  s.step(60);
  auto ring = s.ropes();
  ASSERT_EQ(ring.size(), 4u);  // four points, closed
  for (SceneObject* r : ring) {
    EXPECT_GE(r->childCount(), 9);
    auto* line = r->getComponent<game::UseLineRenderer>();
    ASSERT_NE(line, nullptr);
    ASSERT_NE(line->line(), nullptr);
    EXPECT_EQ(line->line()->sharedMaterial.name, "Vine");
    EXPECT_FLOAT_EQ(line->line()->startWidth, 0.14f);
  }
  s.key(Key::C);
  s.step(120);
  EXPECT_EQ(s.ropes().size(), 4u + 3u + 4u);  // each maker builds again, the ring too
  for (const auto& line : s.log().lines())
    EXPECT_EQ(line.level, engine::Log::Level::Info) << line.text;
  s.key(Key::R);
  s.step(2);
  EXPECT_EQ(s.ropes().size(), 4u + 3u);  // each of the four makers took its last rope away
}

TEST(RopeSandbox, TheMouseDragsALink) {
  Sandbox s;
  s.key(Key::C);
  s.step(120);
  SceneObject* vine = nullptr;
  for (SceneObject* r : s.ropes())
    if (r->childCount() > 0 && r->child(0)->getComponent<engine::SpriteRenderer>() != nullptr &&
        r->getComponent<game::UseLineRenderer>() == nullptr)
      vine = r;  // the hanging vine drawn by its links
  ASSERT_NE(vine, nullptr);
  SceneObject& link = *vine->child(vine->childCount() / 2);
  const engine::Camera& camera = *s.scene().mainCamera();
  const Vec2 at = camera.worldToScreenPoint(link.position());
  const Vec2 to = at + Vec2{150.0f, 0.0f};
  s.script().mouseDown(s.frame() + 1, engine::MouseButton::Left, at);
  s.step(2);
  auto& drag = s.component<game::Drag>("Mouse Drag");
  ASSERT_NE(drag.held(), nullptr);
  s.script().mouseMove(s.frame() + 1, to);
  s.step(60);
  // Pulled most of the way, against the rest of the vine.
  const Vec2 start = camera.screenToWorldPoint(at).xy();
  const Vec2 target = camera.screenToWorldPoint(to).xy();
  EXPECT_LT(Vec2::distance(drag.held()->position(), target), 0.5f * Vec2::distance(start, target));
  s.script().mouseUp(s.frame() + 1, engine::MouseButton::Left, to);
  s.step(2);
  EXPECT_EQ(drag.held(), nullptr);
}

}  // namespace
