/*
 * Draws one prize slot of the wheel and plays its result. Awake fills in the references the
 * template left empty and paints the prize; ShowResult then starts Blink, a routine that toggles
 * the frame, has LuckDrawPlane play the win sound and finally hands it the prize. The slot changes
 * no balance itself: payment goes through LuckDrawPlane::instance, and without that window nothing
 * is paid.
 */
#include "game/progression/LuckDrawItem.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/core/GameUtility.h"
#include "game/data/WeaponManager.h"
#include "game/progression/LuckDrawPlane.h"
#include "game/ui/notices/NoticeArt.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

// Searches the live catalogue on each call, so a change to owned shows at once. The pointer leads
// into the manager's own list and should not be kept while that list may change.
WeaponItem* LuckDrawItem::RewardWeapon() const {
  WeaponManager* wm = WeaponManager::Instance;
  if (!wm || rewardWeaponId == 0) return nullptr;
  for (WeaponItem& w : wm->weapons)
    if (w.id == rewardWeaponId) return &w;
  return nullptr;
}

bool LuckDrawItem::IsOwnedGun() const {
  if (giftType != SignInGiftType::Gun) return false;
  const WeaponItem* w = RewardWeapon();
  // A gun slot whose weapon cannot be found counts as not owned.
  return w && w->owned;
}

void LuckDrawItem::Awake() {
  if (!_selectedImg)
    if (eng::Transform* t = GameUtility::FindDeepChild(transform(), "Image_SelectedFrame"))
      _selectedImg = eng::Ref<eng::GameObject>(t->gameObject());
  if (!iconImg) iconImg = GameUtility::FindDeepChild<eng::Image>(transform(), "Image_Icon");
  if (!amountText) amountText = GameUtility::FindDeepChild<eng::Text>(transform(), "Text_Amount");
  SetSelected(false);
  ShowPrize();
}

void LuckDrawItem::OnDisable() {
  if (_blinkRoutine) StopRoutine(_blinkRoutine);
  _blinkRoutine = {};
}

void LuckDrawItem::ShowPrize() {
  std::string sprite;
  std::string amount = "x" + std::to_string(rewardNum);
  switch (giftType) {
    case SignInGiftType::Coin: sprite = "UIInterface/Common/Coin"; break;
    case SignInGiftType::Grenade: sprite = "UIInterface/HUD/PickGrenade"; break;
    case SignInGiftType::MedicalBag: sprite = "UIInterface/HUD/PickHealth"; break;
    case SignInGiftType::Ticket: sprite = "UIInterface/Common/Ticket"; break;
    case SignInGiftType::Gun:
      // Without a weapon record the slot shows the coin prize that RecieveDayReward pays in that
      // case; the text has to stay in step with kGunFallbackCoins.
      if (const WeaponItem* w = RewardWeapon()) {
        sprite = w->shopGunSprite;
        amount = w->displayName;
      } else {
        sprite = "UIInterface/Common/Coin";
        amount = "x30000";
      }
      break;
    default: amount.clear(); break;
  }
  if (!sprite.empty()) SetImageSprite(iconImg.get(), sprite, 160);
  if (amountText) amountText->text = amount;
}

void LuckDrawItem::SetSelected(bool on) {
  if (_selectedImg) _selectedImg->SetActive(on);
}

bool LuckDrawItem::selected() const { return _selectedImg && _selectedImg->activeSelf(); }

void LuckDrawItem::ShowResult() {
  _isLuckDrawReslutChoose = true;
  _blingBlingTimes = kBlinks;
  // A second call restarts the blink, so two routines never count down the same _blingBlingTimes.
  if (_blinkRoutine) StopRoutine(_blinkRoutine);
  _blinkRoutine = StartRoutine(Blink(), "BlingBling");
}

eng::Routine LuckDrawItem::Blink() {
  while (true) {
    co_await eng::Wait(kBlinkSeconds);
    --_blingBlingTimes;
    if (_blingBlingTimes == kBlinks - 1)
      if (LuckDrawPlane* plane = LuckDrawPlane::instance) plane->PlayWinSound();
    // From 6 the counter goes 5, 4, 3, 2, 1, toggling the frame five times, and reaches 0 after
    // 1.2 s. Five toggles leave a lit frame dark, which is why it is set explicitly below.
    if (_blingBlingTimes >= 1) {
      SetSelected(!selected());
      continue;
    }
    SetSelected(true);
    _isLuckDrawReslutChoose = false;
    // Cleared before paying, so that blinking() is already false and an OnDisable caused by the
    // payment does not stop the routine from within itself.
    _blinkRoutine = {};
    if (LuckDrawPlane* plane = LuckDrawPlane::instance)
      plane->RecieveDayReward(giftType, rewardNum, true, RewardWeapon());
    co_return;
  }
}

void LuckDrawItem::Reflect(eng::ComponentRegistry& r) {
  r.Register<LuckDrawItem>("LuckDrawItem")
      .Field("itemIndex", &LuckDrawItem::itemIndex)
      .Field("drawWeight", &LuckDrawItem::drawWeight)
      .Field("giftType", &LuckDrawItem::giftType)
      .Field("rewardNum", &LuckDrawItem::rewardNum)
      .Field("rewardWeaponId", &LuckDrawItem::rewardWeaponId)
      .Field("_selectedImg", &LuckDrawItem::_selectedImg)
      .Field("iconImg", &LuckDrawItem::iconImg)
      .Field("amountText", &LuckDrawItem::amountText);
}

}  // namespace outbreak
