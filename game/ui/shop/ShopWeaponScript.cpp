/*
 * Fills one grid entry from a weapon record and passes clicks on it to the shop window. Awake
 * gathers the controls, and Init can then be repeated to bring marks, price and picture up to
 * date.
 */
#include "game/ui/shop/ShopWeaponScript.h"

#include <string>

#include "engine/core/Transform.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/core/GameUtility.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/notices/NoticeArt.h"
#include "game/ui/shop/ShopPlane.h"

namespace outbreak {

namespace {
template <class T>
void FindIfUnset(eng::Ref<T>& ref, eng::Transform* root, const char* name) {
  if (!ref) ref = GameUtility::FindDeepChild<T>(root, name);
}
void FindObject(eng::Ref<eng::GameObject>& ref, eng::Transform* root, const char* name) {
  if (ref) return;
  if (eng::Transform* t = GameUtility::FindDeepChild(root, name)) ref = t->gameObject();
}
void Show(const eng::Ref<eng::GameObject>& g, bool on) {
  if (g && g->activeSelf() != on) g->SetActive(on);
}
}  // namespace

void ShopWeaponScript::Awake() {
  eng::Transform* t = transform();
  FindObject(_effect, t, "Select");
  FindObject(_upgradeMax, t, "UpgradeMax");
  FindObject(_updateTip, t, "UpdateTip");
  FindObject(_lockTip, t, "Lock");
  FindIfUnset(_weaponName, t, "Text_Name");
  FindIfUnset(_price, t, "Text_Price");
  FindIfUnset(_weaponImg, t, "Image_Weapon");
  if (!_weaponBtn) _weaponBtn = gameObject()->GetComponent<eng::Button>();
}

void ShopWeaponScript::Init(const WeaponItem& item, int index, int selected, int coins) {
  currentId = index;
  Show(_effect, index == selected);
  if (_weaponName) _weaponName->text = WeaponDisplayText(item);
  // The picture is set again only when its name changes, so a repeated Init skips that work.
  if (_weaponImg && item.shopGunSprite != _spriteShown) {
    _spriteShown = item.shopGunSprite;
    SetImageSprite(_weaponImg.get(), item.shopGunSprite, 192);
  }
  bool consumable = item.isGrenade || item.isHealth;
  bool upgradable = item.owned && item.shopType != 2;
  // With 3 stars, an upgrade cost of 400 and 400 coins the tip shows; at 4 stars the maximum mark
  // replaces it whatever the balance.
  Show(_upgradeMax, upgradable && item.stars == 4);
  Show(_updateTip, upgradable && item.stars != 4 && coins >= item.RealUpdateCost());
  Show(_lockTip, !item.owned && !consumable);
  if (_price) {
    // Consumables keep their price even when owned; a price of 0 is hidden for any item.
    bool priced = !item.owned || consumable;
    _price->gameObject()->SetActive(priced && item.price > 0);
    _price->text = std::to_string(item.price);
  }
  // Added once, since a second listener would report the same click twice. The lambda reads
  // currentId at click time, so it follows a later Init with another index.
  if (!_onlyOnce && _weaponBtn) {
    _onlyOnce = true;
    EventTriggerListener::OnClickAddListener(_weaponBtn.get(), [this] {
      if (ShopPlane::Instance) ShopPlane::Instance->OnWeaponClick(currentId);
    });
  }
}

void ShopWeaponScript::Reflect(eng::ComponentRegistry& r) { r.Register<ShopWeaponScript>("ShopWeaponScript"); }

}  // namespace outbreak
