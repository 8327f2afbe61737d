/*
 * Fills the in-match weapon chooser and handles taps on it. Enabling or disabling the panel
 * rebuilds it: the weapons in WeaponManager are split by what PlayerWeapons holds, sorted, and
 * dealt out to a pool of reusable cells through InitInfo. Each cell keeps its own copy of the
 * catalogue entry, so a tap acts on the entry from the last rebuild. The tap switches weapon
 * through PlayerWeapons, then closes the panel through the static `instance`. Awake has to find
 * the grids and load the cell template before a rebuild can place anything.
 */
#include "game/hud/WeaponChooseInGame.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Content.h"
#include "engine/ui/Sprite.h"
#include "game/combat/PlayerWeapons.h"
#include "game/combat/WeaponBehavior.h"
#include "game/core/AudioManager.h"
#include "game/core/GameUtility.h"
#include "game/data/ArchiveData.h"
#include "game/data/WeaponManager.h"
#include "game/fps/player/InputControl.h"
#include "game/startup/GameManager.h"

namespace outbreak {

eng::Ref<WeaponChooseInGame> WeaponChooseInGame::instance;

namespace {
// Leaves a reference that is already set alone. A missing child leaves it empty, which Show
// tolerates.
void FindObject(eng::Ref<eng::GameObject>& ref, eng::Transform* root, const char* name) {
  if (ref) return;
  if (eng::Transform* t = GameUtility::FindDeepChild(root, name)) ref = t->gameObject();
}
// Calls SetActive only on a real change, so a rebuild with the same state does not toggle the
// object again.
void Show(const eng::Ref<eng::GameObject>& g, bool on) {
  if (g && g->activeSelf() != on) g->SetActive(on);
}
}  // namespace

// ---- one cell ------------------------------------------------------------------------------

void WeaponChooseItemInGame::Awake() {
  eng::Transform* t = transform();
  if (!_weaponIconImg) _weaponIconImg = GameUtility::FindDeepChild<eng::Image>(t, "Image_Weapon");
  if (!_weaponNameTxt) _weaponNameTxt = GameUtility::FindDeepChild<eng::Text>(t, "Text_Name");
  if (!_priceTxt) _priceTxt = GameUtility::FindDeepChild<eng::Text>(t, "Text_Price");
  if (!_equipBtn) _equipBtn = gameObject()->GetComponent<eng::Button>();
  FindObject(_buyTipsAndPriceImg, t, "NotOwned");
  FindObject(_ownedEffect, t, "Owned");
}

// Runs again on the same cell at each rebuild, often with another weapon, so every visible part
// has to be set here. Parts that are still empty are skipped, so it relies on Awake having looked
// them up.
void WeaponChooseItemInGame::InitInfo(const WeaponItem& weaponInfo, PlayerWeapons* weapons) {
  _currentItem = weaponInfo;
  _playerWeapons = weapons;
  _inputControl = weapons ? weapons->InputComponent : eng::Ref<InputControl>();
  // Being held in this match or being owned in the records is enough for the owned mark. The panel
  // picks the grid by Holds alone, so a cell in the second grid can carry the mark too.
  _isOwnedWeapon = WeaponChooseInGame::Holds(weapons, weaponInfo.id) || weaponInfo.owned;
  if (_weaponNameTxt) _weaponNameTxt->text = WeaponDisplayText(weaponInfo);
  if (_priceTxt) {
    _priceTxt->text = std::to_string(weaponInfo.price);
    // Weapons that are only ever rewards have no price to show.
    if (eng::Transform* row = _priceTxt->transform()->parent()) row->gameObject()->SetActive(weaponInfo.price > 0);
  }
  // Building the sprite is skipped while the name stays the same. The name is noted before the
  // lookup, so one that is not found is not searched for again at each rebuild.
  if (_weaponIconImg && weaponInfo.shopGunSprite != _spriteShown) {
    _spriteShown = weaponInfo.shopGunSprite;
    eng::ResourcePath found = eng::Content::Find(weaponInfo.shopGunSprite, eng::AssetKind::Sprite);
    if (found.found()) {
      _weaponIconImg->sprite = eng::Sprite::FromSvg(found.file, 192, 0);
      _weaponIconImg->preserveAspect = true;
    }
  }
  Show(_ownedEffect, _isOwnedWeapon);
  Show(_buyTipsAndPriceImg, !_isOwnedWeapon);
  // One listener per cell: without `_wired` each rebuild would add another and a single tap would
  // run the handler several times. The handler reads `_currentItem` when tapped, so it follows the
  // cell to a new weapon.
  if (!_wired && _equipBtn) {
    _wired = true;
    _equipBtn->onClick.AddListener([this] {
      if (AudioManager::instance) AudioManager::instance->PlayEffect(SoundType::Sound_Button);
      OnClickEquipBuy();
    });
  }
}

void WeaponChooseItemInGame::OnClickEquipBuy() {
  PlayerWeapons* weapons = _playerWeapons.get();
  // A held fire button would fire the new weapon the moment it is drawn.
  if (InputControl* input = _inputControl.get(); input && (input->fireHold || input->autoShoot)) {
    input->fireHold = false;
    input->firePress = false;
    input->autoShoot = false;
  }
  // The fire input is already cleared at this point, but the panel stays open, unlike after a tap
  // on an owned weapon.
  if (!_isOwnedWeapon || !weapons) return;
  // SelectWeapon sets the current weapon itself; setting it first would make
  // the switch think the weapon is already out and skip the holster.
  bool switched = WeaponChooseInGame::Holds(weapons, _currentItem.id) &&
                  (weapons->currentWeapon == _currentItem.id || weapons->SelectWeapon(_currentItem.id, false, false));
  // Only a weapon owned in the records is the next match's first weapon: one
  // picked up in this match is gone after it.
  if (switched && _currentItem.owned) ArchiveData::GetInstance().SetFirstWeaponIndex(_currentItem.id);
  // Closes even if no switch took place, for instance when the weapon is owned in the records but
  // not held in this match.
  if (WeaponChooseInGame* panel = WeaponChooseInGame::instance.get()) panel->HideChoosePlane();
}

// ---- the panel --------------------------------------------------------------------------------

void WeaponChooseInGame::Awake() {
  instance = eng::Ref<WeaponChooseInGame>(this);
  FindObject(_ownedWeaponContent, transform(), "GridLayOutGroup");
  FindObject(_unownedWeaponContent, transform(), "GridLayOutGroup_Unowned");
  if (!_weaponItemPrefab) _weaponItemPrefab = eng::Resources::LoadTemplate(itemTemplate);
  if (auto* close = GameUtility::FindDeepChild<eng::Button>(transform(), "Button_Close"))
    close->onClick.AddListener([this] {
      if (AudioManager::instance) AudioManager::instance->PlayEffect(SoundType::Sound_Button);
      HideChoosePlane();
    });
}

void WeaponChooseInGame::OnEnable() { UpdateWeaponListInfos(); }
void WeaponChooseInGame::OnDisable() { UpdateWeaponListInfos(); }

void WeaponChooseInGame::OnDestroy() {
  // A newer panel may have taken over `instance` in its Awake; destroying the older one must not
  // clear it.
  if (instance.get() == this) instance = {};
}

// Looks up from the main camera first, then takes the first match among all world objects. The
// result is kept, so the full scan runs only while the reference is empty. Can return null.
PlayerWeapons* WeaponChooseInGame::Weapons() {
  if (!PlayerWeaponsComponent) {
    if (eng::Camera* cam = eng::Camera::main())
      if (auto* w = cam->gameObject()->GetComponentInParent<PlayerWeapons>()) PlayerWeaponsComponent = w;
    if (!PlayerWeaponsComponent && world())
      for (const auto& g : world()->objects())
        if (auto* w = g->GetComponent<PlayerWeapons>()) {
          PlayerWeaponsComponent = w;
          break;
        }
  }
  return PlayerWeaponsComponent.get();
}

// Ids index `weaponBehaviors` directly and 0 never counts as held: with five slots, ids 1 to 4 can
// be held. Null weapons or an empty slot give false.
bool WeaponChooseInGame::Holds(const PlayerWeapons* weapons, int id) {
  if (!weapons || id <= 0 || id >= static_cast<int>(weapons->weaponBehaviors.size())) return false;
  const WeaponBehavior* b = weapons->weaponBehaviors[id].get();
  return b && b->haveWeapon;
}

void WeaponChooseInGame::UpdateWeaponListInfos() {
  _ownedWeaponItemList.clear();
  _unOwnedWeaponItemList.clear();
  WeaponManager* wm = WeaponManager::Instance;
  PlayerWeapons* weapons = Weapons();
  // Without a catalogue both lists stay empty, and the last loop below then hides every cell.
  if (wm)
    for (const WeaponItem& w : wm->weapons) {
      if (w.isGrenade || w.isHealth) continue;
      (Holds(weapons, w.id) ? _ownedWeaponItemList : _unOwnedWeaponItemList).push_back(w);
    }
  auto byPrice = [](const WeaponItem& a, const WeaponItem& b) { return a.price < b.price; };
  // A stable sort keeps weapons of equal price in catalogue order, so their cells do not swap
  // places between rebuilds.
  std::stable_sort(_ownedWeaponItemList.begin(), _ownedWeaponItemList.end(), byPrice);
  std::stable_sort(_unOwnedWeaponItemList.begin(), _unOwnedWeaponItemList.end(), byPrice);
  if (!_weaponItemPrefab || !_ownedWeaponContent || !_unownedWeaponContent) return;
  size_t needed = _ownedWeaponItemList.size() + _unOwnedWeaponItemList.size();
  // The pool must cover both lists before `place` indexes into it. With 5 held and 12 other
  // weapons, a pool of 15 gets two more cells. The parent given here is provisional, since `place`
  // moves each cell to its grid.
  while (_inGameWeaponItemList.size() < needed) {
    eng::GameObject* g = eng::Resources::Instantiate(*world(), _weaponItemPrefab, _ownedWeaponContent.get());
    if (!g) return;
    auto* cell = g->GetComponent<WeaponChooseItemInGame>();
    if (!cell) cell = g->AddComponent<WeaponChooseItemInGame>();
    _inGameWeaponItemList.push_back(cell);
  }
  // `k` runs on across both calls of `place`: with 5 held weapons, cells 0 to 4 go to the first
  // grid and the second starts at cell 5.
  size_t k = 0;
  auto place = [&](const std::vector<WeaponItem>& list, eng::GameObject* grid) {
    for (const WeaponItem& w : list) {
      WeaponChooseItemInGame* cell = _inGameWeaponItemList[k++].get();
      cell->gameObject()->name = "Choose_" + w.displayName;
      cell->transform()->SetParent(grid->transform(), false);
      // A reused cell still has its old place among the children; moving each one to the end in
      // turn makes the child order match the sorted list.
      cell->transform()->SetAsLastSibling();
      cell->gameObject()->SetActive(true);
      cell->InitInfo(w, weapons);
    }
  };
  place(_ownedWeaponItemList, _ownedWeaponContent.get());
  place(_unOwnedWeaponItemList, _unownedWeaponContent.get());
  // Surplus cells are hidden, not destroyed, and serve again when the lists grow.
  for (; k < _inGameWeaponItemList.size(); ++k) _inGameWeaponItemList[k]->gameObject()->SetActive(false);
}

void WeaponChooseInGame::OnPointerClick(eng::PointerEventData& e) {
  // Only a press on the panel's own background closes it, not one on a cell.
  if (e.pointerPress && e.pointerPress.get() == gameObject()) HideChoosePlane();
}

// GameManager gets the request when there is one, as it also opens the panel; deactivating the
// object directly is the fallback.
void WeaponChooseInGame::HideChoosePlane() {
  if (GameManager* gm = GameManager::Instance.get())
    gm->ShowWeaponChooseInGame(false);
  else
    gameObject()->SetActive(false);
}

void WeaponChooseInGame::Reflect(eng::ComponentRegistry& r) {
  r.Register<WeaponChooseInGame>("WeaponChooseInGame").Field("itemTemplate", &WeaponChooseInGame::itemTemplate);
}

void WeaponChooseItemInGame::Reflect(eng::ComponentRegistry& r) {
  r.Register<WeaponChooseItemInGame>("WeaponChooseItemInGame");
}

}  // namespace outbreak
