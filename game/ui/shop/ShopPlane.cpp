/*
 * Runs the weapon shop: it lists the catalogue's items, shows the selected one as a model with
 * bars, and carries out buying, upgrading and collecting by video. Awake gathers the items and
 * builds a separate stage for the models; from then on the display methods work from the current
 * item. An action changes the item and the archive inside one transaction, puts the item's fields
 * back if the commit fails, and refreshes the info panel, main panel and grid through
 * UpdateItemDisplay. While an upgrade animation runs, isInUpdateAni makes the click handlers
 * return at once.
 */
#include "game/ui/shop/ShopPlane.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "game/core/AudioManager.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/core/GameUtility.h"
#include "game/core/TaskTypes.h"
#include "game/data/ArchiveData.h"
#include "game/data/GamePlayData.h"
#include "game/data/WeaponManager.h"
#include "game/services/ads/GoogleMobileAdsDemoScript.h"
#include "game/startup/LoadingOnces.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/UIMainController.h"
#include "game/ui/UiFramework.h"
#include "game/ui/hub/MapChoosePlane.h"
#include "game/ui/notices/ReceiveRewardPlane.h"
#include "game/ui/notices/SignInGiftType.h"
#include "game/ui/shop/ShopStage.h"
#include "game/ui/shop/ShopWeaponScript.h"
#include "game/ui/shop/SlefRotate.h"

