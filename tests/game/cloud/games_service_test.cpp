// The games-service manager over the local stand-in: sign-in, the cloud
// slot, the failures of the service, the two profile changes.
#include <algorithm>
#include <map>

#include "games_fixture.h"

namespace cloud_test {

using eng::LogCapture;
using eng::LogLevel;

// Drives the games-service manager one frame at a time against a local service that answers after
// a delay. A test builds a GamesWorld over its scratch cloud folder, calls the manager, steps
// frames until the answers have arrived, then checks the archive, the slot bytes, the log and the
// service's counters. Sign-in leads to a read, the read to a merge, and the merge may ask for an
// upload, so waits often check both the read count and that no commit is running. Several tests
// change the service's settings between calls to make one particular step fail or run late.
TEST_F(GamesTest, SignInLogsItsLinesTakesTheServiceNameAndARepeatedCallStartsNothing) {
  GamesWorld g(cloud());
  archive().SetLocalSavedVersion(4);
  LogCapture log;
  g.manager->SignInAndLoad(true);
  EXPECT_TRUE(g.manager->Authenticating());
  // No frame has run since the first call, so its sign-in is still pending and this call must meet
  // the repeated-call branch instead of activating a second time.
  g.manager->SignInAndLoad(true);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Ignoring repeated call to Authenticate()."));
  EXPECT_EQ(g.service->activateCount(), 1);
  // The read alone is not the end: the empty slot is answered with an upload, and the version and
  // slot checks below need that commit finished.
  ASSERT_TRUE(g.RunUntil([&] { return g.manager->cloudReads() == 1 && !g.manager->committing(); }));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Login successful!"));
  EXPECT_TRUE(g.manager->Authenticated());
  EXPECT_EQ(archive().GetSelfName(), "CloudHawk");
  // 4, the name +1, then an upload of an empty slot +1.
  EXPECT_EQ(archive().GetLocalSavedVersion(), 6);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Saved Game Opened : Autosaved"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Game Saved Game at "));
  auto slot = g.service->SlotBytes("Autosaved");
  ASSERT_TRUE(slot);
  auto rec = CloudRecord::Parse(*slot);
  ASSERT_TRUE(rec) << *slot;
  // The uploaded record carries the same version the archive now holds, so the next read of this
  // slot finds the two equal.
  EXPECT_EQ(rec->savedDataVersion, 6);
  // This key appears only after a commit has succeeded; the failing-commit test below expects it
  // to be absent.
  EXPECT_EQ(Prefs::GetInt("SavedPlayerData", 0), 1);
  // Signed in: another call only logs.
  g.manager->SignInAndLoad(true);
  EXPECT_EQ(g.service->activateCount(), 1);
}

TEST_F(GamesTest, WithoutANetworkOrTheServiceTheMenusSignInDoesNothing) {
  for (int which = 0; which < 3; ++which) {
    LocalGamesSettings s = FastSettings();
    if (which == 0) s.online = false;
    if (which == 1) s.supported = false;
    if (which == 2) s.refuseSignIn = true;
    // Each run gets its own cloud folder, so nothing one variant leaves behind can affect the
    // next.
    GamesWorld g(cloud() / std::to_string(which), s);
    LogCapture log;
    g.manager->SignInAndLoad(true);
    // One second is 60 frames, ten times the 0.1 s answer delay, so an unwanted late answer would
    // show up before the checks.
    g.RunFor(1);
    EXPECT_FALSE(g.manager->Authenticated()) << which;
    EXPECT_FALSE(g.manager->Authenticating()) << which;
    // Only the refused sign-in (run 2) gets as far as activating the service; offline and
    // unsupported stop before it, so their count stays 0.
    EXPECT_EQ(g.service->activateCount(), which == 2 ? 1 : 0) << "the support check comes first";
    if (which == 2) {
      EXPECT_TRUE(log.Contains(LogLevel::Warning, "declined"));
    }
    EXPECT_EQ(g.manager->cloudReads(), 0);
    // The service's name is taken over only after a successful sign-in, so the key must not even
    // have been created.
    EXPECT_FALSE(Prefs::HasKey("SelfName"));
    // Nothing talks to the service while signed out.
    g.manager->SaveToCloud();
    g.manager->ReportTotalHighKill(5);
    g.RunFor(1);
    EXPECT_EQ(g.service->commitCount(), 0);
  }
}

