/*
 * Checks the arithmetic that turns a weapon record and its upgrade level into the fire rate, clip
 * size, power and next cost shown and used by the game. Small builders make a gun, a knife and a
 * grenade from the record's defaults, and tables then set the level and compare the results. The
 * later tests cover rounding, overflow, which upgrade is on offer, and the defaults that the
 * builders themselves lean on.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "game/data/WeaponItem.h"

using namespace outbreak;

namespace {

WeaponItem Gun() {
  WeaponItem w;
  w.bulletNum = 30;
  w.power = 40;
  w.fireRate = 0.1f;
  return w;  // increments 0.02, 10, 5; costs 10000, 30000, 50000
}

// The increments are a parameter because a knife also adds the whole part of the first one to its
// power. With 2.7 that gives 40 + 2 = 42 at level 2 and 42 + 5 = 47 at level 4.
WeaponItem Knife(std::array<float, 3> pro) {
  WeaponItem w;
  w.isGun = false;
  w.isKnife = true;
  w.power = 40;
  w.fireRate = 0.5f;
  w.updateAddPro = pro;
  return w;
}

// Given a bulletNum of 7 on purpose: the expected clip size is still 0, so the result must come
// from the kind of item and not from an empty field.
WeaponItem Grenade() {
  WeaponItem w;
  w.isGun = false;
  w.isGrenade = true;
  w.power = 200;
  w.bulletNum = 7;
  return w;
}

struct Case {
  const char* what;
  WeaponItem item;
  int stars;
  float fireRate;
  int clip;
  int power;
  int cost;
};

}  // namespace

TEST(WeaponItemFormulas, DerivedValuesFollowTheUpgradeLevel) {
  // Each level adds one increment: level 2 takes 0.02 off the fire rate (0.1 to 0.08), level 3
  // adds 10 to the clip (30 to 40), level 4 adds 5 to the power (40 to 45). The cost is that of
  // the next step, so levels 0 and 1 share the first price and levels 3 and 4 the third.
  const std::vector<Case> cases = {
      {"gun not owned", Gun(), 0, 0.1f, 30, 40, 10000},
      {"gun bought", Gun(), 1, 0.1f, 30, 40, 10000},
      {"gun fire rate upgraded", Gun(), 2, 0.08f, 30, 40, 30000},
      {"gun magazine upgraded", Gun(), 3, 0.08f, 40, 40, 50000},
      {"gun fully upgraded: cost stays the third", Gun(), 4, 0.08f, 40, 45, 50000},
      // The whole part of 0.02 is 0, so the shop shows 45 at the top level.
      {"knife bought", Knife({0.02f, 10, 5}), 1, 0.5f, 0, 40, 10000},
      {"knife level 2", Knife({0.02f, 10, 5}), 2, 0.48f, 0, 40, 30000},
      {"knife level 4", Knife({0.02f, 10, 5}), 4, 0.48f, 0, 45, 50000},
      {"knife big [0], level 2", Knife({2.7f, 10, 5}), 2, 0.f, 0, 42, 30000},
      {"knife big [0], level 3", Knife({2.7f, 10, 5}), 3, 0.f, 0, 42, 50000},
      {"knife big [0], level 4", Knife({2.7f, 10, 5}), 4, 0.f, 0, 47, 50000},
      {"grenade: no magazine, power unchanged", Grenade(), 4, 0.f, 0, 200, 50000},
      // Levels outside 0..4 act as the nearest level.
      {"gun level 9 reads as 4", Gun(), 9, 0.08f, 40, 45, 50000},
      {"gun level -3 reads as 0", Gun(), -3, 0.1f, 30, 40, 10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WeaponItem w = c.item;
    w.stars = c.stars;
    EXPECT_NEAR(w.RealFireRate(), c.fireRate, 1e-6f);
    EXPECT_EQ(w.RealClipSize(), c.clip);
    EXPECT_EQ(w.RealPower(), c.power);
    EXPECT_EQ(w.RealUpdateCost(), c.cost);
  }
}

TEST(WeaponItemFormulas, WholePartsTruncateTowardZero) {
  WeaponItem gun = Gun();
  gun.stars = 4;
  gun.updateAddPro = {0.02f, 10.99f, 5.9f};
  EXPECT_EQ(gun.RealClipSize(), 40);
  EXPECT_EQ(gun.RealPower(), 45);
  gun.updateAddPro = {0.02f, -3.7f, -2.5f};  // toward zero: -3 and -2, not -4 and -3
  EXPECT_EQ(gun.RealClipSize(), 27);
  EXPECT_EQ(gun.RealPower(), 38);

  struct Row {
    float in;
    int out;
  };
  // Converting a float outside the int range, or a NaN, is undefined in C++, so WholePart has to
  // handle these inputs before any cast: too large or too small gives the nearest limit, NaN gives
  // 0.
  for (Row r : std::vector<Row>{{2.99f, 2},
                                {-2.99f, -2},
                                {0.f, 0},
                                {1e20f, INT_MAX},
                                {-1e20f, INT_MIN},
                                {std::nanf(""), 0},
                                {INFINITY, INT_MAX}}) {
    SCOPED_TRACE(r.in);
    EXPECT_EQ(WholePart(r.in), r.out);
  }
}

TEST(WeaponItemFormulas, ExtremeValuesNeitherWrapNorGoNegative) {
  WeaponItem gun = Gun();
  gun.stars = 4;
  gun.power = INT_MAX - 1;
  gun.bulletNum = INT_MAX;
  gun.updateAddPro = {5.f, 1e20f, 1e20f};
  // Both operands are near the int limit, so a plain int addition would overflow. The sum has to
  // stop at INT_MAX.
  EXPECT_EQ(gun.RealPower(), INT_MAX);
  EXPECT_EQ(gun.RealClipSize(), INT_MAX);
  EXPECT_EQ(gun.RealFireRate(), 0.f);  // 0.1 - 5 would be "fire every frame"
}

TEST(WeaponItemFormulas, UpgradeOffersNeedOwnershipTheLevelAndAnUpgradableCategory) {
  struct Row {
    int shopType;
    bool owned;
    int stars;
    bool fireRate, clip, power, max;
  };
  // Levels 1, 2 and 3 each offer one upgrade, in the order fire rate, clip, power, and level 4
  // reports the maximum instead. An item that is not owned, is in category 2 or has level 0 offers
  // nothing and is not at the maximum either.
  const std::vector<Row> rows = {
      {0, true, 1, true, false, false, false},   {1, true, 2, false, true, false, false},
      {3, true, 3, false, false, true, false},   {0, true, 4, false, false, false, true},
      {0, false, 1, false, false, false, false}, {0, false, 4, false, false, false, false},
      {2, true, 1, false, false, false, false},  {2, true, 4, false, false, false, false},
      {0, true, 0, false, false, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "shopType " << r.shopType << " owned " << r.owned << " stars " << r.stars);
    WeaponItem w;
    w.shopType = r.shopType;
    w.owned = r.owned;
    w.stars = r.stars;
    EXPECT_EQ(w.IsShowFireRateUpgrade(), r.fireRate);
    EXPECT_EQ(w.IsShowSizeClipUpgrade(), r.clip);
    EXPECT_EQ(w.IsShowPowerUpgrade(), r.power);
    EXPECT_EQ(w.IsMaxUpgrade(), r.max);
  }
}

TEST(WeaponItemFormulas, NewRecordHasTheAuthoredDefaults) {
  // These defaults also stand in for fields that a catalogue record leaves out or gets wrong, so
  // changing one changes such weapons as well.
  const WeaponItem w;
  EXPECT_EQ(w.id, 0);
  EXPECT_EQ(w.price, 100);
  EXPECT_TRUE(w.isGun);
  EXPECT_FALSE(w.isKnife || w.isGrenade || w.isHealth || w.owned);
  EXPECT_EQ(w.grenadeBeSoldNum_Money, 10);
  EXPECT_EQ(w.updateAddPro, (std::array<float, 3>{0.02f, 10.f, 5.f}));
  EXPECT_EQ(w.updateAddCost, (std::array<int, 3>{10000, 30000, 50000}));
}