namespace outbreak {

ShopPlane* ShopPlane::Instance = nullptr;

namespace {

// Where the stage stands: far below the menu street, out of its camera's reach.
const eng::Vec3 kStageOrigin(0, -400, 0);
const eng::Vec3 kModelRotation(0, 135, 6);

// A reference that is already set wins over the lookup by name, which may leave it null; the
// helpers below accept a null.
template <class T>
void FindIfUnset(eng::Ref<T>& ref, eng::Transform* root, const std::string& name) {
  if (!ref) ref = GameUtility::FindDeepChild<T>(root, name);
}
void FindObject(eng::Ref<eng::GameObject>& ref, eng::Transform* root, const std::string& name) {
  if (ref) return;
  if (eng::Transform* t = GameUtility::FindDeepChild(root, name)) ref = t->gameObject();
}
void Show(const eng::Ref<eng::GameObject>& g, bool on) {
  if (g && g->activeSelf() != on) g->SetActive(on);
}
template <class T>
void ShowOf(const eng::Ref<T>& c, bool on) {
  if (c && c->gameObject()->activeSelf() != on) c->gameObject()->SetActive(on);
}
void SetText(const eng::Ref<eng::Text>& t, const std::string& s) {
  if (t) t->text = s;
}
std::string Decimal(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  return buf;
}
// "-0.01", "+30": the gains are whole for counts and decimal for seconds.
std::string Gain(float v) {
  // Whole numbers lose their decimals: 30.00001 prints as 30, while 0.01 goes on to the %g form
  // and prints as 0.01. The plus or minus in front comes from the caller.
  if (std::fabs(v - std::round(v)) < 1e-4f) return std::to_string(static_cast<int>(std::round(v)));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}
// The finite test comes first because clamp would let a NaN through to the bar.
float Fill(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }

}  // namespace

// Index and item pointer change together, as the grid reads one and the panels the other. An index
// outside the list leaves the selection as it was.
void ShopPlane::SetCurrentIndex(int i) {
  if (i < 0 || i >= static_cast<int>(gunWeaponList.size())) return;
  currentIndex = i;
  _currentItem = gunWeaponList[i];
  UpdateItemDisplay();
}

void ShopPlane::Awake() {
  UIBaseWindow::Awake();
  Instance = this;
  Bind();
  // The list holds pointers to the manager's own items, so a purchase writes straight into the
  // catalogue; those items must stay in place while the panel lives.
  gunWeaponList.clear();
  if (WeaponManager* wm = WeaponManager::Instance)
    for (WeaponItem& w : wm->weapons)
      if (w.shopType == 0 || w.shopType == 1 || w.shopType == 3) gunWeaponList.push_back(&w);
  if (gunWeaponList.empty()) eng::Log::Warning("ShopPlane: no weapon catalogue; the shop is empty");
  currentIndex = 0;
  _currentItem = gunWeaponList.empty() ? nullptr : gunWeaponList[0];

  // The stage with one model per item, named like the item.
  stage = ShopStage::Create(*world(), "ShopStage", kStageOrigin, 3.6f, 0.05f);
  if (eng::Transform* view = GameUtility::FindDeepChild(transform(), "ModelView")) {
    stage->viewRect = eng::RectTransform::Of(view->gameObject());
    if (auto* rot = view->gameObject()->GetComponent<SlefRotate>(); !rot)
      view->gameObject()->AddComponent<SlefRotate>();
  }
  for (WeaponItem* w : gunWeaponList) {
    // Pistols, knives and grenades a little shorter than rifles, all filling the view.
    float length = w->isGun && w->bulletNum >= 150 ? 1.25f : (w->isGun && w->shopType == 1 ? 1.35f : 0.85f);
    // The first test wins: a gun with a bulletNum of 150 or more gets 1.25 even with shopType 1,
    // other guns of that type get 1.35 and the rest 0.85. The name passed second is the key by
    // which UpdateMainUI asks the stage for the model.
    stage->AddModel("WeaponModel/" + w->displayName, w->displayName, eng::Vec3(0), length);
  }
}

// Meant to run once, from Awake: a second run would keep the references but wire the click
// listeners again.
void ShopPlane::Bind() {
  eng::Transform* t = transform();
  FindIfUnset(_backBtn, t, "Button_Close");
  FindIfUnset(_buyBtn, t, "Button_Buy");
  FindIfUnset(_upgradeBtn, t, "Button_Upgrade");
  FindIfUnset(_videoBtn, t, "Button_Video");
  FindIfUnset(_gunName, t, "Text_GunName");
  FindIfUnset(_gunPrice, t, "Text_Price");
  FindIfUnset(_upGradeCost, t, "Text_UpgradeCost");
  FindIfUnset(_videoNumText, t, "Count");
  FindObject(_freeGotText, t, "FreeGot");
  FindObject(_NofreeGotPlane, t, "NoFreeGot");
  FindObject(_grenadeNumImg, t, "Image_Grenade");
  FindObject(_healthNumImg, t, "Image_Health");
  FindObject(_priceRow, t, "PriceRow");
  if (_grenadeNumImg) FindIfUnset(_grenadeNumText, _grenadeNumImg->transform(), "Text_Num");
  if (_healthNumImg) FindIfUnset(_healthNumText, _healthNumImg->transform(), "Text_Num");
  FindObject(upGradeStarsContent, t, "UpgradeStars");
  if (upGradeStars.empty() && upGradeStarsContent)
    for (int i = 0; i < 3; ++i)
      if (eng::Transform* s = upGradeStarsContent->transform()->Find("Star" + std::to_string(i)))
        upGradeStars.push_back(s->gameObject());
  FindObject(_updateResultPar, t, "UpgradeEffect");
  FindObject(turtioUpgradeObj, t, "UpgradeHint");
  FindObject(_weaponGridContent, t, "GridContent");
  // Builds the names from one stem: Power gives Text_PowerNum, Text_PowerUpgrade, Bar_Power and
  // Bar_PowerAdd. Accuracy and zoom pass false, since no upgrade preview is drawn for them.
  auto row = [&](ShopStatRow& r, const std::string& n, bool add) {
    FindIfUnset(r.num, t, "Text_" + n + "Num");
    FindIfUnset(r.upgradeNum, t, "Text_" + n + "Upgrade");
    FindIfUnset(r.slider, t, "Bar_" + n);
    if (add) FindIfUnset(r.addSlider, t, "Bar_" + n + "Add");
  };
  row(power, "Power", true);
  row(fireRate, "FireRate", true);
  row(accuracy, "Accuracy", false);
  row(clipSize, "ClipSize", true);
  row(maxZoomRow, "Zoom", false);
  if (!_weaponItem) _weaponItem = eng::Resources::LoadTemplate(weaponItemTemplate);

  using L = EventTriggerListener;
  L::OnClickAddListener(_backBtn.get(), [this] { OnClickBackBtn(); });
  L::OnClickAddListener(_buyBtn.get(), [this] { OnClickBuyGunBtn(); });
  L::OnClickAddListener(_upgradeBtn.get(), [this] { OnClickUpdateWeapon(); });
  L::OnClickAddListener(_videoBtn.get(), [this] { OnClickVideoRewardBtn(); });
}

void ShopPlane::OnEnable() {
  Instance = this;
  // The stage stands apart from the panel's own objects, so its visibility is switched here and in
  // OnDisable, and OnDestroy has to remove it explicitly.
  if (stage) stage->SetVisible(true);
  UpdateItemDisplay();
}

void ShopPlane::OnDisable() {
  if (stage) stage->SetVisible(false);
}

void ShopPlane::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  if (stage && world()) world()->Destroy(stage->gameObject());
}

