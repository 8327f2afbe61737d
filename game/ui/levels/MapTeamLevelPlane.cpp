/*
 * Runs a challenge that lasts one day: reach kWinsGoal team wins in time to earn a character not
 * yet owned, or tickets when none is left. The archive holds the limit, the wins and the reward,
 * so a period carries on across sessions; currentRewardIndex and dayTime are working copies. Awake
 * fills in what is absent, and OnEnable loads the reward and starts the countdown.
 * RefreshRewardData opens the next period, either when the time has run out or right after a
 * claim.
 */
#include "game/ui/levels/MapTeamLevelPlane.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "engine/log/Log.h"
#include "engine/resources/Content.h"
#include "engine/ui/Sprite.h"
#include "game/data/ArchiveData.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/UIMainController.h"
#include "game/ui/characters/CharacterManager.h"
#include "game/ui/notices/ReceiveRewardPlane.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

namespace {
// Must match the one day that StartNewLimit adds: UpdateCountDown rejects a limit further ahead
// than this, so a longer period would start over at every tick.
constexpr int64_t kDaySeconds = 86400;

// Pads but never cuts: 7 gives "07" and 123 stays "123".
std::string TwoDigits(int64_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(v));
  return buf;
}
}  // namespace

// 3725 s give "01:02:05". Hours don't wrap, so a full period reads "24:00:00".
std::string MapTeamLevelPlane::FormatSpan(int64_t seconds) {
  const int64_t hours = seconds / 3600;
  const int64_t minutes = (seconds % 3600) / 60;
  const int64_t secs = seconds % 60;
  return TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(secs);
}

void MapTeamLevelPlane::Awake() {
  ArchiveData& archive = ArchiveData::GetInstance();
  // Ownership decides the reward; the manager outlives the menu.
  if (eng::World* w = world()) CharacterManager::GetOrCreate(*w);
  // An unreadable limit counts as none, so a damaged one starts a new period.
  if (!archive.HasTeamRewardTimeSet()) StartNewLimit(DateTime::Now());
  if (!archive.HasWinsRewardSet()) {
    // Lives to the end of the block, so both values are stored together.
    ArchiveData::Transaction choice;
    archive.SetTeamWinsRewardIndex(FirstNotOwnedReward());
    archive.SetTeamWinsReward(0);
  }
  EventTriggerListener::OnClickAddListener(GetRewardBtn.get(), [this] { OnClickGetReward(); });
}

// The period ends one day after now, not at midnight.
void MapTeamLevelPlane::StartNewLimit(const DateTime& now) {
  dayTime = now.AddDays(1);
  ArchiveData::GetInstance().SetTeamTimeLimitDate(dayTime);
}

// The list's order is the order of preference, and ids the manager doesn't know are skipped. The
// result is -1 when no candidate is left or there is no manager, and that value stands for the
// ticket reward.
int MapTeamLevelPlane::FirstNotOwnedReward() const {
  const CharacterManager* manager = CharacterManager::Instance.get();
  for (int id : _rewardList) {
    const CharacterItem* c = manager ? manager->Find(id) : nullptr;
    if (c && !c->owned) return id;
  }
  return -1;
}

// Null means that tickets are the reward. The character is looked up on each call, so no pointer
// into the manager's data is kept.
const CharacterItem* MapTeamLevelPlane::Reward() const {
  if (currentRewardIndex < 0) return nullptr;
  const CharacterManager* manager = CharacterManager::Instance.get();
  return manager ? manager->Find(currentRewardIndex) : nullptr;
}

// The writable twin, needed because a claim marks the character as owned.
CharacterItem* MapTeamLevelPlane::Reward() {
  if (currentRewardIndex < 0) return nullptr;
  CharacterManager* manager = CharacterManager::Instance.get();
  return manager ? manager->Find(currentRewardIndex) : nullptr;
}

void MapTeamLevelPlane::OnEnable() {
  ArchiveData& archive = ArchiveData::GetInstance();
  currentRewardIndex = archive.GetTeamWinsRewardIndex();
  // A stored -1 is a valid choice, the tickets, and is left alone; just an id without a character
  // is replaced.
  if (currentRewardIndex != -1 && !Reward()) {
    eng::Log::Warning("Team challenge: the stored reward " + std::to_string(currentRewardIndex) +
                      " is no character; choosing the reward again.");
    currentRewardIndex = FirstNotOwnedReward();
    archive.SetTeamWinsRewardIndex(currentRewardIndex);
  }
  StartRoutine(CountDown(), "CountDown");
  RefreshUI();
}

void MapTeamLevelPlane::OnDisable() { StopRoutine("CountDown"); }

void MapTeamLevelPlane::RefreshUI() {
  // The ticket object and the character's picture exclude each other: one of them shows, depending
  // on whether there is a character to win.
  const CharacterItem* reward = Reward();
  if (eng::GameObject* t = _rewardTicket.get()) t->SetActive(!reward);
  if (eng::Image* img = _rewardImg.get()) {
    img->gameObject()->SetActive(reward != nullptr);
    if (reward && !reward->shopGunSprite.empty()) {
      eng::ResourcePath found = eng::Content::Find(reward->shopGunSprite, eng::AssetKind::Sprite);
      if (found.found()) {
        img->sprite = eng::Sprite::FromSvg(found.file, 160, 160);
      } else {
        static std::set<std::string> reported;  // once per picture, not on every refresh
        if (reported.insert(reward->shopGunSprite).second)
          eng::Log::Warning("Team challenge: no picture \"" + reward->shopGunSprite + "\"; the reward keeps its own.");
      }
    }
  }
  // A negative count is treated as 0. Wins beyond the goal still appear in the text, while the bar
  // stops at its full width.
  const int wins = std::max(ArchiveData::GetInstance().GetTeamWins(), 0);
  if (eng::Text* t = winsTxt.get()) t->text = std::to_string(wins) + "/" + std::to_string(kWinsGoal);
  if (eng::RectTransform* bar = _completeSlider.get()) {
    const float width = std::min(static_cast<float>(wins) * kFullBarWidth / kWinsGoal, kFullBarWidth);
    bar->SetSizeWithCurrentAnchors(eng::RectTransform::Axis::Horizontal, width);
  }
}

