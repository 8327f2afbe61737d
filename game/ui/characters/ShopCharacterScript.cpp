/*
 * Draws one character of the grid and reports clicks on it. At each refresh CharacterPlane calls
 * Init with the character's data and then OnChoose with the selected id. A click travels back
 * through CharacterPlane::Instance to SetCurrentItem, and a changed selection refreshes all
 * entries.
 */
#include "game/ui/characters/ShopCharacterScript.h"

#include "engine/core/Transform.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/core/GameUtility.h"
#include "game/data/ArchiveData.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/characters/CharacterPlane.h"
#include "game/ui/notices/NoticeArt.h"

namespace outbreak {

namespace {
void FindObject(eng::Ref<eng::GameObject>& ref, eng::Transform* root, const char* name) {
  if (ref) return;
  if (eng::Transform* t = GameUtility::FindDeepChild(root, name)) ref = t->gameObject();
}
void Show(const eng::Ref<eng::GameObject>& g, bool on) {
  if (g && g->activeSelf() != on) g->SetActive(on);
}
}  // namespace

void ShopCharacterScript::Awake() {
  eng::Transform* t = transform();
  if (!_characterName) _characterName = GameUtility::FindDeepChild<eng::Text>(t, "Text_Name");
  if (!_characterImg) _characterImg = GameUtility::FindDeepChild<eng::Image>(t, "Image_Portrait");
  if (_qualityList.empty()) {
    eng::Ref<eng::GameObject> special;
    FindObject(special, t, "Quality_Special");
    // Added even when nothing was found, so that index 0 exists; Show ignores a null reference.
    _qualityList.push_back(special);
  }
  FindObject(_onEquiped, t, "Equipped");
  FindObject(_lockImg, t, "Lock");
  FindObject(selectObj, t, "Select");
  if (!_itemClickBtn) _itemClickBtn = gameObject()->GetComponent<eng::Button>();
}

void ShopCharacterScript::Init(const CharacterItem& item) {
  // This is a copy, so a later purchase appears here only after the next Init.
  characterData = item;
  if (_characterName) _characterName->text = item.displayName;
  // Init runs at every refresh, so the sprite is set only when its name differs from the one
  // shown.
  if (_characterImg && item.shopGunSprite != _spriteShown) {
    _spriteShown = item.shopGunSprite;
    SetImageSprite(_characterImg.get(), item.shopGunSprite, 160);
  }
  if (!_qualityList.empty()) Show(_qualityList[0], item.shopType == 1);
  Show(_onEquiped, item.owned && item.id == ArchiveData::GetInstance().GetFirstCharacterIndex());
  Show(_lockImg, !item.owned);
  // Guards against adding another click listener at each refresh.
  if (!_wired && _itemClickBtn) {
    _wired = true;
    EventTriggerListener::OnClickAddListener(_itemClickBtn.get(), [this] { OnClickBtn(); });
  }
}

void ShopCharacterScript::OnChoose(int id) { Show(selectObj, characterData.id == id); }

void ShopCharacterScript::OnClickBtn() {
  // Without a live window the click does nothing.
  if (CharacterPlane::Instance) CharacterPlane::Instance->SetCurrentItem(characterData.id);
}

void ShopCharacterScript::Reflect(eng::ComponentRegistry& r) { r.Register<ShopCharacterScript>("ShopCharacterScript"); }

}  // namespace outbreak