void ShopPlane::LateUpdate() {
  if (stage) stage->LateUpdate();
}

void ShopPlane::UpdateItemDisplay() {
  UpdateInfoPlane();
  UpdateMainUI();
  UpdateWeaponItems();
}

// ---- bars ----------------------------------------------------------------------------

float ShopPlane::PowerTarget(const WeaponItem& w) const {
  // Type 0 is measured against the light maximum and the other types against the heavy one. A
  // power of 45 against a maximum of 60 fills the bar to 0.75; a maximum of 0 gives an empty bar
  // rather than a division by zero.
  float max = w.shopType == 0 ? maxLightPower : maxHeavyPower;
  return max > 0 ? Fill(w.RealPower() / max) : 0.f;
}

// A smaller rate means faster fire, so the division is turned round: with a limit of 0.1, a rate
// of 0.2 fills half the bar, and a rate of 0.1 or less fills it.
float ShopPlane::FireRateTarget(const WeaponItem& w) const {
  float rate = w.RealFireRate();
  if (!(rate > 0)) return 0.f;  // grenades and medkits have no rate: an empty bar
  float m = (w.shopType != 0 && w.shopType != 3) ? maxHeavyFireRate : maxLightFireRate;
  return Fill(m / rate);
}

float ShopPlane::ClipSizeTarget(const WeaponItem& w) const {
  float max = w.shopType == 0 ? maxLightClipSize : maxHeavyClipSize;
  return max > 0 ? Fill(w.RealClipSize() / max) : 0.f;
}

void ShopPlane::StopBarAnimations() {
  for (ShopStatRow* r : {&power, &fireRate, &accuracy, &clipSize, &maxZoomRow}) {
    if (r->anim) StopRoutine(r->anim);
    r->anim = {};
  }
}

// Eases towards the target after a short delay by covering a share of the remaining gap per frame.
// At 0.02 s a frame the share is 0.06, so a bar going from 0 to 0.5 first moves 0.03 and then ever
// less.
eng::Routine ShopPlane::BarRoutine(eng::Ref<eng::Image> bar, float target) {
  co_await eng::Wait(animationDelayTime);
  // The image may be destroyed during a wait, so the reference is tested again before the bar is
  // touched.
  while (bar) {
    float step = std::clamp(3.f * eng::Time::deltaTime(), 0.f, 1.f);
    float v = bar->fillAmount + (target - bar->fillAmount) * step;
    // Steps shrink without reaching the target, so the last 0.002 is jumped; this also makes the
    // equality test below come true.
    if (std::fabs(target - v) < 0.002f) v = target;
    bar->fillAmount = v;
    if (v == target) break;
    co_await eng::NextFrame();
  }
}

void ShopPlane::AnimateBar(ShopStatRow& row, float target) {
  if (!row.slider) return;
  // An inactive object cannot run the routine, so the bar takes its end value at once.
  if (!gameObject()->activeInHierarchy()) {
    row.slider->fillAmount = target;
    return;
  }
  row.anim = StartRoutine(BarRoutine(row.slider, target));
}