// Has no end of its own; OnDisable stops it by name. The update comes before the wait, so the
// label doesn't lag a second behind when the routine begins.
eng::Routine MapTeamLevelPlane::CountDown() {
  while (true) {
    UpdateCountDown();
    co_await eng::Wait(1.f);
  }
}

void MapTeamLevelPlane::UpdateCountDown() {
  currentTime = DateTime::Now();
  std::optional<DateTime> limit = ArchiveData::GetInstance().GetTeamTimeLimitDate();
  // A limit that can't be read, or lies more than a period ahead (a damaged
  // value or a clock set back), would count down nonsense: start the period now.
  if (!limit || limit->SecondsSince1970() - currentTime.SecondsSince1970() > kDaySeconds) {
    eng::Log::Warning("Team challenge: the period's end \"" + ArchiveData::GetInstance().GetTeamTimeLimit() +
                      "\" can't be used; a new period starts now.");
    StartNewLimit(currentTime);
    limit = dayTime;
  }
  dayTime = *limit;
  dayTimeSpan = dayTime.SecondsSince1970() - currentTime.SecondsSince1970();
  const int64_t hours = dayTimeSpan / 3600, minutes = (dayTimeSpan % 3600) / 60, seconds = dayTimeSpan % 60;
  // True for a span of zero and for one already past, as when the limit ran out while the game was
  // closed: division truncates towards zero, so -61 s gives 0, -1 and -1. A single second left
  // still keeps the period open.
  if (hours <= 0 && minutes <= 0 && seconds <= 0) {
    if (eng::Text* t = _limitTimeTxt.get()) t->text = "00:00:00";
    // The label keeps its zeros until the next tick counts down the new period.
    RefreshRewardData();
    return;
  }
  if (eng::Text* t = _limitTimeTxt.get()) t->text = FormatSpan(dayTimeSpan);
}

// Resets the wins and picks the next reward by ownership, so a claimed character must be marked as
// owned before this is called or it would be offered again.
void MapTeamLevelPlane::RefreshRewardData() {
  ArchiveData& archive = ArchiveData::GetInstance();
  // During a claim this one opens inside the transaction OnClickGetReward already holds.
  ArchiveData::Transaction newPeriod;
  StartNewLimit(DateTime::Now());
  archive.SetTeamWins(0);
  currentRewardIndex = FirstNotOwnedReward();
  archive.SetTeamWinsRewardIndex(currentRewardIndex);
  archive.SetTeamWinsReward(0);
  RefreshUI();
}

void MapTeamLevelPlane::OnClickGetReward() {
  ArchiveData& archive = ArchiveData::GetInstance();
  CharacterItem* reward = Reward();
  // Short of the goal, the button opens the character's window for a look at the reward; with
  // tickets as the reward it does nothing.
  if (archive.GetTeamWins() < kWinsGoal) {
    if (reward) Events().TriggerEvent(EventStringEnum::OnOpenCharacterWindow, reward->id);
    return;
  }
  // The reward and the new period together: never paid twice, never lost.
  ArchiveData::Transaction claim;
  UIMainController* mc = UIMainController::instance;
  if (!reward) {
    // Using a negative amount adds the tickets. This doesn't depend on the reward window, so they
    // are paid even if none can be shown.
    archive.UseTickets(-kTicketReward);
    if (mc) mc->HttpPush(UIType::RecieveRewardPlane);
    if (ReceiveRewardPlane::Instance)
      ReceiveRewardPlane::Instance->ShowRecievedPlane(SignInGiftType::Ticket, kTicketReward, "", "", nullptr);
  } else {
    // Pushed before Instance is tested, since the window may not exist until then.
    if (mc) mc->HttpPush(UIType::RecieveRewardPlane);
    if (ReceiveRewardPlane::Instance)
      ReceiveRewardPlane::Instance->ShowRecievedPlane(SignInGiftType::Character, 1, reward->displayName,
                                                      reward->shopGunSprite, nullptr);
    // Set whether or not the window appeared, and ahead of RefreshRewardData, which looks for the
    // next character not owned.
    reward->owned = true;
    if (CharacterManager* manager = CharacterManager::Instance.get()) manager->Save2File(true);
  }
  // The day starts over at once.
  RefreshRewardData();
}

// _rewardList comes from the template, so the candidates and their order can change without
// touching the code.
void MapTeamLevelPlane::Reflect(eng::ComponentRegistry& r) {
  r.Register<MapTeamLevelPlane>("MapTeamLevelPlane")
      .Field("_limitTimeTxt", &MapTeamLevelPlane::_limitTimeTxt)
      .Field("_rewardImg", &MapTeamLevelPlane::_rewardImg)
      .Field("_rewardTicket", &MapTeamLevelPlane::_rewardTicket)
      .Field("_rewardList", &MapTeamLevelPlane::_rewardList)
      .Field("winsTxt", &MapTeamLevelPlane::winsTxt)
      .Field("GetRewardBtn", &MapTeamLevelPlane::GetRewardBtn)
      .Field("_completeSlider", &MapTeamLevelPlane::_completeSlider);
}

}  // namespace outbreak
