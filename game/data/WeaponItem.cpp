#include "game/data/WeaponItem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "game/core/Localization.h"

namespace outbreak {

namespace {

int Level(int stars) { return std::clamp(stars, 0, 4); }

// Sums of authored values are kept inside int; content is checked on load,
// but a figure shown in the shop must never wrap round.
int SaturatedSum(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

int WholePart(float value) {
  if (std::isnan(value)) return 0;
  const double t = std::trunc(static_cast<double>(value));
  if (t >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (t <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(t);
}

float WeaponItem::RealFireRate() const {
  const float rate = Level(stars) < 2 ? fireRate : fireRate - updateAddPro[0];
  // A negative interval would mean "fire every frame": never show or use one.
  return std::isnan(rate) ? 0.f : std::max(rate, 0.f);
}

int WeaponItem::RealClipSize() const {
  if (!isGun) return 0;
  if (Level(stars) < 3) return bulletNum;
  return SaturatedSum(int64_t{bulletNum} + WholePart(updateAddPro[1]));
}

int WeaponItem::RealPower() const {
  const int level = Level(stars);
  if (isGun) {
    if (level == 4) return SaturatedSum(int64_t{power} + WholePart(updateAddPro[2]));
    return power;
  }
  if (isKnife) {
    if (level < 2) return power;
    int64_t v = int64_t{power} + WholePart(updateAddPro[0]);
    if (level == 4) v += WholePart(updateAddPro[2]);
    return SaturatedSum(v);
  }
  return power;
}

int WeaponItem::RealUpdateCost() const { return updateAddCost[static_cast<size_t>(std::clamp(stars - 1, 0, 2))]; }

std::string WeaponDisplayText(const WeaponItem& item) {
  const std::string term = "Weapons/" + item.displayName;
  return Localization::Has(term) ? Localization::Get(term) : item.displayName;
}

}  // namespace outbreak