void ShopPlane::UpdateInfoPlane() {
  // A new refresh owns the bars: earlier animations would pull them back.
  StopBarAnimations();
  const WeaponItem* w = _currentItem;
  // Previews are hidden before anything else, so an item that is not owned, or is at full stars,
  // shows none left over from the last selection.
  for (ShopStatRow* r : {&power, &fireRate, &accuracy, &clipSize, &maxZoomRow}) {
    ShowOf(r->upgradeNum, false);
    ShowOf(r->addSlider, false);
  }
  if (!w) return;
  SetText(power.num, std::to_string(w->RealPower()));
  AnimateBar(power, PowerTarget(*w));
  SetText(fireRate.num, Decimal(w->RealFireRate()));
  AnimateBar(fireRate, FireRateTarget(*w));
  SetText(clipSize.num, std::to_string(w->RealClipSize()));
  AnimateBar(clipSize, ClipSizeTarget(*w));
  SetText(accuracy.num, std::to_string(w->stability));
  AnimateBar(accuracy, maxAccuracy > 0 ? Fill(w->stability / maxAccuracy) : 0.f);
  SetText(maxZoomRow.num, std::to_string(w->zoom));
  AnimateBar(maxZoomRow, maxZoom > 0 ? Fill(w->zoom / maxZoom) : 0.f);

  if (!w->owned || w->shopType == 2) return;
  // The preview: the gain text and the bar as it will be after the next step.
  WeaponItem next = *w;
  // Works on a copy with one more star, leaving the catalogue's item as it is; the bar targets
  // then come out as they would after the upgrade. The cap of 4 is the highest level.
  next.stars = std::min(w->stars + 1, 4);
  auto preview = [](ShopStatRow& r, const std::string& text, float after) {
    SetText(r.upgradeNum, text);
    ShowOf(r.upgradeNum, true);
    if (r.addSlider) {
      r.addSlider->fillAmount = after;
      ShowOf(r.addSlider, true);
    }
  };
  // The star count picks the step and its gain: 1 takes updateAddPro[0] for the rate, 2 takes
  // entry 1 for the clip, or for power when the item is no gun, and 3 takes entry 2 for power. At
  // 4 stars none matches and no preview appears. The rate has a minus because a lower one is
  // faster.
  if (w->stars == 1) {
    preview(fireRate, "-" + Gain(w->updateAddPro[0]), FireRateTarget(next));
  } else if (w->stars == 2) {
    if (w->isGun)
      preview(clipSize, "+" + Gain(w->updateAddPro[1]), ClipSizeTarget(next));
    else
      preview(power, "+" + Gain(w->updateAddPro[1]), PowerTarget(next));
  } else if (w->stars == 3) {
    preview(power, "+" + Gain(w->updateAddPro[2]), PowerTarget(next));
  }
}

// ---- main panel and grid ----------------------------------------------------------------

void ShopPlane::UpdateMainUI() {
  const WeaponItem* w = _currentItem;
  ArchiveData& archive = ArchiveData::GetInstance();
  if (!w) {
    ShowOf(_buyBtn, false);
    ShowOf(_upgradeBtn, false);
    ShowOf(_videoBtn, false);
    if (stage) stage->Show("");
    return;
  }
  SetText(_gunName, WeaponDisplayText(*w));
  if (stage) {
    if (eng::GameObject* m = stage->Show(w->displayName)) {
      m->transform()->SetLocalEulerAngles(kModelRotation);
      // SlefRotate sits on the view, not on the model, so its target has to be set again when the
      // item changes.
      if (eng::Transform* view = GameUtility::FindDeepChild(transform(), "ModelView"))
        if (auto* rot = view->gameObject()->GetComponent<SlefRotate>()) rot->target = m->transform();
    }
  }
  bool consumable = w->isGrenade || w->isHealth;
  ShowOf(_buyBtn, consumable || !w->owned);
  Show(_priceRow, consumable || !w->owned);
  bool upgradable = w->owned && w->shopType != 2 && w->stars != 4;
  ShowOf(_upgradeBtn, upgradable);
  if (upgradable) {
    int cost = w->RealUpdateCost();
    SetText(_upGradeCost, std::to_string(cost));
    // The hint is for a player who has not upgraded a weapon yet and can pay for this one now.
    Show(turtioUpgradeObj, archive.GetFirstUpdateWeapon() == 0 && archive.GetPlayerMoney() >= cost);
  } else {
    Show(turtioUpgradeObj, false);
  }
  Show(upGradeStarsContent, w->shopType != 2);
  for (size_t i = 0; i < upGradeStars.size(); ++i) {
    // One star is the bare weapon and lights nothing: 3 stars light the first two objects, and 4
    // light the third as well.
    Show(upGradeStars[i], static_cast<int>(i) + 1 < w->stars);
    if (upGradeStars[i]) upGradeStars[i]->transform()->localScale = eng::Vec3(1);
  }
  SetText(_gunPrice, std::to_string(w->price));
  Show(_grenadeNumImg, w->isGrenade);
  if (w->isGrenade) SetText(_grenadeNumText, "x" + std::to_string(archive.GetGrenadeNum()));
  Show(_healthNumImg, w->isHealth);
  if (w->isHealth) SetText(_healthNumText, "x" + std::to_string(archive.GetHealthNum()));

  bool offer = w->rewardTimes > 0 && !w->owned;
  ShowOf(_videoBtn, offer);
  if (offer) {
    int count = archive.GetRewardTimes();
    // With 2 of 3 videos seen the text reads 2 / 3; at 3 the count is blanked and the free-weapon
    // sign takes its place.
    bool ready = count >= w->rewardTimes;
    Show(_NofreeGotPlane, !ready);
    Show(_freeGotText, ready);
    SetText(_videoNumText, ready ? "" : std::to_string(count) + " / " + std::to_string(w->rewardTimes));
  }
}

