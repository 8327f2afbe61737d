// The shipped catalogue against the rules the rest of the game relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/resources/Content.h"
#include "engine/resources/Json.h"
#include "engine/resources/Resources.h"
#include "engine/store/KeyValueStore.h"
#include "game/data/ArchiveData.h"
#include "game/data/GameConfig.h"
#include "game/data/WeaponManager.h"

using namespace outbreak;
using eng::Json;

namespace {

// Pool slot the launcher rounds return to (M79BulletObject's objectPoolIndex).
constexpr int kM79PoolSlot = 18;

// Holds the catalogue twice: as the records the manager built and as the raw JSON they came from.
// The two are matched by position, which lets tests check template values that they read straight
// from the file next to the loaded item.
class ShippedCatalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Content::SetRoot("");
    // A fresh in-memory store keeps ownership saved by one test out of the next.
    eng::Prefs::Install(eng::KeyValueStore::OpenInMemory());
    // The capture must exist before the load, so that every warning or error the loader writes
    // about the shipped file becomes a test failure.
    eng::LogCapture log;
    ASSERT_TRUE(m.LoadCatalogue());
    for (const eng::LogLine& l : log.lines())
      if (l.level != eng::LogLevel::Info) ADD_FAILURE() << "catalogue logged: " << l.text;
    std::string text;
    ASSERT_TRUE(eng::Content::ReadFile(eng::Content::ResolveFile(WeaponManager::kCatalogueFile), text));
    std::optional<Json> doc = Json::Parse(text, nullptr, eng::Resources::ContentJsonOptions());
    ASSERT_TRUE(doc);
    raw = (*doc)["weapons"];
    // The position helpers below index both lists with the same number, so a difference in length
    // would pair an item with another item's template.
    ASSERT_EQ(raw.size(), m.weapons.size());
  }

  // The weapon template values of the record at `position`.
  const Json& Template(size_t position) const { return raw[position]["weaponBehavior"]; }
  bool Flag(size_t position, const char* field) const { return Template(position).GetBool(field, false); }
  // The caller chooses the default, and it matters: a value that fails the check makes a missing
  // field fail too, while a value that passes lets the file leave the field out.
  int Int(size_t position, const char* field, int def) const { return Template(position).GetInt(field, def); }

  // Returns the first match, or null when there is none. The pointer goes into m.weapons and is
  // good only while that vector is not reloaded or resized.
  const WeaponItem* ByName(const std::string& name) const {
    for (const WeaponItem& w : m.weapons)
      if (w.displayName == name) return &w;
    return nullptr;
  }
  // Collects the display names of the entries the predicate accepts. It passes the position as
  // well as the item, because template values can only be looked up by position.
  template <class Pred>
  std::vector<std::string> Names(Pred pred) const {
    std::vector<std::string> out;
    for (size_t i = 0; i < m.weapons.size(); ++i)
      if (pred(i, m.weapons[i])) out.push_back(m.weapons[i].displayName);
    return out;
  }
  static bool Consumable(const WeaponItem& w) { return w.isGrenade || w.isHealth; }
  // Consumables are excluded explicitly, so a record that carries both a gun and a grenade flag
  // does not count as a weapon.
  static bool Weapon(const WeaponItem& w) { return (w.isGun || w.isKnife) && !Consumable(w); }
  // Category 2 holds the entries that are not sold; the shop tests below skip them.
  static bool InShop(const WeaponItem& w) { return w.shopType != 2; }

  WeaponManager m;
  Json raw;
};

}  // namespace

TEST_F(ShippedCatalogue, NumberingMatchesTheWeaponSet) {
  ASSERT_GE(m.weapons.size(), 10u);
  // Ids start at 1 and follow the order of the file, so id 3 sits at index 2. Inserting a record
  // in the middle would shift the numbers of all later ones, and the saved ownership string goes
  // by position too.
  for (size_t i = 0; i < m.weapons.size(); ++i) EXPECT_EQ(m.weapons[i].id, static_cast<int>(i) + 1) << "position " << i;

  const WeaponItem& grenade = m.weapons[2];  // id 3
  EXPECT_TRUE(grenade.isGrenade);
  EXPECT_FALSE(grenade.isGun);
  EXPECT_EQ(grenade.displayName, "Frag Grenade");  // the in-match grenade button looks for this object

  // A new player is equipped with "FirstWeapon" 4, a gun they can buy.
  const int first = ArchiveData::GetInstance().GetFirstWeaponIndex();
  ASSERT_EQ(first, 4);
  // The stored number is an id and not an index, so 4 means the record at index 3.
  const WeaponItem& equipped = m.weapons[static_cast<size_t>(first - 1)];
  EXPECT_TRUE(equipped.isGun && !Consumable(equipped) && InShop(equipped));
}

