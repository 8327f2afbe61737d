/*
 * Shows one task and pays its reward once. SaveTaskData, run from Awake, loads the stored target
 * or draws and stores a new one, and loads the collected mark. After that initData can compare
 * TaskManager's counter with the target, fill in the texts and bar, and choose between the collect
 * button and the in-progress mark. OnClickCollect trusts the isFinished found there, and books the
 * mark and the reward in one transaction before it shows the notice and hides the item.
 */
#include "game/progression/TaskItem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/Localization.h"
#include "game/data/ArchiveData.h"
#include "game/progression/TaskManager.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/UIMainController.h"
#include "game/ui/notices/ReceiveRewardPlane.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

namespace {

bool DrawnInTens(TaskType t) { return t == TaskType::KillCount || t == TaskType::HeadShotCount; }

// Goes on searching behind the inserted text, so a replacement that contains the placeholder
// cannot loop. The placeholder itself must not be empty.
void ReplaceAll(std::string& s, const std::string& what, const std::string& with) {
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
    s.replace(at, what.size(), with);
}

}  // namespace

// The result is in units of the item's rewardType, not necessarily coins: a KillCount target of 30
// gives 3000 of whatever that kind pays.
int TaskItem::RewardAmount(TaskType type, int target) {
  switch (type) {
    case TaskType::GamePlayCount: return target * 500;
    case TaskType::GameWinCount: return target * 1500;
    case TaskType::KillCount: return target * 100;
    case TaskType::HeadShotCount: return target * 200;
    case TaskType::LuckDrawCount: return target * 3000;
    case TaskType::ChangeTeamCount: return target * 2000;
    case TaskType::RewardWatchCount: return 1;
    case TaskType::GameTeamPlayCount:
    case TaskType::GameSoloPlayCount:
    case TaskType::WeaponUpgradeCount: return target;
  }
  return 0;
}

void TaskItem::Awake() {
  EventTriggerListener::OnClickAddListener(collectBtn.get(), [this] { OnClickCollect(); });
  SaveTaskData();
}

void TaskItem::SaveTaskData() {
  const std::string maxKey = TaskManager::MaxNumKey(currentType);
  const int stored = eng::Prefs::GetInt(maxKey, 0);
  // A stored target is kept as it is, so the task does not change between launches, even if the
  // template's range does. Zero stands for not drawn yet.
  if (stored > 0) {
    maxNum = stored;
  } else {
    if (stored < 0)
      eng::Log::Warning(
          eng::Str("TaskItem: stored target ", stored, " under ", maxKey, " is not a target; drawn again"));
    // An empty or reversed range falls back to minCount.
    int r = maxCount > minCount ? eng::Random::Range(minCount, maxCount) : minCount;
    // Rounds down to whole tens but not below ten: 37 becomes 30, and 7 becomes 10.
    if (DrawnInTens(currentType)) r = std::max(10, r / 10 * 10);
    // At least 1, because a stored 0 would be drawn again next time and initData divides by
    // maxNum.
    maxNum = std::max(1, r);
    eng::Prefs::SetInt(maxKey, maxNum);
  }
  isCollected = eng::Prefs::GetInt(TaskManager::CollectedKey(currentType), 0) != 0;
}

// Needs SaveTaskData to have run, for maxNum and isCollected. It can be called again whenever the
// counter has moved.
void TaskItem::initData() {
  if (isCollected) {
    gameObject()->SetActive(false);
    return;
  }
  TaskManager* manager = TaskManager::Instance.get();
  const int counted = manager ? manager->GetTaskCount(currentType) : 0;
  // A counter beyond the target is cut to it, so 42 kills of 30 read "30/30" and the bar does not
  // outgrow its frame. Without a manager the progress is 0.
  const int progress = std::clamp(counted, 0, maxNum);
  rewardMoney = RewardAmount(currentType, maxNum);
  if (rewardText) rewardText->text = "x" + std::to_string(rewardMoney);
  if (taskText) {
    std::string text = mainTaskText.empty() ? std::string() : Localization::Get(mainTaskText);
    ReplaceAll(text, "{0}", std::to_string(maxNum));
    taskText->text = text;
  }
  if (progressText) progressText->text = std::to_string(progress) + "/" + std::to_string(maxNum);
  // The width is the finished share of kBarWidth: 15 of 30 gives half of it. Multiplying as floats
  // avoids an integer division that would round to 0.
  if (eng::RectTransform* bar = completeSlider.get())
    bar->sizeDelta.x = static_cast<float>(progress) * kBarWidth / static_cast<float>(maxNum);
  isFinished = progress >= maxNum;
  if (collectBtn) collectBtn->gameObject()->SetActive(isFinished);
  if (eng::GameObject* g = inProgress.get()) g->SetActive(!isFinished);
}