void ShopPlane::UpdateWeaponItems() {
  if (!_weaponItem || !_weaponGridContent) return;
  // Cells are kept between refreshes: all are hidden first, then those needed are shown and filled
  // again, and a new one is created where the list is short or a cell has gone.
  for (auto& e : weaponItemList)
    if (e) e->gameObject()->SetActive(false);
  int coins = ArchiveData::GetInstance().GetPlayerMoney();
  for (int i = 0; i < static_cast<int>(gunWeaponList.size()); ++i) {
    if (i >= static_cast<int>(weaponItemList.size()) || !weaponItemList[i]) {
      eng::GameObject* g = eng::Resources::Instantiate(*world(), _weaponItem, _weaponGridContent.get());
      if (!g) return;
      g->name = "Item_" + gunWeaponList[i]->displayName;
      g->transform()->localPosition = eng::Vec3(0);
      g->transform()->localScale = eng::Vec3(1);
      auto* s = g->GetComponent<ShopWeaponScript>();
      if (!s) s = g->AddComponent<ShopWeaponScript>();
      if (i < static_cast<int>(weaponItemList.size()))
        weaponItemList[i] = s;
      else
        weaponItemList.push_back(s);
    }
    ShopWeaponScript* s = weaponItemList[i].get();
    s->gameObject()->SetActive(true);
    s->Init(*gunWeaponList[i], i, currentIndex, coins);
  }
}

void ShopPlane::OnWeaponClick(int index) {
  // A new selection would refresh the bars and the stars while the animation is still moving them.
  if (isInUpdateAni) return;
  SetCurrentIndex(index);
}

// ---- buying -------------------------------------------------------------------------------

void ShopPlane::ShowNoMoney() {
  if (UIMainController* mc = UIMainController::instance) mc->HttpPush(UIType::MoreMoneyPlane);
}

void ShopPlane::ShowNotice(int giftType, int num, const std::string& name, const std::string& sprite) {
  if (UIMainController* mc = UIMainController::instance) mc->HttpPush(UIType::RecieveRewardPlane);
  if (ReceiveRewardPlane::Instance)
    ReceiveRewardPlane::Instance->ShowRecievedPlane(static_cast<SignInGiftType>(giftType), num, name, sprite, nullptr);
}

