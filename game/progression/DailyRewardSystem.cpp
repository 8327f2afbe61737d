/*
 * Runs the daily reward calendar: the preference store keeps a collected mark for each day and a
 * due time for each day after the first, and BonusTimeCounter turns them into the flags and marks
 * the window shows. Awake creates missing keys first, and starts a new calendar once days 1 to 4
 * are collected. A claim goes through GetBonus, which gathers the open days into WholeRewardMonery
 * and WholeRewardWeaponList, pays them with PayOut inside one archive transaction, and lets
 * ShowPayOut report the result. A watched video leads to the same path with the coins doubled.
 */
#include "game/progression/DailyRewardSystem.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/AudioManager.h"
#include "game/core/GameUtility.h"
#include "game/data/ArchiveData.h"
#include "game/data/GameConfig.h"
#include "game/data/GamePlayData.h"
#include "game/data/WeaponManager.h"
#include "game/services/ads/GoogleMobileAdsDemoScript.h"
#include "game/startup/LoadingOnces.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/UIMainController.h"
#include "game/ui/hub/MapChoosePlane.h"
#include "game/ui/notices/NoticeArt.h"
#include "game/ui/notices/ReceiveRewardPlane.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/ui/UiFramework.h"

namespace outbreak {

namespace {

constexpr const char* kTrue = "true";
constexpr const char* kFalse = "false";

// Falls back to English while no LoadingOnces exists.
GameLanguage CurrentLanguage() {
  LoadingOnces* once = LoadingOnces::Instance.get();
  return once ? once->currentGameLanguage : GameLanguage::English;
}

// Coins of a coin day (1, 3, 4, 5, 6), 0 for the weapon days.
int DayCoins(int day) {
  const auto& money = GameConfig::dailyRewardMoney;
  if (day == 1) return money[0];
  // Day 2 gives a weapon and has no entry in the table, so the index lags by two from here on: day
  // 3 reads entry 1 and day 6 reads entry 4.
  if (day >= 3 && day <= 6) return money[static_cast<size_t>(day - 2)];
  return 0;
}

}  // namespace

std::string DailyRewardSystem::CollectedTip(GameLanguage language) {
  switch (language) {
    case GameLanguage::ChineseSimplified: return "奖励已领取";
    case GameLanguage::ChineseTraditional: return "獎勵已領取";
    case GameLanguage::Japanese: return "集められた報酬";
    case GameLanguage::Portuguese: return "Recompensa Coletada";
    default: return "Reward Collected";
  }
}

// Returns a pointer into the manager's own list, so what PayOut writes through it changes the
// catalogue itself. Null when there is no manager or the id is unknown.
WeaponItem* DailyRewardSystem::CatalogueWeapon(int id) {
  WeaponManager* wm = WeaponManager::Instance;
  if (!wm) return nullptr;
  for (WeaponItem& w : wm->weapons)
    if (w.id == id) return &w;
  return nullptr;
}

void DailyRewardSystem::Awake() {
  UIBaseWindow::Awake();
  SetUp();
  using L = EventTriggerListener;
  if (!closeBtn) closeBtn = GameUtility::FindDeepChild<eng::Button>(transform(), "Button_Close");
  L::OnClickAddListener(getRewardBtn.get(), [this] { GetBonus(false); });
  L::OnClickAddListener(getDoubleBtn.get(), [this] { OnClickWatchVideoBtn(); });
  L::OnClickAddListener(closeBtn.get(), [this] { OnClickCloseBtn(); });
  ShowRewardTexts();
}

// Day 1 needs no time. Day 2 falls due one day after the start and day 5 four days after it.
void DailyRewardSystem::WriteDayTimes(const DateTime& from) {
  for (int day = 2; day <= kDays; ++day) StoreDateTime(TimeKey(day), from.AddDays(day - 1));
}

void DailyRewardSystem::SetUp() {
  const DateTime now = DateTime::Now();
  {
    // The calendar's keys land together: a day mark without its time would never come due.
    ArchiveData::Transaction calendar;
    // Only missing keys are written, so opening the window again leaves a running calendar and its
    // times as they are.
    if (!eng::Prefs::HasKey(BonusKey(1))) eng::Prefs::SetString(BonusKey(1), kFalse);
    for (int day = 2; day <= kDays; ++day) {
      if (eng::Prefs::HasKey(BonusKey(day))) continue;
      eng::Prefs::SetString(BonusKey(day), kFalse);
      StoreDateTime(TimeKey(day), now.AddDays(day - 1));
    }
  }
  eng::Prefs::Save();
  ResetDailyBonus();
  _setUp = true;
}

void DailyRewardSystem::ResetDailyBonus() {
  // One uncollected day among the first four is enough to keep the current calendar.
  for (int day = 1; day <= 4; ++day)
    if (eng::Prefs::GetString(BonusKey(day)) != kTrue) return;
  // Days 1 to 4 make a calendar: the next one starts now, whatever became of days 5 to 7.
  {
    ArchiveData::Transaction restart;
    for (int day = 1; day <= kDays; ++day) eng::Prefs::SetString(BonusKey(day), kFalse);
    WriteDayTimes(DateTime::Now());
  }
  eng::Prefs::Save();
  LoadDayTimes();
  // Day 1 is left out because BonusTimeCounter reads its mark from the store and derives its ready
  // flag from that.
  for (int day = 2; day <= kDays; ++day) {
    isRewardCollected[day] = false;
    isRewardReady[day] = false;
    ShowMark(day, false);
  }
  eng::Log::Info("DailyRewardSystem: days 1 to 4 collected; the calendar starts again");
}

void DailyRewardSystem::LoadDayTimes() {
  const DateTime now = DateTime::Now();
  for (int day = 2; day <= kDays; ++day) {
    dayTimes[day] = LoadDateTime(TimeKey(day));
    if (dayTimes[day]) continue;
    // Lost or unreadable (logged by the loader): the day waits its full span from now.
    dayTimes[day] = now.AddDays(day - 1);
    // Stored at once, so the next load finds this time instead of starting the wait over.
    StoreDateTime(TimeKey(day), *dayTimes[day]);
  }
}

void DailyRewardSystem::OnWindowEnable() {
  UIBaseWindow::OnWindowEnable();
  BonusTimeCounter();
}

// Rebuilds the collected flags from the store, loads the due times and then works out which days
// are ready. The order matters, because a collected day is skipped when readiness is tested.
void DailyRewardSystem::BonusTimeCounter() {
  for (int day = 1; day <= kDays; ++day) {
    const bool collected = eng::Prefs::GetString(BonusKey(day)) == kTrue;
    isRewardCollected[day] = collected;
    ShowMark(day, collected);
  }
  LoadDayTimes();
  const int64_t now = DateTime::Now().SecondsSince1970();
  for (int day = 2; day <= kDays; ++day) {
    if (isRewardCollected[day] || isRewardReady[day]) continue;
    // A day is ready from the very second it falls due, as a difference of 0 already counts.
    if (dayTimes[day] && dayTimes[day]->SecondsSince1970() - now <= 0) {
      ShowMark(day, false);
      isRewardReady[day] = true;
    }
  }
  // Day 1 has no due time: it is ready for as long as it is uncollected.
  isRewardReady[1] = !isRewardCollected[1];
  for (int day = 1; day <= kDays && day - 1 < static_cast<int>(readyMarks.size()); ++day)
    if (eng::GameObject* g = readyMarks[static_cast<size_t>(day - 1)].get())
      g->SetActive(isRewardReady[day] && !isRewardCollected[day]);
}

// Days count from 1 and the list from 0. A day beyond the end of the list, or one with an empty
// slot, is ignored, so a template may carry fewer marks.
void DailyRewardSystem::ShowMark(int day, bool on) {
  const size_t i = static_cast<size_t>(day - 1);
  if (i < dones.size() && dones[i]) dones[i]->SetActive(on);
}

void DailyRewardSystem::ShowRewardTexts() {
  for (int day = 1; day <= kDays && day - 1 < static_cast<int>(rewardTexts.size()); ++day) {
    eng::Text* t = rewardTexts[static_cast<size_t>(day - 1)].get();
    if (!t) continue;
    // Zero coins identifies a weapon day, which shows the weapon's name instead, or an empty text
    // when the catalogue lacks it.
    if (const int coins = DayCoins(day); coins > 0) {
      t->text = "x" + std::to_string(coins);
    } else {
      const WeaponItem* w = CatalogueWeapon(day == 2 ? firstWeapon : finallyWeapon);
      t->text = w ? w->displayName : "";
    }
  }
}

// Marks one day as collected and adds its reward to the totals; PayOut does the paying afterwards.
// Call it inside a transaction, as GetBonus does, so that mark and payment are stored together.
// Doubling applies to coins alone: a day worth 200 adds 400, while a weapon is still given once.
void DailyRewardSystem::Collect(int day, bool isDouble) {
  isRewardCollected[day] = true;
  eng::Prefs::SetString(BonusKey(day), kTrue);
  ShowMark(day, true);
  const int factor = isDouble ? 2 : 1;
  if (day == 1) {
    // Assigns where the later days add, so day 1 has to be collected first; after another day it
    // would wipe that day's coins from the total.
    WholeRewardMonery = DayCoins(1) * factor;
  } else if (const int coins = DayCoins(day); coins > 0) {
    WholeRewardMonery += coins * factor;
  } else {
    // A weapon the player already owns adds nothing to the totals, yet the day stays marked as
    // collected.
    const int id = day == 2 ? firstWeapon : finallyWeapon;
    const WeaponItem* w = CatalogueWeapon(id);
    if (!w)
      eng::Log::Warning(eng::Str("DailyRewardSystem: day ", day, " gives weapon ", id, ", which the catalogue lacks"));
    else if (!w->owned)
      WholeRewardWeaponList.push_back(id);
  }
}

void DailyRewardSystem::GetBonus(bool isDouble) {
  WholeRewardWeaponList.clear();
  WholeRewardMonery = 0;
  const WeaponItem* shownWeapon = nullptr;
  bool kept = true;
  {
    // The days' marks and what they pay land together or not at all.
    ArchiveData::Transaction press;
    if (!isRewardCollected[1]) Collect(1, isDouble);
    for (int day = 2; day <= kDays; ++day)
      if (!isRewardCollected[day] && isRewardReady[day]) Collect(day, isDouble);
    // With both totals empty there is nothing to pay, but the commit below still runs and stores
    // the mark of a day whose weapon was already owned.
    if (WholeRewardMonery > 0 || !WholeRewardWeaponList.empty()) shownWeapon = PayOut();
    kept = press.Commit();
  }
  // Refreshes the ready marks, so the days just collected lose theirs.
  for (int day = 1; day <= kDays && day - 1 < static_cast<int>(readyMarks.size()); ++day)
    if (eng::GameObject* g = readyMarks[static_cast<size_t>(day - 1)].get())
      g->SetActive(isRewardReady[day] && !isRewardCollected[day]);
  if (WholeRewardMonery > 0 || !WholeRewardWeaponList.empty()) {
    ShowPayOut(kept, shownWeapon);
    return;
  }
  // Reached when no day was open, or when the open days held only weapons that are owned or not in
  // the catalogue.
  GameUtility::CreateDoMoveTips(CollectedTip(CurrentLanguage()), kTipSeconds);
}

// Pays the totals as they stand, without marking any day. GetBonus makes the same PayOut call
// inside its own transaction.
void DailyRewardSystem::RewardCollect() {
  const WeaponItem* shownWeapon = nullptr;
  bool kept = true;
  {
    ArchiveData::Transaction pay;
    shownWeapon = PayOut();
    kept = pay.Commit();
  }
  ShowPayOut(kept, shownWeapon);
}

// Credits the gathered coins and weapons and returns the last weapon given, or null when only
// coins or nothing was paid. It opens no transaction itself; both callers hold one around it.
const WeaponItem* DailyRewardSystem::PayOut() {
  ArchiveData& archive = ArchiveData::GetInstance();
  if (WholeRewardWeaponList.empty()) {
    if (WholeRewardMonery <= 0) return nullptr;
    // Spending a negative amount adds coins: a reward of 500 is passed as -500.
    archive.UseMoney(-WholeRewardMonery);
    GamePlayData::AddLocalDataVersion();
    return nullptr;
  }
  WeaponItem* last = nullptr;
  for (int id : WholeRewardWeaponList) {
    WeaponItem* w = CatalogueWeapon(id);
    if (!w) continue;
    w->owned = true;
    w->stars = 1;
    last = w;
  }
  if (WholeRewardMonery > 0) archive.UseMoney(-WholeRewardMonery);
  // When several weapons are given, only the last becomes the first weapon. The catalogue is saved
  // once, after all of them are marked as owned.
  if (last) {
    archive.SetFirstWeaponIndex(last->id);
    if (WeaponManager* wm = WeaponManager::Instance) wm->Save2File(true);
  }
  return last;
}

void DailyRewardSystem::ShowPayOut(bool kept, const WeaponItem* shownWeapon) {
  if (!kept) {
    eng::Log::Error("DailyRewardSystem: the reward could not be saved; nothing was paid");
    return;
  }
  UIMainController* mc = UIMainController::instance;
  // The notice has room for one reward and a weapon takes precedence, so coins paid together with
  // it are not named there.
  if (mc && (shownWeapon || WholeRewardMonery > 0)) {
    mc->HttpPush(UIType::RecieveRewardPlane);
    if (ReceiveRewardPlane* notice = ReceiveRewardPlane::Instance) {
      if (shownWeapon)
        notice->ShowRecievedPlane(SignInGiftType::Gun, 1, shownWeapon->displayName, shownWeapon->shopGunSprite,
                                  nullptr);
      else
        notice->ShowRecievedPlane(SignInGiftType::Coin, WholeRewardMonery, "", "", nullptr);
    }
  }
  if (AudioManager::instance) AudioManager::instance->PlayEffect(SoundType::Sound_GetCoin);
  // Has an effect only if this window is still in front; if the notice now covers it, the type
  // check inside leaves the stack alone.
  OnClickCloseBtn();
}

void DailyRewardSystem::OnClickWatchVideoBtn() {
  GoogleMobileAdsDemoScript* ads = GoogleMobileAdsDemoScript::Instance.get();
  if (!ads || !ads->IsRewardLoaded()) {
    GameUtility::CreateDoMoveTips(MapChoosePlane::NoFillTip(CurrentLanguage()), kTipSeconds);
    return;
  }
  // The video ends some time later, when the window may be gone, so the callback holds a reference
  // it can test instead of a bare this.
  eng::Ref<DailyRewardSystem> self(this);
  ads->ShowRewardAd([self](bool completed) {
    // A video broken off early collects nothing, and the days stay open.
    if (completed && self) self->GetBonus(true);
  });
}

void DailyRewardSystem::OnClickCloseBtn() {
  // Only while it is the front window: Pop closes whatever is on top.
  UIMainController* mc = UIMainController::instance;
  // A window whose type was never set is excluded, since UnKnown could otherwise match an unknown
  // front window and close it.
  if (mc && mc->GetCurrentUIType() == selfUIType && selfUIType != UIType::UnKnown) mc->Pop();
}

void DailyRewardSystem::Reflect(eng::ComponentRegistry& r) {
  // firstWeapon and finallyWeapon are catalogue ids. The lists dones, readyMarks and rewardTexts
  // must be in day order, with day 1 at index 0.
  auto daily = r.Register<DailyRewardSystem>("DailyRewardSystem");
  RegisterWindowFields(daily)
      .Field("firstWeapon", &DailyRewardSystem::firstWeapon)
      .Field("finallyWeapon", &DailyRewardSystem::finallyWeapon)
      .Field("dones", &DailyRewardSystem::dones)
      .Field("readyMarks", &DailyRewardSystem::readyMarks)
      .Field("rewardTexts", &DailyRewardSystem::rewardTexts)
      .Field("getRewardBtn", &DailyRewardSystem::getRewardBtn)
      .Field("getDoubleBtn", &DailyRewardSystem::getDoubleBtn)
      .Field("closeBtn", &DailyRewardSystem::closeBtn);
}

}  // namespace outbreak