TEST_F(GamesTest, NoBytesChangeNothingAndAnEmptyTextIsAnsweredWithAnUpload) {
  GamesWorld g(cloud());
  ASSERT_TRUE(g.SignInAndRead());
  const int commits = g.service->commitCount();
  const auto before = RecordKeys();
  LogCapture log;
  // No value at all means there was nothing to merge: it logs, and neither the archive nor the
  // slot is touched.
  g.manager->ProcessCloudData(std::nullopt);
  g.RunFor(1);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "No data saved to the cloud yet..."));
  EXPECT_EQ(RecordKeys(), before);
  EXPECT_EQ(g.service->commitCount(), commits);
  // An empty text is a slot that exists but holds nothing, which the merge answers with an upload:
  // exactly one more commit.
  g.manager->ProcessCloudData(std::string());
  g.RunFor(1);
  EXPECT_EQ(g.service->commitCount(), commits + 1);
}

// An installation that never read the slot must not write it: the open that
// failed may have hidden a richer record.
TEST_F(GamesTest, ASlotThatCannotBeOpenedIsNotWrittenOverUnread) {
  GamesWorld g(cloud());
  // Another device's progress is in the slot.
  g.service->settings().online = true;
  // Signing in without the load leaves a gap between sign-in and read, which the test needs to cut
  // the connection in between.
  g.manager->Authenticate(nullptr, true);
  ASSERT_TRUE(g.RunUntil([&] { return g.manager->Authenticated(); }));
  g.service->settings().online = false;  // the connection drops before the read
  archive().SetPlayerMoney(5);
  LogCapture log;
  g.manager->LoadFromCloud();
  // The save is asked for while the read is pending. It must be held back, not dropped: the commit
  // count stays 0 until a later read succeeds.
  g.manager->SaveToCloud();  // a weapon bought meanwhile
  g.RunFor(2);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Error opening game: NetworkError"));
  EXPECT_EQ(g.service->commitCount(), 0);
  EXPECT_FALSE(Prefs::HasKey("SavedPlayerData"));
  // Back online, the next read comes first and the waiting upload follows it.
  g.service->settings().online = true;
  g.manager->LoadFromCloud();
  ASSERT_TRUE(g.RunUntil([&] { return g.service->commitCount() == 1 && !g.manager->committing(); }));
  // The money set while offline arrives, so the waiting upload was kept through the failed open.
  EXPECT_EQ(CloudRecord::Parse(*g.service->SlotBytes("Autosaved"))->playerMoney, 5);
}

TEST_F(GamesTest, AFailingCommitIsLoggedAndMarksNothing) {
  LocalGamesSettings s = FastSettings();
  s.failCommit = true;
  GamesWorld g(cloud(), s);
  archive().SetPlayerMoney(40);
  LogCapture log;
  // This still returns true with a failing commit, because a failure also ends the committing
  // state; otherwise later saves would wait forever.
  ASSERT_TRUE(g.SignInAndRead());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Error saving game: InternalError"));
  EXPECT_FALSE(Prefs::HasKey("SavedPlayerData"));
  // The failed commit leaves the slot without any content, not with a partial record.
  EXPECT_FALSE(g.service->SlotBytes("Autosaved"));
  EXPECT_EQ(archive().GetPlayerMoney(), 40);
  // The next commit goes through once the service works again.
  g.service->settings().failCommit = false;
  g.manager->SaveToCloud();
  // The wait expects a count of 1 after this save, so the earlier failed commit is not part of
  // commitCount.
  ASSERT_TRUE(g.RunUntil([&] { return g.service->commitCount() == 1 && !g.manager->committing(); }));
  EXPECT_EQ(Prefs::GetInt("SavedPlayerData", 0), 1);
}

TEST_F(GamesTest, ADamagedSlotChangesNothingHereAndOnlyASyncedDeviceWritesOverIt) {
  {
    // Device A writes a good record.
    UseDevice("A");
    GamesWorld g(cloud());
    archive().SetPlayerMoney(900);
    ASSERT_TRUE(g.SignInAndRead());
  }
  // Both devices meet the same damaged slot. B has never read or written it, while A carries the
  // mark of its successful upload above.
  for (const char* device : {"B", "A"}) {
    UseDevice(device);
    LocalGamesSettings s = FastSettings();
    s.damagedSlot = true;
    GamesWorld g(cloud(), s);
    archive().SetPlayerMoney(std::string(device) == "A" ? 900 : 3);
    const int commits = g.service->commitCount();
    LogCapture log;
    g.manager->SignInAndLoad(true);
    // A refused merge still counts as a read, so this wait ends for both devices.
    ASSERT_TRUE(g.RunUntil([&] { return g.manager->cloudReads() == 1; }));
    EXPECT_EQ(g.manager->lastMerge(), CloudMergeResult::Refused) << device;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "can't be merged")) << device;
    // The explicit save is where the devices differ: B's is held back, A's goes out and replaces
    // the damaged text.
    g.manager->SaveToCloud();
    g.RunFor(1);
    if (std::string(device) == "B") {
      EXPECT_EQ(archive().GetPlayerMoney(), 3) << "nothing of the damaged record";
      EXPECT_EQ(g.service->commitCount(), commits) << "a new device can't tell what it would lose";
    } else {
      EXPECT_EQ(g.service->commitCount(), commits + 1) << "a synced device repairs the slot";
    }
  }
}

