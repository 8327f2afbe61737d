#pragma once
// One entry of the weapon catalogue: a weapon the player can own, or one of the
// two consumables sold beside them (grenades, medkits). The authored values
// come from content/data/Weapons.json; `stars` and `owned` are the working
// state that WeaponManager loads from and saves to the weapon string.
//
// `stars`: 0 not owned, 1 bought, 2 fire rate upgraded, 3 magazine upgraded,
// 4 fully upgraded. The derived values below treat a level outside 0..4 as the
// nearest one, so a caller's slip never gives a figure no upgrade could reach.
#include <array>
#include <string>

namespace outbreak {

struct WeaponItem {
  int id = 0;        // slot in the player's weapon set; what "FirstWeapon" stores
  int shopType = 0;  // shop category 0..3; 2 is never upgraded
  std::string displayName;
  int stars = 0;
  bool owned = false;
  int price = 100;
  bool isGun = true;
  bool isKnife = false;
  bool isGrenade = false;
  bool isHealth = false;
  int grenadeBeSoldNum_Money = 10;  // grenades or medkits per purchase
  int bulletNum = 0;                // base magazine
  int stability = 0;                // accuracy shown in the shop
  int power = 0;                    // base damage
  int zoom = 0;                     // zoom shown in the shop
  float fireRate = 0;               // base seconds between shots
  std::string shopGunSprite;        // sprite resource path of the shop icon; "" = none
  int rewardTimes = 0;              // videos that earn it for free; 0 = not offered
  // [0] fire-rate reduction in seconds, [1] magazine increase (melee: damage),
  // [2] damage increase.
  std::array<float, 3> updateAddPro{0.02f, 10.f, 5.f};
  // Coins for the first, second and third upgrade.
  std::array<int, 3> updateAddCost{10000, 30000, 50000};

  // Seconds between shots as shown in the shop: less by [0] from level 2 on.
  // Never below 0.
  float RealFireRate() const;
  // 0 for an entry that is not a gun; the magazine grows by the whole part of
  // [1] from level 3 on.
  int RealClipSize() const;
  // Damage shown: a gun gains the whole part of [2] at level 4; a melee weapon
  // gains [0] from level 2 and [0] + [2] at level 4 (whole parts); others none.
  int RealPower() const;
  // Cost of the next upgrade: updateAddCost[stars - 1], index kept to 0..2.
  int RealUpdateCost() const;

  bool IsShowFireRateUpgrade() const { return shopType != 2 && owned && stars == 1; }
  bool IsShowSizeClipUpgrade() const { return shopType != 2 && owned && stars == 2; }
  bool IsShowPowerUpgrade() const { return shopType != 2 && owned && stars == 3; }
  bool IsMaxUpgrade() const { return shopType != 2 && owned && stars == 4; }
};

// The name shown to the player: the "Weapons/<displayName>" text of the
// current language when the tables have one (knives, grenades, kits), else
// the catalogue's displayName (model names read the same everywhere).
std::string WeaponDisplayText(const WeaponItem& item);

// Truncation toward zero that stays defined for any float: NaN gives 0, values
// beyond int range give the nearest int.
int WholePart(float value);

}  // namespace outbreak
