// The selected character's hands on a first-person weapon.
#include "game/combat/WeaponBehavior.h"
#include "game/combat/projectiles/ChangeHandSkins.h"
#include "game/data/ArchiveData.h"
#include "tests/game/effects/effects_world.h"

using namespace fxtest;

namespace {

class HandsTest : public EffectsTest {
 protected:
  TempContent content;
  GameObject* weapon = nullptr;
  GameObject* templateMesh = nullptr;
  GameObject* grip = nullptr;
  WeaponBehavior* wb = nullptr;

  void SetUp() override {
    EffectsTest::SetUp();
    content.Write("data/Characters.json", R"([
      {"id": 0, "displayName": "Alpha"}, {"id": 1, "displayName": "Bravo"}, {"id": 2, "displayName": "Charlie"}])");
    auto hands = [&](const std::string& path) {
      content.Template(path, R"({"name": "Hands", "transform": {"position": [1, 2, 3], "scale": 2},
        "children": [{"name": "Arm"}]})");
    };
    hands("WeaponInGame/Hands/Alpha");
    hands("WeaponInGame/Hands/Bravo");
    hands("WeaponInGame/USP/Bravo");  // the pistol's own grip
  }
  // A weapon as its template would make it; the hands go on when it wakes.
  ChangeHandSkins* MakeWeapon(int character, const std::string& weaponName = "USP") {
    ArchiveData::GetInstance().SetFirstCharacterIndex(character);
    w.BeginConstruction();
    weapon = w.CreateObject("Pistol");
    templateMesh = w.CreateObject("Mesh", weapon);
    grip = w.CreateObject("Grip", weapon);
    wb = weapon->AddComponent<WeaponBehavior>();
    wb->SetEnabled(false);  // only its mesh matters here
    wb->weaponMesh = templateMesh;
    auto* skins = weapon->AddComponent<ChangeHandSkins>();
    skins->weaponName = weaponName;
    skins->spawnPoint = grip->transform();
    w.EndConstruction();
    return skins;
  }
};

}  // namespace

TEST_F(HandsTest, TheCharactersHandsBecomeTheWeaponMesh) {
  struct Case {
    int character;
    std::string weaponName;
    std::string from;  // the template the hands come from
  };
  const Case cases[] = {
      {0, "USP", "WeaponInGame/Hands/Alpha"},  // no grip of its own: the shared hands
      {1, "USP", "WeaponInGame/USP/Bravo"},    // the weapon's own wins
      {1, "AK47", "WeaponInGame/Hands/Bravo"},
  };
  for (const Case& c : cases) {
    ChangeHandSkins* skins = MakeWeapon(c.character, c.weaponName);
    GameObject* model = skins->skinObj.get();
    ASSERT_NE(model, nullptr) << c.from;
    EXPECT_EQ(wb->weaponMesh.get(), model) << c.from;
    EXPECT_EQ(model->transform()->parent(), grip->transform());
    EXPECT_EQ(model->transform()->localPosition, Vec3(0));
    EXPECT_EQ(model->transform()->localScale, Vec3(1));
    EXPECT_FALSE(templateMesh->activeSelf());
    EXPECT_EQ(skins->PickHands(c.character)->path(), c.from);
  }
}

TEST_F(HandsTest, WithoutHandsTheWeaponKeepsItsOwnMesh) {
  for (int character : {2, 7, -1}) {  // Charlie has none; 7 and -1 are no character
    ChangeHandSkins* skins = MakeWeapon(character);
    EXPECT_EQ(skins->skinObj.get(), nullptr) << character;
    EXPECT_EQ(wb->weaponMesh.get(), templateMesh) << character;
    EXPECT_TRUE(templateMesh->activeSelf());
    EXPECT_EQ(grip->transform()->childCount(), 0);
  }
}

TEST_F(HandsTest, AnUnreadableCharacterListFallsBackToTheModelAtTheIndex) {
  content.Write("data/Characters.json", "not json");
  ChangeHandSkins* skins = MakeWeapon(0);
  ASSERT_NE(skins->skinObj.get(), nullptr);
  EXPECT_EQ(skins->PickHands(0)->path(), "WeaponInGame/USP/Bravo");
  EXPECT_EQ(skins->PickHands(1), nullptr);  // beyond the one model the pistol has
}