TEST_F(ShippedCatalogue, EveryPlayerStartsWithTwoWeapons) {
  for (size_t i : {0u, 1u}) {
    SCOPED_TRACE(m.weapons[i].displayName);
    EXPECT_TRUE(Weapon(m.weapons[i]));
  }
  // Nothing is stored yet, so the two owned entries come from the rule that forces the first two.
  // The count of exactly 2 also catches a record that would start out owned by mistake.
  m.InitWeapon();  // fresh store
  EXPECT_TRUE(m.weapons[0].owned && m.weapons[1].owned);
  EXPECT_EQ(std::count_if(m.weapons.begin(), m.weapons.end(), [](const WeaponItem& w) { return w.owned; }), 2);
  // The fallback weapon (number 1) fires bullets, so an empty-handed player is never stuck with a knife.
  EXPECT_TRUE(m.weapons[0].isGun);
}

TEST_F(ShippedCatalogue, NamedWeaponsExist) {
  for (const char* name : {"USP", "AK47", "SG553", "Scar20", "AWP", "M4A1", "Frag Grenade"}) {
    const WeaponItem* w = ByName(name);
    ASSERT_NE(w, nullptr) << name;
  }
  std::set<std::string> names;
  // The set refuses a name it already holds, so the second of two equal names fails here. Lookups
  // by name take the first match and would never reach the second.
  for (const WeaponItem& w : m.weapons) EXPECT_TRUE(names.insert(w.displayName).second) << w.displayName;
}

TEST_F(ShippedCatalogue, WeaponsFiveToSevenAreRiflesWithAWholeClipReload) {
  for (size_t id : {5u, 6u, 7u}) {
    const size_t i = id - 1;
    SCOPED_TRACE(m.weapons[i].displayName);
    EXPECT_TRUE(m.weapons[i].isGun && !m.weapons[i].isKnife);
    EXPECT_FALSE(Flag(i, "PistolSprintAnim"));  // the pistol reload motion would win
    EXPECT_TRUE(Template(i).GetBool("doReload", true));
    const int clip = Int(i, "bulletsPerClip", 0);
    EXPECT_GE(clip, 20);
    // The default of -1 makes a missing field fail. Equal numbers mean one reload step fills the
    // clip; a smaller step would turn these into shell-by-shell weapons.
    EXPECT_EQ(Int(i, "bulletsToReload", -1), clip);
    EXPECT_LE(Int(i, "projectileCount", 1), 1);
  }
}

// Each kind is a predicate over the item and its template, and at least one shipped entry has to
// satisfy it. One entry may serve several kinds. Where a default is true, as for doReload and
// canZoom, the file may leave the field out, so the melee weapon must turn doReload off
// explicitly.
TEST_F(ShippedCatalogue, HoldsEveryKindTheMatchesUse) {
  struct Kind {
    const char* what;
    std::function<bool(size_t, const WeaponItem&)> is;
  };
  const std::vector<Kind> kinds = {
      {"pump shotgun (pellets, shell by shell)",
       [&](size_t i, const WeaponItem& w) {
         // Several pellets per shot and a reload step of at least 1 but below the clip size. A
         // clip of 8 with a step of 1 qualifies, a step of 8 does not.
         return w.isGun && Int(i, "projectileCount", 1) > 1 &&
                Int(i, "bulletsToReload", 0) < Int(i, "bulletsPerClip", 0) && Int(i, "bulletsToReload", 0) >= 1;
       }},
      {"burst weapon",
       [&](size_t i, const WeaponItem& w) { return w.isGun && Flag(i, "burstFire") && Int(i, "burstShots", 3) > 1; }},
      {"semi-automatic pistol",
       [&](size_t i, const WeaponItem& w) { return w.isGun && Flag(i, "semiAuto") && Flag(i, "PistolSprintAnim"); }},
      {"scoped rifle",
       [&](size_t i, const WeaponItem& w) {
         return w.isGun && Template(i).GetBool("canZoom", true) && Flag(i, "cantMoveOnZoom") && w.zoom >= 6;
       }},
      {"launcher",
       [&](size_t i, const WeaponItem& w) {
         return w.isGun && Int(i, "projectilePoolIndex", 0) == kM79PoolSlot && Int(i, "bulletsPerClip", 0) == 1;
       }},
      {"melee weapon",
       [&](size_t i, const WeaponItem& w) {
         return w.isKnife && !w.isGun && Template(i).GetFloat("meleeSwingDelay", 0) > 0 &&
                !Template(i).GetBool("doReload", true);
       }},
      {"medical kit",
       [&](size_t, const WeaponItem& w) { return w.isHealth && !w.isGun && w.grenadeBeSoldNum_Money > 0; }},
      {"grenade pack",
       [&](size_t, const WeaponItem& w) { return w.isGrenade && !w.isGun && w.grenadeBeSoldNum_Money > 0; }},
  };
  for (const Kind& k : kinds) EXPECT_FALSE(Names(k.is).empty()) << "no " << k.what;
  // Only one entry may sell each consumable: the shop and the reward cards take the first.
  EXPECT_EQ(Names([](size_t, const WeaponItem& w) { return w.isGrenade; }).size(), 1u);
  EXPECT_EQ(Names([](size_t, const WeaponItem& w) { return w.isHealth; }).size(), 1u);
}

