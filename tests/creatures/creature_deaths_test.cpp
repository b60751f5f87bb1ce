// The character dies by touching an awake creature, and again after the scene has reloaded.
// A death stops the character's layer (9) from colliding with layers 12 and 14, and only 9/12 is
// let collide again at the next load: creatures sit on 12 ("Enemies") so that they stay deadly
// for the rest of the run.

#include <gtest/gtest.h>

#include <string>

#include "creature_world.h"

namespace {

using engine::Vec3;
using test::CreatureWorld;

/// Puts the character just above the creature, falling onto it.
void dropOnto(CreatureWorld& w, const std::string& creature) {
  const Vec3 at = w.object(creature).position();
  w.object("Player").setPosition(Vec3(at.x, at.y + 1.0f, -1.3f));
}

TEST(CreatureDeaths, EachCreatureKillsAgainAfterADeathAndAReload) {
  for (const char* creature : {"Master_Insect", "Frog"}) {
    SCOPED_TRACE(creature);
    CreatureWorld w;
    for (int life = 0; life < 3; ++life) {
      SCOPED_TRACE(life);
      dropOnto(w, creature);
      ASSERT_GT(w.stepUntil([&] { return w.dead(); }, 90), 0);
      // The failure road: the game over, the fade-out, the reload of the same scene.
      const std::size_t loads = w.loads.size();
      ASSERT_GT(w.stepUntilLoads(loads + 1, 60 * 6), 0);
      EXPECT_EQ(w.loads.back().name, "creature_world");
    }
    const int player = w.scene().settings().layer("Player");
    EXPECT_TRUE(w.scene().physics().isLayerCollisionIgnored(player, 14));
    EXPECT_EQ(w.object(creature).layer(), w.scene().settings().layer("Enemies"));
  }
}

TEST(CreatureDeaths, ASleepingCreatureLetsTheCharacterThrough) {
  for (const char* creature : {"Master_Insect", "Frog"}) {
    SCOPED_TRACE(creature);
    CreatureWorld w;
    w.step();
    if (std::string(creature) == "Frog")
      w.frog().SleepFrog();
    else
      w.insect().SleepInsect();
    dropOnto(w, creature);
    w.step(60 * 2);
    EXPECT_FALSE(w.dead());
  }
}

}  // namespace