void ShopPlane::OnClickBuyGunBtn() {
  WeaponItem* w = _currentItem;
  if (!w || isInUpdateAni) return;
  bool consumable = w->isGrenade || w->isHealth;
  if (w->owned && !consumable) return;
  ArchiveData& archive = ArchiveData::GetInstance();
  if (archive.GetPlayerMoney() < w->price) {
    ShowNoMoney();
    return;
  }
  WeaponManager* wm = WeaponManager::Instance;
  // Kept for the way back: the item lives in memory, so its fields have to be restored here by
  // hand if the commit fails.
  const bool wasOwned = w->owned;
  const int wasStars = w->stars;
  {
    // The item count, money, first weapon and weapon file change within one transaction's scope,
    // so that a failed save does not leave the player charged without the goods.
    ArchiveData::Transaction purchase;
    if (w->isGrenade)
      archive.SetGrenadeNum(archive.GetGrenadeNum() + w->grenadeBeSoldNum_Money);
    else if (w->isHealth)
      archive.SetHealthNum(archive.GetHealthNum() + w->grenadeBeSoldNum_Money);
    w->owned = true;
    w->stars = std::max(1, consumable && wasOwned ? wasStars : 1);
    archive.UseMoney(w->price);
    // Only a weapon is what the next match starts with: a bought grenade or
    // medkit would put the grenade or the kit in the player's hands.
    if (!consumable) archive.SetFirstWeaponIndex(w->id);
    if (wm) wm->Save2File(true);
    if (!purchase.Commit()) {
      w->owned = wasOwned;
      w->stars = wasStars;
      eng::Log::Warning("ShopPlane: the purchase of " + w->displayName + " was not saved; nothing changed");
      UpdateItemDisplay();
      return;
    }
  }
  if (w->isGrenade)
    ShowNotice(static_cast<int>(SignInGiftType::Grenade), w->grenadeBeSoldNum_Money, "", "");
  else if (w->isHealth)
    ShowNotice(static_cast<int>(SignInGiftType::MedicalBag), w->grenadeBeSoldNum_Money, "", "");
  else
    ShowNotice(static_cast<int>(SignInGiftType::Gun), 1, w->displayName, w->shopGunSprite);
  UpdateItemDisplay();
}

// ---- upgrading ------------------------------------------------------------------------------

void ShopPlane::OnClickUpdateWeapon() {
  WeaponItem* w = _currentItem;
  if (!w || isInUpdateAni) return;
  if (!w->owned || w->shopType == 2 || w->stars >= 4) return;
  ArchiveData& archive = ArchiveData::GetInstance();
  const int cost = w->RealUpdateCost();  // the step's cost, before the step
  if (archive.GetPlayerMoney() < cost) {
    ShowNoMoney();
    return;
  }
  const int wasStars = w->stars;
  {
    ArchiveData::Transaction upgrade;
    archive.SetFirstUpdateWeapon();
    archive.UseMoney(cost);
    w->stars = std::min(w->stars + 1, 4);
    if (WeaponManager* wm = WeaponManager::Instance) wm->Save2File(true);
    if (!upgrade.Commit()) {
      w->stars = wasStars;
      eng::Log::Warning("ShopPlane: the upgrade of " + w->displayName + " was not saved; nothing changed");
      UpdateItemDisplay();
      return;
    }
  }
  Events().TriggerEvent(EventStringEnum::OnTaskCount, kTaskWeaponUpgradeCount, 1);
  Show(_updateResultPar, true);
  if (gameObject()->activeInHierarchy())
    _upgradeRoutine = StartRoutine(UpgradeAnimation());
  else
    UpdateItemDisplay();
}

eng::Routine ShopPlane::UpgradeAnimation() {
  isInUpdateAni = true;
  // The bars would otherwise be moved by their own routines and by this one at once.
  StopBarAnimations();
  if (AudioManager::instance) AudioManager::instance->PlayEffect(SoundType::Sound_GetCoin);
  const WeaponItem* w = _currentItem;
  // The level after the upgrade, 2 to 4, which lights star 0 to 2; without an item it counts as 2.
  const int level = std::clamp(w ? w->stars : 2, 2, 4);
  eng::GameObject* star = level - 2 < static_cast<int>(upGradeStars.size()) ? upGradeStars[level - 2].get() : nullptr;
  if (star) {
    star->SetActive(true);
    eng::Transform* st = star->transform();
    st->localScale = eng::Vec3(1);
    // Doubles the star in 0.3 s and shrinks it back in 0.15 s, so the clicks stay locked for about
    // 0.45 s until the callback.
    eng::Sequence::Create()
        .Append(eng::Tween::Scale(st, 2.f, 0.3f).SetEase(eng::Ease::Linear))
        .Append(eng::Tween::Scale(st, 1.f, 0.15f).SetEase(eng::Ease::Linear))
        .AppendCallback([this, star] {
          if (eng::Transform* burst = star->transform()->Find("Burst")) {
            burst->gameObject()->SetActive(true);
            burst->localScale = eng::Vec3(0.5f);
            eng::Tween::Scale(burst, 2.2f, 0.35f).OnComplete([b = eng::Ref<eng::GameObject>(burst->gameObject())] {
              if (b) b->SetActive(false);
            });
          }
          isInUpdateAni = false;
        })
        .SetTarget(this);
  } else {
    // With no star to animate nothing would clear the flag later, so it is cleared now and the
    // loop is skipped.
    isInUpdateAni = false;
  }
  // One bar follows the step while the star grows.
  ShopStatRow* row = level == 2 ? &fireRate : level == 3 ? &clipSize : &power;
  float target = 0;
  if (w) target = level == 2 ? FireRateTarget(*w) : level == 3 ? ClipSizeTarget(*w) : PowerTarget(*w);
  while (isInUpdateAni) {
    if (eng::Image* bar = row->slider.get()) {
      // Moves at a steady speed, unlike BarRoutine: with a speed of 1 and a frame of 0.02 s, a gap
      // of 0.5 shrinks by 0.02, and a gap smaller than the step is closed exactly.
      float d = eng::Time::deltaTime() * animUpdateSpeed;
      bar->fillAmount += std::clamp(target - bar->fillAmount, -d, d);
    }
    co_await eng::NextFrame();
  }
  Show(_updateResultPar, false);
  UpdateItemDisplay();
}

