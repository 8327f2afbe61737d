// Every character kind (each zombie, each partner, each bot soldier) is
// drawn with the character light; the scenery is not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "game/startup/MatchSelection.h"
#include "tests/support/GameWorld.h"

using namespace eng;
using namespace outbreak;

// The scenery is counted before any template is instantiated, so only what the loaded scene itself
// holds enters the count.
TEST(CharacterLook, EveryCharacterTemplateIsLitAsACharacterAndTheSceneryIsNot) {
  testsupport::GameWorld game;
  World& world = game.world();
  ASSERT_TRUE(SelectMatchForScene("ZombieNormal1", 0));
  ASSERT_TRUE(game.services().scenes->LoadScene("ZombieNormal1"));
  game.Step(2);
  // An object named "Mesh" is left out of the count. The floor of 50 makes a rule that lights
  // everything as a character fail here.
  int scenery = 0;
  for (const auto& o : world.objects())
    if (auto* r = o->GetComponent<MeshRenderer>(); r && o->name != "Mesh" && !r->character) ++scenery;
  EXPECT_GT(scenery, 50) << "the map's own meshes are scenery";

  std::vector<TemplatePtr> kinds;
  for (const char* folder : {"Zombies", "PlayerInGame", "Bots/Good", "Bots/Bad"})
    for (const TemplatePtr& t : Resources::LoadAllTemplates(folder)) kinds.push_back(t);
  // The floor is 33 templates over the four folders, so a folder that loads nothing can't quietly
  // shrink the test.
  ASSERT_GE(kinds.size(), 9u + 8u + 16u);
  for (const TemplatePtr& t : kinds) {
    GameObject* g = Resources::Instantiate(world, t);
    ASSERT_NE(g, nullptr);
    game.Step(1);  // a bot marks itself when it starts
    const auto renderers = g->GetComponentsInChildren<MeshRenderer>(true);
    // An empty list would let the loop below pass without checking anything.
    EXPECT_FALSE(renderers.empty()) << g->name;
    for (MeshRenderer* r : renderers) EXPECT_TRUE(r->character) << g->name << "/" << r->gameObject()->name;
    // Switched off before the next kind is made, so the kinds don't act on each other.
    g->SetActive(false);
  }
}
