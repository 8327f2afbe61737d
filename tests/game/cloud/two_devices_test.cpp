// Two data folders sharing one cloud folder are two devices of one account.
#include "games_fixture.h"

namespace cloud_test {

namespace {
// What winning a zombie level pays into the archive (as the results panel does).
void WinALevel(int map, int coins, int kills) {
  ArchiveData& a = ArchiveData::GetInstance();
  a.UseMoney(-coins);
  a.SetKillNum(a.GetKillNum() + kills);
  a.SetHeadshotNum(a.GetHeadshotNum() + kills / 4);
  const std::string key = "NormalMap" + std::to_string(map);
  a.SetMapLevel(key, a.GetMapLevel(key) + 1);
  GamePlayData::AddLocalDataVersion();
}
}  // namespace

TEST_F(GamesTest, ProgressFollowsThePlayerFromOneDeviceToTheOtherAndBack) {
  // Device A plays offline first, then signs in: the empty slot takes its progress.
  UseDevice("A");
  WinALevel(0, 2400, 12);
  Prefs::SetString("weapon", "1120000");
  Prefs::SetString("character", "1001");
  archive().SetSelfHeadSpriteIndex(5);
  {
    GamesWorld a(cloud());
    ASSERT_TRUE(a.SignInAndRead());
    EXPECT_EQ(a.manager->lastMerge(), CloudMergeResult::Upload);
  }
  const int versionA = archive().GetLocalSavedVersion();

  // Device B, a fresh install on the same account, receives all of it.
  UseDevice("B");
  archive().SetPlayerMoney(0);
  {
    GamesWorld b(cloud());
    EventLog events;
    ASSERT_TRUE(b.SignInAndRead());
    EXPECT_EQ(b.manager->lastMerge(), CloudMergeResult::Adopted);
    EXPECT_EQ(archive().GetPlayerMoney(), 2400);
    EXPECT_EQ(Prefs::GetString("weapon"), "1120000");
    EXPECT_EQ(Prefs::GetString("character"), "1001");
    EXPECT_EQ(archive().GetMapLevel("NormalMap0"), 1);
    EXPECT_EQ(archive().GetKillNum(), 12);
    EXPECT_EQ(archive().GetSelfName(), "CloudHawk");
    EXPECT_EQ(archive().GetSelfHeadSpriteIndex(), 5);
    EXPECT_EQ(archive().GetLocalSavedVersion(), versionA);
    EXPECT_EQ(events.seen.back(), "money:0");

    // B plays further and buys a weapon: the save uploads.
    WinALevel(0, 1800, 9);
    Prefs::SetString("weapon", "1121000");
    const int commits = b.service->commitCount();
    Events().TriggerEvent(EventStringEnum::OnUploadToCloud);
    ASSERT_TRUE(b.RunUntil([&] { return b.service->commitCount() > commits && !b.manager->committing(); }));
  }

  // A's next start receives B's progress.
  UseDevice("A");
  {
    GamesWorld a(cloud());
    ASSERT_TRUE(a.SignInAndRead());
    EXPECT_EQ(a.manager->lastMerge(), CloudMergeResult::Adopted);
    EXPECT_EQ(archive().GetPlayerMoney(), 4200);
    EXPECT_EQ(archive().GetMapLevel("NormalMap0"), 2);
    EXPECT_EQ(archive().GetKillNum(), 21);
    EXPECT_EQ(Prefs::GetString("weapon"), "1121000");
  }
  // And B, in step with the slot, leaves it alone but uploads its sign-in's name change.
  UseDevice("B");
  {
    GamesWorld b(cloud());
    ASSERT_TRUE(b.SignInAndRead());
    EXPECT_EQ(b.manager->lastMerge(), CloudMergeResult::Upload);
    EXPECT_EQ(archive().GetPlayerMoney(), 4200);
  }
}

// The menu coming back after a match uploads what the match paid.
TEST_F(GamesTest, ReturningToTheMenuAfterAMatchUploadsItsProgress) {
  UseDevice("A");
  GamesWorld a(cloud());
  a.manager->OnSceneActivated(a.w, "Launch");
  a.manager->OnSceneActivated(a.w, "Start");
  ASSERT_TRUE(a.SignInAndRead());
  const int commits = a.service->commitCount();
  a.manager->OnSceneActivated(a.w, "ZombieNormal1");
  WinALevel(0, 2000, 8);
  a.manager->OnSceneActivated(a.w, "Start");
  ASSERT_TRUE(a.RunUntil([&] { return a.service->commitCount() > commits && !a.manager->committing(); }));
  EXPECT_EQ(CloudRecord::Parse(*a.service->SlotBytes("Autosaved"))->playerMoney, 2000);
  // Nothing new: no upload.
  a.manager->OnSceneActivated(a.w, "ZombieNormal1");
  a.manager->OnSceneActivated(a.w, "Start");
  a.RunFor(1);
  EXPECT_EQ(a.service->commitCount(), commits + 1);
}

}  // namespace cloud_test
