// The inventory of the shipped player template, as a match runs it.
#include "game/combat/PlayerWeapons.h"
#include "tests/game/crosshair/CrosshairFixture.h"

namespace {

using namespace crosshair_test;

class PlayerTemplateWeapons : public CrosshairTest {
 protected:
  PlayerTemplateWeapons() : CrosshairTest(true) {}
};

// Dying empties the hands of the template's player, whatever it held, and a
// revival draws the equipped weapon again.
TEST_F(PlayerTemplateWeapons, DyingEmptiesTheHandsAndRevivalDrawsAgain) {
  PlayerWeapons* pw = player->GetComponentInChildren<PlayerWeapons>(true);
  ASSERT_NE(pw, nullptr);
  Frame(60 * 3);
  const int drawn = pw->currentWeapon;
  ASSERT_GT(drawn, 0) << "a weapon is in hand";
  fp->ApplyDamage(5000, -1, nullptr, false, KillType::ShotGun);
  Frame(60);
  EXPECT_TRUE(pw->deadDropped);
  EXPECT_EQ(pw->currentWeapon, 0);
  ASSERT_NE(pw->CurrentWeaponBehaviorComponent.get(), nullptr);
  EXPECT_TRUE(pw->CurrentWeaponBehaviorComponent->unarmed);
  fp->RevivePlayer();
  Frame(60);
  EXPECT_EQ(pw->currentWeapon, drawn);
}

}  // namespace