void TaskItem::OnClickCollect() {
  // isFinished dates from the last initData, and isCollected stops a second click from paying
  // twice.
  if (isCollected || !isFinished) return;
  // The collected mark and the payment land together.
  ArchiveData::Transaction collect;
  eng::Prefs::SetInt(TaskManager::CollectedKey(currentType), 1);
  isCollected = true;
  ArchiveData& archive = ArchiveData::GetInstance();
  SignInGiftType shown = SignInGiftType::Coin;
  std::string sprite;
  bool paid = true;
  // Template numbers choose the reward: 0 coins, 1 grenades, 2 medical kits, 6 tickets. Coins go
  // through UseMoney with a negative amount, which adds to the balance.
  switch (rewardType) {
    case 0: archive.UseMoney(-rewardMoney); break;
    case 1:
      archive.SetGrenadeNum(archive.GetGrenadeNum() + rewardMoney);
      shown = SignInGiftType::Grenade;
      sprite = grenadeSprite;
      break;
    case 2:
      archive.SetHealthNum(archive.GetHealthNum() + rewardMoney);
      shown = SignInGiftType::MedicalBag;
      sprite = medcalBagSprite;
      break;
    case 6:
      // Straight into the balance: the ticket counters are not told.
      archive.SetPlayerTickets(archive.GetPlayerTickets() + rewardMoney);
      shown = SignInGiftType::Ticket;
      break;
    default:
      eng::Log::Warning(eng::Str("TaskItem: reward kind ", rewardType, " of ", TaskTypeName(currentType),
                                 " pays nothing; the task counts as collected"));
      // Only the notice is skipped; the collected mark is still committed and the item disappears.
      paid = false;
      break;
  }
  if (!collect.Commit()) {
    eng::Log::Error(eng::Str("TaskItem: the reward of ", TaskTypeName(currentType), " could not be saved"));
    // The flag in memory goes back as well and the item stays visible, so the player can press the
    // button again.
    isCollected = false;
    return;
  }
  if (paid) {
    if (UIMainController* mc = UIMainController::instance) {
      mc->HttpPush(UIType::RecieveRewardPlane);
      if (ReceiveRewardPlane::Instance)
        ReceiveRewardPlane::Instance->ShowRecievedPlane(shown, rewardMoney, "", sprite, nullptr);
    }
  }
  gameObject()->SetActive(false);
}

// The task kinds come first: currentType carries them.
void TaskItem::Reflect(eng::ComponentRegistry& r) {
  // These strings are what templates write for currentType, so renaming one breaks the templates
  // that use it.
  r.Enum<TaskType>("TaskType", {{"GamePlayCount", TaskType::GamePlayCount},
                                {"GameTeamPlayCount", TaskType::GameTeamPlayCount},
                                {"GameSoloPlayCount", TaskType::GameSoloPlayCount},
                                {"GameWinCount", TaskType::GameWinCount},
                                {"WeaponUpgradeCount", TaskType::WeaponUpgradeCount},
                                {"KillCount", TaskType::KillCount},
                                {"HeadShotCount", TaskType::HeadShotCount},
                                {"LuckDrawCount", TaskType::LuckDrawCount},
                                {"ChangeTeamCount", TaskType::ChangeTeamCount},
                                {"RewardWatchCount", TaskType::RewardWatchCount}});
  r.Register<TaskItem>("TaskItem")
      .Field("currentType", &TaskItem::currentType)
      .Field("rewardType", &TaskItem::rewardType)
      .Field("minCount", &TaskItem::minCount)
      .Field("maxCount", &TaskItem::maxCount)
      .Field("mainTaskText", &TaskItem::mainTaskText)
      .Field("collectBtn", &TaskItem::collectBtn)
      .Field("inProgress", &TaskItem::inProgress)
      .Field("completeSlider", &TaskItem::completeSlider)
      .Field("taskText", &TaskItem::taskText)
      .Field("progressText", &TaskItem::progressText)
      .Field("rewardText", &TaskItem::rewardText)
      .Field("medcalBagSprite", &TaskItem::medcalBagSprite)
      .Field("grenadeSprite", &TaskItem::grenadeSprite);
}

}  // namespace outbreak