// ---- videos --------------------------------------------------------------------------------

std::string ShopPlane::NoFillTip() {
  LoadingOnces* once = LoadingOnces::Instance.get();
  return MapChoosePlane::NoFillTip(once ? once->currentGameLanguage : GameLanguage::English);
}

void ShopPlane::OnClickVideoRewardBtn() {
  WeaponItem* w = _currentItem;
  if (!w || w->owned || w->rewardTimes <= 0 || isInUpdateAni) return;
  ArchiveData& archive = ArchiveData::GetInstance();
  // Too few videos so far means this click plays one; collecting the weapon takes a further click
  // once the count is reached.
  if (archive.GetRewardTimes() < w->rewardTimes) {
    GoogleMobileAdsDemoScript* ads = GoogleMobileAdsDemoScript::Instance.get();
    if (!ads || !ads->IsRewardLoaded()) {
      GameUtility::CreateDoMoveTips(NoFillTip(), 2);
      return;
    }
    // The ad may end after the panel is gone, so the callback holds a checked reference and its
    // own copies of the name and sprite. The count goes up even without a panel; the notice and
    // refresh need one.
    eng::Ref<ShopPlane> self(this);
    std::string name = w->displayName, sprite = w->shopGunSprite;
    ads->ShowRewardAd([self, name, sprite](bool completed) {
      if (!completed) return;
      ArchiveData& a = ArchiveData::GetInstance();
      a.SetRewardTimes(a.GetRewardTimes() + 1);
      if (ShopPlane* s = self.get()) {
        s->ShowNotice(static_cast<int>(SignInGiftType::Movie), 1, name, sprite);
        s->UpdateItemDisplay();
      }
    });
    return;
  }
  // Enough videos: the weapon is collected; the shared count stays.
  const bool wasOwned = w->owned;
  const int wasStars = w->stars;
  {
    // The same order as a purchase, without the money: change, save, commit, and on failure put
    // the item's fields back.
    ArchiveData::Transaction collect;
    w->owned = true;
    w->stars = 1;
    archive.SetFirstWeaponIndex(w->id);
    if (WeaponManager* wm = WeaponManager::Instance) wm->Save2File(true);
    GamePlayData::AddLocalDataVersion();
    if (!collect.Commit()) {
      w->owned = wasOwned;
      w->stars = wasStars;
      UpdateItemDisplay();
      return;
    }
  }
  ShowNotice(static_cast<int>(SignInGiftType::Gun), 1, w->displayName, w->shopGunSprite);
  UpdateItemDisplay();
}

void ShopPlane::OnClickBackBtn() {
  if (isInUpdateAni) return;
  if (UIMainController* mc = UIMainController::instance) mc->Pop();
}

void ShopPlane::Reflect(eng::ComponentRegistry& r) {
  auto shop = r.Register<ShopPlane>("ShopPlane");
  RegisterWindowFields(shop)
      .Field("animationDelayTime", &ShopPlane::animationDelayTime)
      .Field("animUpdateSpeed", &ShopPlane::animUpdateSpeed)
      .Field("weaponItemTemplate", &ShopPlane::weaponItemTemplate);
}

}  // namespace outbreak
