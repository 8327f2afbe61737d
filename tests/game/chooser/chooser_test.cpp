// The weapon chooser over a match, in the shipped match scenes: opened by the
// HUD's weapon button, the weapons held listed apart from the rest and sorted
// by price, a switch in the middle of the match, and closing by the
// background.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/InputEvent.h"
#include "engine/platform/Screen.h"
#include "engine/random/Random.h"
#include "engine/resources/Content.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/PlayerWeapons.h"
#include "game/combat/WeaponBehavior.h"
#include "game/data/ArchiveData.h"
#include "game/data/WeaponManager.h"
#include "game/fps/player/InputControl.h"
#include "game/hud/WeaponChooseInGame.h"
#include "game/run/EngineBoot.h"
#include "game/run/NamedControls.h"
#include "game/startup/GameManager.h"
#include "game/startup/MatchSelection.h"
#include "tests/support/GameWorld.h"
#include "tests/support/PointerEvents.h"

using namespace eng;
using namespace outbreak;

namespace {

constexpr float kDt = 1.f / 60.f;

class Chooser : public testsupport::GameWorldTest {
 protected:
  // `owned`: the weapon string stored before the match (one digit per catalogue entry).
  void Load(const std::string& scene, const std::string& owned = "") {
    if (!owned.empty()) Prefs::SetString(WeaponManager::kWeaponStringKey, owned);
    ASSERT_TRUE(SelectMatchForScene(scene, 0));
    ASSERT_TRUE(services.scenes->LoadScene(scene));
    Seconds(2.5f);  // past the draw at the start
    weapons = world.FindObjectOfType<PlayerWeapons>();
    ASSERT_NE(weapons, nullptr);
  }
  void Step() { world.Step(kDt); }
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s / kDt + 0.5f); ++i) Step();
  }
  void TapAt(Vec2 at) {
    testsupport::FeedPointer(services.input, InputEventType::TouchDown, at, 5);
    Step();
    testsupport::FeedPointer(services.input, InputEventType::TouchUp, at, 5);
    Step();
  }
  void Tap(const std::string& name) {
    Button* b = FindShownButton(world, name);
    ASSERT_NE(b, nullptr) << name << " is not on the screen";
    TapAt(ScreenCenterOf(*b));
  }
  WeaponChooseInGame* Panel() { return WeaponChooseInGame::instance.get(); }
  bool Open() {
    GameObject* g = GameManager::Instance ? GameManager::Instance->weaponChooseInGame.get() : nullptr;
    return g && g->activeInHierarchy();
  }
  // The names in a grid, in their order.
  static std::vector<std::string> Cells(GameObject* grid) {
    std::vector<std::string> out;
    for (Transform* c : grid->transform()->children())
      if (c->gameObject()->activeSelf()) out.push_back(c->gameObject()->name.substr(7));
    return out;
  }

  World& world = game.world();
  EngineServices& services = game.services();
  PlayerWeapons* weapons = nullptr;
};

class EveryMap : public Chooser, public ::testing::WithParamInterface<const char*> {};

TEST_P(EveryMap, TheWeaponButtonOpensTheChooserAndTheBackgroundClosesIt) {
  Load(GetParam());
  ASSERT_NE(GameManager::Instance, nullptr);
  ASSERT_NE(GameManager::Instance->weaponChooseInGame, nullptr) << "the scene's GameManager has no chooser";
  EXPECT_FALSE(Open());
  Tap("Weapon");
  ASSERT_TRUE(Open());
  EXPECT_TRUE(GameManager::Instance->isShowWeaponChoosePlane);
  // Starting weapons: the pistol and the knife, cheapest first.
  EXPECT_EQ(Cells(Panel()->_ownedWeaponContent.get()), (std::vector<std::string>{"USP", "Knife"}));
  TapAt({20, 20});  // the dimmed background, off the panel
  EXPECT_FALSE(Open());
  EXPECT_FALSE(GameManager::Instance->isShowWeaponChoosePlane);
}

INSTANTIATE_TEST_SUITE_P(Scenes, EveryMap,
                         ::testing::Values("ZombieNormal1", "ZombieNormal2", "ZombieNormal3", "ZombieNormal4",
                                           "ZombieNormal5", "ZombieTeam1", "ZombieTeam2", "ZombieTeam3",
                                           "ZombieTeam4"));

TEST_F(Chooser, ListsExactlyTheHeldWeaponsByPriceAndNeverTheRefills) {
  // USP, Knife, AK47, M870 and P90 owned.
  Load("ZombieNormal1", "110010010000100");
  Tap("Weapon");
  ASSERT_TRUE(Open());
  EXPECT_EQ(Cells(Panel()->_ownedWeaponContent.get()),
            (std::vector<std::string>{"USP", "Knife", "AK47", "P90", "M870"}));
  std::vector<std::string> rest = Cells(Panel()->_unownedWeaponContent.get());
  for (const char* refill : {"Frag Grenade", "Medical Kit"})
    EXPECT_EQ(std::find(rest.begin(), rest.end(), refill), rest.end()) << refill;
  EXPECT_EQ(rest.size(), 15u - 2u - 5u);
  int last = -1;
  for (const auto& name : rest) {
    for (auto& w : WeaponManager::Instance->weapons)
      if (w.displayName == name) {
        EXPECT_GE(w.price, last) << name;
        last = w.price;
      }
  }
}

TEST_F(Chooser, AHeldWeaponIsDrawnWithTheSwitchAndBecomesTheNextMatchsFirst) {
  Load("ZombieNormal1", "110010000000000");
  const int ak = 5;
  ASSERT_NE(weapons->currentWeapon, ak);
  InputControl* input = weapons->InputComponent.get();
  ASSERT_NE(input, nullptr);
  Tap("Weapon");
  input->fireHold = true;  // still holding fire when the cell is tapped
  Tap("Choose_AK47");
  EXPECT_FALSE(input->fireHold) << "the new weapon would fire the moment it is out";
  EXPECT_FALSE(Open());
  // The switch runs its holster and draw: the old weapon is still out at first.
  EXPECT_TRUE(weapons->switching);
  EXPECT_NE(weapons->currentWeapon, ak);
  Seconds(2.f);
  EXPECT_EQ(weapons->currentWeapon, ak);
  EXPECT_FALSE(weapons->switching);
  EXPECT_EQ(ArchiveData::GetInstance().GetFirstWeaponIndex(), ak);

  // Not held: listed apart and not drawn.
  Tap("Weapon");
  Tap("Choose_AWP");
  Seconds(1.f);
  EXPECT_EQ(weapons->currentWeapon, ak);
}

TEST_F(Chooser, APickedUpWeaponIsListedAndDrawnButNotStoredAsTheFirst) {
  Load("ZombieNormal1");
  const int m4 = 6;
  ArchiveData::GetInstance().SetFirstWeaponIndex(1);
  weapons->weaponBehaviors[m4]->haveWeapon = true;  // picked up in this match
  Tap("Weapon");
  std::vector<std::string> held = Cells(Panel()->_ownedWeaponContent.get());
  EXPECT_NE(std::find(held.begin(), held.end(), "M4A1"), held.end());
  Tap("Choose_M4A1");
  Seconds(2.f);
  EXPECT_EQ(weapons->currentWeapon, m4);
  EXPECT_EQ(ArchiveData::GetInstance().GetFirstWeaponIndex(), 1);
}

}  // namespace