TEST_F(ShippedCatalogue, TheShopHasSomethingToOffer) {
  // The first two positions are skipped because every player owns them from the start, so they are
  // not something to buy.
  const auto forSale = Names([](size_t i, const WeaponItem& w) { return i >= 2 && InShop(w) && Weapon(w); });
  EXPECT_GE(forSale.size(), 8u);
  std::set<int> prices, categories;
  int byVideo = 0;
  for (size_t i = 2; i < m.weapons.size(); ++i) {
    const WeaponItem& w = m.weapons[i];
    if (!InShop(w)) continue;
    SCOPED_TRACE(w.displayName);
    EXPECT_GT(w.price, 0);  // everything listed beyond the starters costs something
    prices.insert(w.price);
    categories.insert(w.shopType);
    if (w.rewardTimes > 0) {
      ++byVideo;
      EXPECT_FALSE(Consumable(w));
    }
    if (Weapon(w)) {
      // Each step costs more than the last.
      EXPECT_LT(w.updateAddCost[0], w.updateAddCost[1]);
      EXPECT_LT(w.updateAddCost[1], w.updateAddCost[2]);
    }
  }
  EXPECT_GE(prices.size(), 8u);
  // An exact set: a shop category that loses its last entry fails, and so does an entry with an
  // unknown category number.
  EXPECT_EQ(categories, (std::set<int>{0, 1, 3}));
  EXPECT_GE(byVideo, 3);
  // Something the player can only get as a reward.
  EXPECT_FALSE(Names([](size_t, const WeaponItem& w) { return w.shopType == 2 && Weapon(w); }).empty());
}

TEST_F(ShippedCatalogue, ShopBarsStayOnTheirScalesAtEveryLevel) {
  // Items are taken by value because the loop changes their stars; the fixture's catalogue stays
  // as loaded.
  for (WeaponItem w : m.weapons) {
    if (!InShop(w)) continue;
    SCOPED_TRACE(w.displayName);
    const bool light = w.shopType == 0;
    const float maxPower = light ? GameConfig::maxLightPower : GameConfig::maxHeavyPower;
    const float maxClip = light ? GameConfig::maxLightClipSize : GameConfig::maxHeavyClipSize;
    // Category 3 mixes the scales: it uses the light reference for fire rate but the heavy ones
    // for power and clip size.
    const bool lightRate = w.shopType == 0 || w.shopType == 3;
    const float rateRef = lightRate ? GameConfig::maxLightFireRate : GameConfig::maxHeavyFireRate;
    EXPECT_LE(w.stability, GameConfig::maxAccuracy);
    EXPECT_LE(w.zoom, GameConfig::maxZoom);
    for (int stars = 1; stars <= 4; ++stars) {
      SCOPED_TRACE(stars);
      w.stars = stars;
      EXPECT_LE(w.RealPower(), maxPower);
      EXPECT_LE(w.RealClipSize(), maxClip);
      if (w.isGun) {
        EXPECT_GT(w.RealFireRate(), 0.f);
        // The fire rate is a time between shots, so smaller is faster and the bar is the reference
        // divided by it. With a reference of 0.05, a weapon at 0.1 fills half the bar and one at
        // 0.04 would overrun it. The small margin absorbs float rounding.
        EXPECT_LE(rateRef / w.RealFireRate(), 1.f + 1e-5f);
        EXPECT_GT(w.RealClipSize(), 0);
      }
    }
  }
}

TEST_F(ShippedCatalogue, UpgradesChangeWeaponsButNeverConsumables) {
  for (WeaponItem w : m.weapons) {
    SCOPED_TRACE(w.displayName);
    w.stars = 1;
    const float rate = w.RealFireRate();
    const int clip = w.RealClipSize(), power = w.RealPower();
    w.stars = 4;
    // Category 2 is grouped with the consumables: its weapons keep the same values at level 4 as
    // at level 1.
    if (Consumable(w) || w.shopType == 2) {
      EXPECT_EQ(w.RealFireRate(), rate);
      EXPECT_EQ(w.RealClipSize(), clip);
      EXPECT_EQ(w.RealPower(), power);
    } else {
      // An upgrade shortens the time between shots, so the better value is the lower one. Clip
      // size is compared only for guns, since a knife has no magazine to grow.
      EXPECT_LT(w.RealFireRate(), rate);
      EXPECT_GT(w.RealPower(), power);
      if (w.isGun) {
        EXPECT_GT(w.RealClipSize(), clip);
      }
    }
  }
}
