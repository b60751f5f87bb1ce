// The type registry and what it drives here: instantiating a template or an object as a deep
// copy of its described fields, with references inside the copy pointing at the copy.

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/data/Reflect.h"
#include "support/TestScene.h"

using engine::Component;
using engine::Ref;
using engine::Scene;
using engine::SceneLibrary;
using engine::SceneObject;
using engine::TemplateRef;
using engine::TypeBuilder;
using engine::TypeRegistry;
using engine::Vec3;

namespace {

enum class Mode { Idle, Firing };

}  // namespace

// Pairs each enumerator's name with its value, so the numbers must follow the order in Mode: Idle
// is 0, Firing is 1. The registry test reads these pairs back in both directions.
LIANA_ENUM_NAMES(Mode, {"Idle", 0}, {"Firing", 1})

namespace {

// Records what `rounds` held when onCreate ran. A copy of a barrel whose template says 7 must
// record 7: a 3 would mean the hook ran before the fields were copied, and -1 that it never ran.
class Barrel : public Component {
 public:
  int rounds = 3;
  int roundsAtCreate = -1;
  void onCreate() override { roundsAtCreate = rounds; }
  static void describe(TypeBuilder<Barrel>& t) { t.field("rounds", &Barrel::rounds); }
};
// Registers the class with a way to create it, which lets addComponent("Barrel") work from the
// name alone.
LIANA_COMPONENT(Barrel)

class Turret : public Component {
 public:
  float speed = 1.0f;
  Mode mode = Mode::Idle;
  Ref<SceneObject> muzzle;  // inside the template
  Ref<SceneObject> target;  // outside it
  Ref<Barrel> barrel;       // a component inside it
  // Holds references into the template and out of it, so remapping has to be decided for each
  // element and not for the whole vector.
  std::vector<Ref<SceneObject>> parts;
  int fired = 0;  // not described: not copied
  void Fire() { ++fired; }
  static void describe(TypeBuilder<Turret>& t) {
    // These strings are the keys that field() and op() look up. A member left out here, such as
    // `fired`, cannot be found by name.
    t.field("speed", &Turret::speed)
        .field("mode", &Turret::mode)
        .field("muzzle", &Turret::muzzle)
        .field("target", &Turret::target)
        .field("barrel", &Turret::barrel)
        .field("parts", &Turret::parts)
        .op("Fire", &Turret::Fire);
  }
};
LIANA_COMPONENT(Turret)

struct TurretScene {
  Scene scene;
  SceneObject* outside = nullptr;
  int templateBuilds = 0;