// Two saves in a row with the first one slow: without one commit at a time
// the older record would land last and win.
TEST_F(GamesTest, OverlappingSavesLandInOrderAndTheNewestRecordWins) {
  GamesWorld g(cloud());
  ASSERT_TRUE(g.SignInAndRead());
  // The delays apply to the commits after this point, in order: the first takes 2 s, the next ones
  // 0.05 s, so an unordered second commit would overtake the first.
  g.service->settings().commitDelays = {2.0f, 0.05f, 0.05f};
  archive().SetPlayerMoney(100);
  g.manager->SaveToCloud();
  g.RunFor(0.2f);  // the first commit is on its way
  archive().SetPlayerMoney(200);
  g.manager->SaveToCloud();
  archive().SetPlayerMoney(300);
  g.manager->SaveToCloud();  // folded into the one waiting
  EXPECT_TRUE(g.manager->committing());
  // The first commit has not landed yet and so is not in this count. Three saves then add two
  // commits: the one with 100, and one that carries 300.
  const int commits = g.service->commitCount();
  ASSERT_TRUE(g.RunUntil([&] { return !g.manager->committing(); }));
  EXPECT_EQ(g.service->commitCount(), commits + 2);
  auto rec = CloudRecord::Parse(*g.service->SlotBytes("Autosaved"));
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->playerMoney, 300);
  EXPECT_EQ(rec->savedDataVersion, archive().GetLocalSavedVersion());
}

TEST_F(GamesTest, SlowAnswersStillArriveAndAnUploadAskedMeanwhileWaitsForTheRead) {
  LocalGamesSettings s = FastSettings();
  s.answerDelay = 3.f;
  GamesWorld g(cloud(), s);
  g.manager->SignInAndLoad(true);
  // With 3 s per answer, sign-in completes at about 3 s and the read at about 6 s, so 3.5 s falls
  // between them.
  g.RunFor(3.5f);  // signed in, the read still on its way
  ASSERT_TRUE(g.manager->Authenticated());
  archive().SetPlayerMoney(70);
  Events().TriggerEvent(EventStringEnum::OnUploadToCloud);  // a weapon save
  g.RunFor(1);
  EXPECT_EQ(g.service->commitCount(), 0);
  // Sign-in, read and upload each wait for slow answers, so the default limit of 10 s could be too
  // short.
  ASSERT_TRUE(g.RunUntil([&] { return g.service->commitCount() >= 1 && !g.manager->committing(); }, 30));
  EXPECT_EQ(CloudRecord::Parse(*g.service->SlotBytes("Autosaved"))->playerMoney, 70);
}

TEST_F(GamesTest, TheNameChangesOnlyWhenItReallyChangesAndThePortraitLeavesTheVersion) {
  GamesWorld g(cloud());
  EventLog events;
  archive().SetLocalSavedVersion(5);
  g.manager->UpdateDisplayName("", false);
  EXPECT_EQ(archive().GetSelfName(), "Player");
  EXPECT_EQ(archive().GetLocalSavedVersion(), 6);
  g.manager->UpdateDisplayName("Al", false);
  EXPECT_EQ(archive().GetSelfName(), "Al   ");
  EXPECT_EQ(archive().GetLocalSavedVersion(), 7);
  // The raw "Al" differs from the stored "Al   ", so the comparison has to use the padded form;
  // otherwise each sign-in would raise the version.
  g.manager->UpdateDisplayName("Al", true);  // the same name again
  EXPECT_EQ(archive().GetLocalSavedVersion(), 7);
  g.manager->UpdateDisplayName(std::string(30, 'z'), false);
  EXPECT_EQ(archive().GetSelfName(), std::string(24, 'z'));
  // Three real changes (empty, "Al", the long name) give three events; the repeated name gives
  // none.
  EXPECT_EQ(std::count(events.seen.begin(), events.seen.end(), "self"), 3);

  g.manager->ChangeHeadIconIndex(3);
  EXPECT_EQ(archive().GetSelfHeadSpriteIndex(), 3);
  // The long name already took the version from 7 to 8, so the portrait adds nothing, though it
  // does trigger the event.
  EXPECT_EQ(archive().GetLocalSavedVersion(), 8);
  EXPECT_EQ(std::count(events.seen.begin(), events.seen.end(), "self"), 4);
}

