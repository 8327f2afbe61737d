#pragma once
// The weapon chooser over a match (the HUD's weapon button opens it through
// GameManager::ShowWeaponChooseInGame): the catalogue's weapons as icons,
// those the player holds in this match in one grid and the rest in another,
// each sorted by price. Tapping a held weapon puts it in the player's hands
// and, when it is owned in the records, makes it the weapon the next match
// starts with. A press on the panel's own background closes it. The lists are
// rebuilt each time the panel is shown or hidden.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/data/WeaponItem.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class InputControl;
class PlayerWeapons;

class WeaponChooseItemInGame : public eng::Component {
 public:
  static void Reflect(eng::ComponentRegistry& r);
  eng::Ref<eng::Image> _weaponIconImg;
  eng::Ref<eng::Text> _weaponNameTxt, _priceTxt;
  eng::Ref<eng::Button> _equipBtn;
  eng::Ref<eng::GameObject> _buyTipsAndPriceImg, _ownedEffect;
  bool _isOwnedWeapon = false;
  WeaponItem _currentItem;
  eng::Ref<PlayerWeapons> _playerWeapons;
  eng::Ref<InputControl> _inputControl;

  void Awake() override;
  void InitInfo(const WeaponItem& weaponInfo, PlayerWeapons* weapons);
  void OnClickEquipBuy();

 private:
  bool _wired = false;
  std::string _spriteShown;
};

class WeaponChooseInGame : public eng::Component, public eng::IPointerClickHandler {
 public:
  static void Reflect(eng::ComponentRegistry& r);
  static eng::Ref<WeaponChooseInGame> instance;

  eng::Ref<eng::GameObject> _ownedWeaponContent, _unownedWeaponContent;
  std::string itemTemplate = "UIInterface/HUD/WeaponChooseItemInGame";
  eng::TemplatePtr _weaponItemPrefab;
  std::vector<eng::Ref<WeaponChooseItemInGame>> _inGameWeaponItemList;
  std::vector<WeaponItem> _ownedWeaponItemList, _unOwnedWeaponItemList;
  eng::Ref<PlayerWeapons> PlayerWeaponsComponent;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnPointerClick(eng::PointerEventData& e) override;

  void UpdateWeaponListInfos();
  void HideChoosePlane();
  // Whether the player's weapon set holds weapon `id` in this match.
  static bool Holds(const PlayerWeapons* weapons, int id);

 private:
  PlayerWeapons* Weapons();
};

}  // namespace outbreak