  TurretScene() {
    outside = &scene.createObject("Outside");
    auto lib = std::make_unique<SceneLibrary>();
    // The builder captures `this` to reach the scene, the counter and `outside`, so the fixture
    // must stay at its address for as long as the library may call it.
    lib->addTemplate("Turret", [this](SceneObject& root) {
      ++templateBuilds;
      root.setTag("Enemie");
      root.setLayer(9);
      root.setLocalScale({-1, 1, 1});
      SceneObject& muzzle = scene.createObject("Muzzle", &root);
      muzzle.setLocalPosition({0.5f, 0.25f, -1});
      auto& barrel = muzzle.addComponent<Barrel>();
      barrel.rounds = 7;
      // A disabled component shows two things at once: the enabled state is copied too, and
      // onCreate still runs on the copy.
      barrel.setEnabled(false);
      SceneObject& light = scene.createObject("Light", &root);
      light.setActive(false);
      auto& turret = root.addComponent<Turret>();
      turret.speed = 2.5f;
      turret.mode = Mode::Firing;
      turret.muzzle = Ref(muzzle);
      turret.target = Ref(*outside);
      turret.barrel = Ref(barrel);
      // Inside, outside, inside: in a copy, elements 0 and 2 must change to the copy's own
      // children while element 1 stays the same object.
      turret.parts = {Ref(light), Ref(*outside), Ref(muzzle)};
    });
    scene.setLoader(std::move(lib));
  }
};

TEST(Instantiate, ATemplateCopyCarriesFieldsAndPointsInsideRefsAtTheCopy) {
  TurretScene s;
  // The position and rotation passed here place the copy's root, while its scale of -1 in x still
  // comes from the template.
  SceneObject* copy = s.scene.instantiate(TemplateRef{"Turret"}, {4, 2, 0}, 30.0f);
  ASSERT_NE(copy, nullptr);

  EXPECT_EQ(copy->name(), "Turret");
  EXPECT_EQ(copy->tag(), "Enemie");
  EXPECT_EQ(copy->layer(), 9);
  EXPECT_EQ(copy->position(), (Vec3{4, 2, 0}));
  EXPECT_FLOAT_EQ(copy->rotation(), 30.0f);
  EXPECT_EQ(copy->localScale(), (Vec3{-1, 1, 1}));
  SceneObject* muzzle = copy->find("Muzzle");
  SceneObject* light = copy->find("Light");
  ASSERT_NE(muzzle, nullptr);
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(muzzle->localPosition(), (Vec3{0.5f, 0.25f, -1}));
  EXPECT_FALSE(light->activeSelf());

  auto* turret = copy->getComponent<Turret>();
  auto* barrel = muzzle->getComponent<Barrel>();
  ASSERT_NE(turret, nullptr);
  ASSERT_NE(barrel, nullptr);
  EXPECT_FLOAT_EQ(turret->speed, 2.5f);
  EXPECT_EQ(turret->mode, Mode::Firing);
  EXPECT_EQ(turret->muzzle.get(), muzzle);
  EXPECT_EQ(turret->target.get(), s.outside);
  EXPECT_EQ(turret->barrel.get(), barrel);
  ASSERT_EQ(turret->parts.size(), 3u);
  EXPECT_EQ(turret->parts[0].get(), light);
  EXPECT_EQ(turret->parts[1].get(), s.outside);
  EXPECT_EQ(turret->parts[2].get(), muzzle);
  EXPECT_FALSE(barrel->enabled());
  EXPECT_EQ(barrel->roundsAtCreate, 7) << "onCreate runs after the fields are copied";
  // The two roots are "Outside" and the copy.
  EXPECT_EQ(s.scene.roots().size(), 2u) << "the template itself is never in the scene";
}

TEST(Instantiate, TheTemplateIsBuiltOnceAndCopiesAreIndependent) {
  TurretScene s;
  SceneObject* a = s.scene.instantiate(TemplateRef{"Turret"}, {}, 0.0f);
  SceneObject* b = s.scene.instantiate(TemplateRef{"Turret"}, {1, 0, 0}, 0.0f, s.outside);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(s.templateBuilds, 1);
  EXPECT_EQ(b->parent(), s.outside);
  // Changing one copy and then destroying it must leave the other with the template's speed of 2.5
  // and a muzzle of its own.
  a->getComponent<Turret>()->speed = 9.0f;
  s.scene.destroy(*a);
  EXPECT_FLOAT_EQ(b->getComponent<Turret>()->speed, 2.5f);
  EXPECT_TRUE(b->getComponent<Turret>()->muzzle);
}

TEST(Instantiate, ACopyOfALiveObjectRemapsItsOwnRefs) {
  TurretScene s;
  SceneObject* original = s.scene.instantiate(TemplateRef{"Turret"}, {}, 0.0f);
  ASSERT_NE(original, nullptr);
  // The source is now an object living in the scene. References to its own children move to the
  // new children, and `target`, which lies outside it, is kept as it is.
  SceneObject& copy = s.scene.instantiate(*original, {0, 5, 0}, 0.0f);
  auto* turret = copy.getComponent<Turret>();
  EXPECT_EQ(turret->muzzle.get(), copy.find("Muzzle"));
  EXPECT_NE(turret->muzzle.get(), original->find("Muzzle"));
  EXPECT_EQ(turret->target.get(), s.outside);
}

TEST(Instantiate, AnUnknownTemplateIsLoggedAndGivesNothing) {
  test::expectError("Cannot instantiate template 'Nope': no template named 'Nope'");

  TurretScene s;
  EXPECT_EQ(s.scene.instantiate(TemplateRef{"Nope"}, {}, 0.0f), nullptr);
  // A null result does not tell why, so the log has to name the template that was asked for.
  EXPECT_TRUE(
      test::loggedError(s.scene, "Cannot instantiate template 'Nope': no template named 'Nope'"));
}

TEST(Registry, TypesAreFoundByNameAndCppTypeWithTheirFieldsAndOperations) {
  const TypeRegistry& reg = TypeRegistry::instance();
  const engine::TypeInfo* turret = reg.find("Turret");
  ASSERT_NE(turret, nullptr);
  // Both lookups must give the same entry, not two equal ones, so the pointers are compared.
  EXPECT_EQ(reg.find(std::type_index(typeid(Turret))), turret);
  ASSERT_NE(turret->field("barrel"), nullptr);
  EXPECT_EQ(turret->field("barrel")->type->kind, engine::ValueKind::ComponentRef);
  EXPECT_EQ(turret->field("fired"), nullptr);
  ASSERT_NE(turret->op("Fire"), nullptr);
  EXPECT_NE(reg.find("Camera"), nullptr) << "the engine's own components are registered";

  const engine::EnumInfo* mode = turret->field("mode")->type->enumInfo;
  ASSERT_NE(mode, nullptr);
  // Lookups give a pointer to the name and value pair, or null for an unknown name, so a caller
  // must check before reading `second` or `first`.
  EXPECT_EQ(mode->byName("Firing")->second, 1);
  EXPECT_EQ(mode->byValue(0)->first, "Idle");
  EXPECT_EQ(mode->byName("Sleeping"), nullptr);
}

// Has neither a describe function nor a registration macro.
class Unregistered : public Component {};

TEST(Registry, AnUnregisteredTypeGetsABareEntryNamedAfterTheClass) {
  Scene scene;
  // Adding by C++ type works without registration, since the compiler knows how to construct the
  // class. The entry made for it has a name but no create function and no fields.
  auto& c = scene.createObject("O").addComponent<Unregistered>();
  EXPECT_EQ(c.typeName(), "Unregistered");
  EXPECT_FALSE(c.type().create);
  EXPECT_TRUE(c.type().fields.empty());
  // With no create function there is nothing to build from a name, so the result is null. Barrel,
  // which is registered, succeeds through the same call.
  EXPECT_EQ(scene.createObject("P").addComponent("Unregistered"), nullptr);
  EXPECT_NE(scene.createObject("Q").addComponent("Barrel"), nullptr);
}

}  // namespace