TEST_F(GamesTest, TheBoardsRankTheAccountsBestAmongTheSameOtherPlayersOnEveryDevice) {
  GamesWorld g(cloud());
  ASSERT_TRUE(g.SignInAndRead());
  g.manager->ReportTotalHighKill(25000);
  g.manager->ReportTotalHighKill(10);  // a lower score keeps the best
  g.RunFor(1);
  std::vector<GamesScoreEntry> top;
  g.manager->LoadTopScores(GamesBoard::Kill, [&](std::vector<GamesScoreEntry> e) { top = std::move(e); });
  g.RunFor(1);
  // The 20 other players from FastSettings plus the account itself.
  ASSERT_EQ(top.size(), 21u);
  EXPECT_EQ(top.front().userId, g.manager->LocalUserId());
  EXPECT_EQ(top.front().value, 25000);
  for (size_t i = 1; i < top.size(); ++i) EXPECT_GE(top[i - 1].value, top[i].value);
  std::vector<GamesUserProfile> users;
  g.manager->LoadUsers({top[0].userId, top[1].userId}, [&](std::vector<GamesUserProfile> u) { users = std::move(u); });
  g.RunFor(1);
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[0].userName, "CloudHawk");
  // The player right below the account must be the first generated one, which ties the board's
  // order to the generated list.
  EXPECT_EQ(users[1].userName, LocalGamesService::MakeOtherPlayers(20270101, 20)[0].name);
  EXPECT_EQ(LocalGamesService::MakeOtherPlayers(7, 50)[49].id, LocalGamesService::MakeOtherPlayers(7, 50)[49].id);
}

TEST_F(GamesTest, ServiceSettingsComeFromTheEnvironmentAndBadValuesKeepTheDefaults) {
  std::map<std::string, std::string> env = {{"OUTBREAK_GAMES_SUPPORTED", "0"},   {"OUTBREAK_GAMES_OFFLINE", "1"},
                                            {"OUTBREAK_GAMES_SIGNIN", "refuse"}, {"OUTBREAK_GAMES_DELAY", "2.5"},
                                            {"OUTBREAK_GAMES_COMMIT", "fail"},   {"OUTBREAK_GAMES_SLOT", "damaged"},
                                            {"OUTBREAK_GAMES_USER", "Zed"},      {"OUTBREAK_GAMES_PLAYERS", "7"}};
  // It captures env by reference, so assigning a new map below changes what the second
  // FromVariables call sees. An unset variable gives null.
  auto lookup = [&](const char* n) -> const char* {
    auto it = env.find(n);
    return it == env.end() ? nullptr : it->second.c_str();
  };
  LocalGamesSettings s = LocalGamesSettings::FromVariables(lookup);
  EXPECT_FALSE(s.supported);
  EXPECT_FALSE(s.online);
  EXPECT_TRUE(s.refuseSignIn);
  EXPECT_FLOAT_EQ(s.answerDelay, 2.5f);
  EXPECT_TRUE(s.failCommit);
  EXPECT_TRUE(s.damagedSlot);
  EXPECT_EQ(s.userName, "Zed");
  EXPECT_EQ(s.otherPlayers, 7);
  // One word where a number belongs, one negative count and one unknown keyword: each costs one
  // warning, hence 3. The unset variables add none.
  env = {{"OUTBREAK_GAMES_DELAY", "soon"}, {"OUTBREAK_GAMES_PLAYERS", "-3"}, {"OUTBREAK_GAMES_SLOT", "maybe"}};
  LogCapture log;
  s = LocalGamesSettings::FromVariables(lookup);
  EXPECT_FLOAT_EQ(s.answerDelay, LocalGamesSettings{}.answerDelay);
  EXPECT_EQ(s.otherPlayers, LocalGamesSettings{}.otherPlayers);
  EXPECT_FALSE(s.damagedSlot);
  EXPECT_EQ(log.Count(LogLevel::Warning), 3);
}

}  // namespace cloud_test

namespace cloud_test {

TEST_F(GamesTest, TheServicesOwnBoardsOpenOnlyForASignedInPlayer) {
  GamesWorld g(cloud());
  // Signed out, the call must have no effect; the same call after sign-in opens the boards.
  g.manager->ShowNativeLeaderboardUI();
  g.Frame();
  EXPECT_FALSE(g.service->isShowingBoards());
  ASSERT_TRUE(g.SignInAndRead());
  g.manager->ShowNativeLeaderboardUI();
  g.Frame();
  EXPECT_TRUE(g.service->isShowingBoards());
}

}  // namespace cloud_test
