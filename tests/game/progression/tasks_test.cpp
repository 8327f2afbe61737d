// The daily tasks: counts over the event bus, the day check, drawn targets
// (never 0), progress and payment, the window's order and the hub's dot.
#include <fstream>
#include <set>
#include <sstream>

#include "progression_fixture.h"

#include "engine/resources/Json.h"
#include "engine/ui/Text.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/core/GameUtility.h"
#include "game/progression/TaskItem.h"
#include "game/progression/TaskPlane.h"
#include "game/ui/notices/ReceiveRewardPlane.h"

namespace progtest {
namespace {

ArchiveData& archive() { return ArchiveData::GetInstance(); }

// Sends the same event the game raises, with the type as a plain integer, so a count reaches the
// manager through its listener and not through a direct call.
void Count(TaskType type, int n = 1) { Events().TriggerEvent(EventStringEnum::OnTaskCount, static_cast<int>(type), n); }

class TasksTest : public MenuFixture {
 protected:
  // The Day1Bonus key has to be in the store before EnterMenu, which loads the scene and already
  // runs its opening frames.
  void Open() {
    Prefs::SetString("Day1Bonus", "true");
    EnterMenu();
    manager = TaskManager::Instance.get();
    ASSERT_NE(manager, nullptr);
  }
  // Runs 48 frames after the push before looking the window up. The plane pointer belongs to the
  // current world, so after MakeWorld this must be called again before Item is used.
  void ShowTasks() {
    mc->Push(UIType::DailyTaskPlane);
    Seconds(0.8f);
    plane = Window<TaskPlane>(UIType::DailyTaskPlane);
    ASSERT_NE(plane, nullptr);
  }
  // Searches the window found by the last ShowTasks and gives null when it has no item of that
  // type.
  TaskItem* Item(TaskType type) {
    for (auto& i : plane->items())
      if (i->currentType == type) return i.get();
    return nullptr;
  }
  // A task item of its own, drawn when it is made.
  TaskItem* MakeItem(TaskType type, int minCount, int maxCount, int rewardType = 0) {
    // The bracket holds the item's start back until its fields are set. That is why maxNum, read
    // as soon as this returns, already follows minCount and maxCount and not the defaults.
    w->BeginConstruction();
    TaskItem* item = w->CreateObject("Task")->AddComponent<TaskItem>();
    item->currentType = type;
    item->minCount = minCount;
    item->maxCount = maxCount;
    item->rewardType = rewardType;
    w->EndConstruction();
    return item;
  }
  TaskManager* manager = nullptr;
  TaskPlane* plane = nullptr;
};

TEST_F(TasksTest, CountsArriveOverTheBusAreStoredAndATypeOutsideTheListIsIgnored) {
  Open();
  Count(TaskType::KillCount);
  Count(TaskType::KillCount);
  Count(TaskType::RewardWatchCount);
  // Raw integers outside the list on both sides, sent past the enum. The counts checked below must
  // still be two kills and one watched reward.
  Events().TriggerEvent(EventStringEnum::OnTaskCount, 10, 1);
  Events().TriggerEvent(EventStringEnum::OnTaskCount, -1, 1);
  EXPECT_EQ(manager->GetTaskCount(TaskType::KillCount), 2);
  EXPECT_EQ(Prefs::GetInt("killCount"), 2);
  EXPECT_EQ(Prefs::GetInt("rewardWatchCount"), 1);
  // The menu scene entered again keeps the one manager and its counts.
  ASSERT_TRUE(scenes->LoadScene("Elsewhere"));
  // The frame lets the scene change happen, so the next kill is counted while the menu is gone. It
  // makes the total 2 + 1 = 3 once the menu is back.
  Frame();
  Count(TaskType::KillCount);
  EnterMenu();
  EXPECT_EQ(TaskManager::Instance.get(), manager);
  EXPECT_EQ(manager->GetTaskCount(TaskType::KillCount), 3) << "counted in the match scene too";
}

TEST_F(TasksTest, DrawnTargetsFollowTheirRangesAndAreNeverZero) {
  Open();
  // The lowest and highest values are what the draws must reach, not just stay within. The upper
  // bound itself is left out: 2 to 5 gives 2, 3 or 4, and 0 to 1 could give only 0, which is
  // raised to 1.
  struct Case {
    TaskType type;
    int min, max;
    int lowest, highest;
    bool tens;
  };
  // Kills and head kills in tens: 25-60 draws 20-50; below 10 still asks for 10.
  const Case cases[] = {{TaskType::KillCount, 25, 60, 20, 50, true},
                        {TaskType::HeadShotCount, 1, 9, 10, 10, true},
                        {TaskType::GamePlayCount, 0, 1, 1, 1, false},
                        {TaskType::GameWinCount, 2, 5, 2, 4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(TaskTypeName(c.type));
    std::set<int> seen;
    // Sixty draws make it very unlikely to miss an end of the range: for four possible values the
    // chance of missing a given one is about 3 in 100 million. The fixture also fixes the seed.
    for (int i = 0; i < 60; ++i) {
      // Zero stands for no target drawn yet. Without this reset the second item would keep the
      // first one's stored target and the set would hold a single value.
      Prefs::SetInt(TaskManager::MaxNumKey(c.type), 0);
      TaskItem* item = MakeItem(c.type, c.min, c.max);
      ASSERT_GE(item->maxNum, c.lowest);
      ASSERT_LE(item->maxNum, c.highest);
      if (c.tens) {
        ASSERT_EQ(item->maxNum % 10, 0);
      }
      EXPECT_EQ(Prefs::GetInt(TaskManager::MaxNumKey(c.type)), item->maxNum) << "stored for the day";
      seen.insert(item->maxNum);
      Destroy(item->gameObject());
    }
    // The set is ordered, so its first and last elements are the smallest and largest target
    // drawn.
    EXPECT_EQ(*seen.begin(), c.lowest);
    EXPECT_EQ(*seen.rbegin(), c.highest);
  }
  // A stored target is kept, and a new item does not finish at once with nothing counted.
  Prefs::SetInt(TaskManager::MaxNumKey(TaskType::GamePlayCount), 0);
  // With the stored target cleared, the range 0 to 1 ends at a target of 1. A target of 0 would
  // already be met by a count of 0.
  TaskItem* item = MakeItem(TaskType::GamePlayCount, 0, 1);
  item->initData();
  EXPECT_FALSE(item->isFinished);
}

TEST_F(TasksTest, ProgressStopsAtTheTargetAndAKillTaskOf40Pays4000Once) {
  Open();
  // Stored before the window opens, so the kill item keeps 40 and draws nothing. The 55 kills then
  // overshoot it, and the text and bar must stop at 40.
  Prefs::SetInt(TaskManager::MaxNumKey(TaskType::KillCount), 40);
  Count(TaskType::KillCount, 55);
  ShowTasks();
  TaskItem* kill = Item(TaskType::KillCount);
  ASSERT_NE(kill, nullptr);
  EXPECT_EQ(kill->maxNum, 40);
  EXPECT_EQ(kill->progressText->text, "40/40");
  EXPECT_FLOAT_EQ(kill->completeSlider->sizeDelta.x, TaskItem::kBarWidth);
  EXPECT_EQ(kill->rewardText->text, "x4000");
  EXPECT_EQ(kill->taskText->text, "Kill 40 zombies");
  EXPECT_TRUE(kill->collectBtn->gameObject()->activeSelf());
  EXPECT_FALSE(kill->inProgress->activeSelf());
  // The order is checked after six more frames, which gives the window time to move the finished
  // task up.
  Seconds(0.1f);
  EXPECT_EQ(kill->transform()->GetSiblingIndex(), 0) << "finished tasks come first";

  Tap(UIType::DailyTaskPlane, "Button_Claim");
  EXPECT_EQ(archive().GetPlayerMoney(), 4000);
  EXPECT_EQ(ReceiveRewardPlane::Instance->_recieveNumTxt->text, "x4000");
  EXPECT_FALSE(kill->gameObject()->activeSelf()) << "a collected task hides";
  // The item is hidden now and no touch can reach it, so the handler is called directly to try a
  // second payment.
  kill->OnClickCollect();
  EXPECT_EQ(archive().GetPlayerMoney(), 4000) << "collecting twice pays once";
  EXPECT_EQ(Prefs::GetInt("KillCount_Collected"), 1);
}

TEST_F(TasksTest, RewardKindsPayTheirItemsTicketsWithoutTheTicketEventAndOthersNothing) {
  Open();
  int ticketEvents = 0;
  const ListenerId id = Events().AddEventListener(EventStringEnum::OnTicketsNumChanged, [&] { ++ticketEvents; });
  // These are balances after each case, not amounts paid. The archive is not reset inside the
  // loop, so type 1 adds 3 grenades, type 2 adds 3 medkits, type 6 adds 3 tickets, and type 4
  // leaves all three at 3.
  struct Case {
    int rewardType;
    int grenades, medkits, tickets;
  };
  archive().SetGrenadeNum(0);
  archive().SetHealthNum(0);
  for (Case c : {Case{1, 3, 0, 0}, Case{2, 3, 3, 0}, Case{6, 3, 3, 3}, Case{4, 3, 3, 3}}) {
    SCOPED_TRACE(c.rewardType);
    // The stored target of 3 overrides the item's range of 1 to 2, and the cleared mark lets the
    // same task type be collected again in each round.
    Prefs::SetInt(TaskManager::MaxNumKey(TaskType::WeaponUpgradeCount), 3);
    Prefs::SetInt(TaskManager::CollectedKey(TaskType::WeaponUpgradeCount), 0);
    TaskItem* item = MakeItem(TaskType::WeaponUpgradeCount, 1, 2, c.rewardType);
    // Counts add up over the rounds to 3, 6, 9 and 12, so the target of 3 is met each time. The
    // item was made before this count, hence the initData call after it.
    Count(TaskType::WeaponUpgradeCount, 3);
    item->initData();
    ASSERT_TRUE(item->isFinished);
    item->OnClickCollect();
    EXPECT_TRUE(item->isCollected) << "collected whatever it paid";
    EXPECT_EQ(archive().GetGrenadeNum(), c.grenades);
    EXPECT_EQ(archive().GetHealthNum(), c.medkits);
    EXPECT_EQ(archive().GetPlayerTickets(), c.tickets);
  }
  // The listener refers to a local variable, so it has to go before the test returns.
  Events().RemoveEventListener(EventStringEnum::OnTicketsNumChanged, id);
  EXPECT_EQ(ticketEvents, 0);
}

TEST_F(TasksTest, ANewDayStartsEveryTaskAfreshEvenWhenYesterdaysRewardWasNotCollected) {
  Open();
  ShowTasks();
  // Copied as a number because the item goes away with its world at the next MakeWorld.
  const int yesterdaysTarget = Item(TaskType::GamePlayCount)->maxNum;
  Count(TaskType::GamePlayCount, 9);
  Count(TaskType::KillCount, 80);
  Prefs::SetInt(TaskManager::CollectedKey(TaskType::HeadShotCount), 1);
  // The same day, a new run: everything is kept.
  MakeWorld();
  // MakeWorld keeps the store installed in SetUp, so opening the menu again behaves like starting
  // the game a second time.
  Open();
  EXPECT_EQ(TaskManager::Instance->GetTaskCount(TaskType::GamePlayCount), 9);
  EXPECT_EQ(Prefs::GetInt(TaskManager::MaxNumKey(TaskType::GamePlayCount)), yesterdaysTarget);

  // The next day: counters, targets and collected marks start again.
  MakeWorld();
  // The world's clock reads this field through its callback, so the date must move before Open,
  // when the new menu scene does its day check.
  now = now.AddDays(1);
  Open();
  for (int t = 0; t < kTaskTypeCount; ++t) {
    SCOPED_TRACE(TaskTypeName(static_cast<TaskType>(t)));
    EXPECT_EQ(TaskManager::Instance->GetTaskCount(static_cast<TaskType>(t)), 0);
    // The default of -1 tells a mark that was written as 0 from a key that is absent.
    EXPECT_EQ(Prefs::GetInt(TaskManager::CollectedKey(static_cast<TaskType>(t)), -1), 0);
  }
  ShowTasks();
  for (auto& item : plane->items()) {
    EXPECT_TRUE(item->gameObject()->activeSelf()) << TaskTypeName(item->currentType);
    EXPECT_EQ(item->progressText->text, "0/" + std::to_string(item->maxNum));
    EXPECT_FALSE(item->isFinished);
  }
  EXPECT_TRUE(GameUtility::isSameDay(now)) << "today recorded";
}

TEST_F(TasksTest, ClosingTheWindowWithAFinishedTaskLightsTheHubsDot) {
  Open();
  Prefs::SetInt(TaskManager::MaxNumKey(TaskType::GameWinCount), 1);
  ShowTasks();
  mc->Pop();
  Seconds(1.f);
  MapChoosePlane* hub = MapChoosePlane::Instance;
  ASSERT_NE(hub, nullptr);
  EXPECT_FALSE(hub->_tiShiTask->activeSelf());
  // Counted while the window is closed. The dot is checked after the window has been opened and
  // closed once more, the step this test is about.
  Count(TaskType::GameWinCount);
  ShowTasks();
  mc->Pop();
  Seconds(1.f);
  EXPECT_TRUE(manager->IsTaskHighLight);
  EXPECT_TRUE(hub->_tiShiTask->activeSelf());
  ShowTasks();
  // Collecting removes the last finished task, so the next close has to put the dot out.
  Item(TaskType::GameWinCount)->OnClickCollect();
  mc->Pop();
  Seconds(1.f);
  EXPECT_FALSE(hub->_tiShiTask->activeSelf());
}

TEST(TaskTexts, EveryTaskTextHasTheTargetPlaceInEveryLanguage) {
  Content::SetRoot("");
  std::ifstream in(Content::Root() + "/templates/UIInterface/DailyTaskPlane.json");
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  std::vector<std::string> terms;
  // Scans the raw text: after each key it finds the colon, then takes what lies between the next
  // two quotes. A term containing an escaped quote would be cut short.
  for (size_t at = text.find("\"mainTaskText\""); at != std::string::npos; at = text.find("\"mainTaskText\"", at + 1)) {
    const size_t open = text.find('"', text.find(':', at) + 1);
    terms.push_back(text.substr(open + 1, text.find('"', open + 1) - open - 1));
  }
  // Guards the loops below: a file that could not be read would give no terms, and the test would
  // pass without checking anything.
  ASSERT_GE(terms.size(), 6u);
  for (const char* lang : {"English", "Chinese", "ChineseTraditional", "Japanese", "Portuguese"}) {
    Localization::SetLanguage(lang);
    for (const std::string& term : terms) {
      EXPECT_TRUE(Localization::Translated(term)) << lang << ": " << term;
      // The placeholder is where the target number goes, as in "Kill 40 zombies".
      EXPECT_NE(Localization::Get(term).find("{0}"), std::string::npos) << lang << ": " << term;
    }
  }
  // The language is shared by the whole process, so later tests must not inherit the last one set
  // here.
  Localization::Reset();
}

}  // namespace
}  // namespace progtest
