// The daily team-wins challenge: its countdown, the new period at
// "00:00:00", a period end that can't be used, and claiming the reward.
#include <string>

#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "levels_fixture.h"
#include "tests/support/GameHooks.h"
#include "game/core/EventStringEnum.h"

namespace levels_test {
namespace {

// Drives the daily team-wins box through stored values and the scripted clock, then checks the
// shown texts, the store, the events and the reward notice. The tests that need a particular
// stored state on opening write it before OpenTeam, because booting keeps the store and the window
// picks its period and reward up from there. After that, Tick moves the clock and runs a second of
// frames, while assigning `now` alone runs none. Wins written while the window is open go straight
// to the store.
class TeamChallenge : public LevelsFixture {
 protected:
  // Choose type 1 is the stored Team mode, so it has to be set before the boot for the window to
  // open on that tab.
  void OpenTeam() {
    archive().SetChooseType(1);
    BootAndOpen();
    ASSERT_TRUE(Shown("Challenge"));
  }
  std::string Countdown() const { return TextOf("Challenge", "Text_Time"); }
  std::string Ownership() const { return Prefs::GetString(CharacterManager::kStoreKey); }
  // The reward notice on top, with a text holding `what` (and showing
  // `picture`, when given: a portrait without art stays hidden).
  void ExpectNotice(const std::string& what, eng::Ref<eng::Image> ReceiveRewardPlane::*picture = nullptr) {
    EXPECT_EQ(mc->httpWindowStack(), std::vector<UIType>{UIType::RecieveRewardPlane});
    ReceiveRewardPlane* notice = ReceiveRewardPlane::Instance;
    ASSERT_NE(notice, nullptr);
    if (picture) {
      Image* img = (notice->*picture).get();
      ASSERT_NE(img, nullptr);
      EXPECT_TRUE(img->gameObject()->activeInHierarchy());
    }
    ASSERT_TRUE(notice->_recieveNumTxt);
    EXPECT_NE(notice->_recieveNumTxt->text.find(what), std::string::npos) << notice->_recieveNumTxt->text;
  }
  // With no manager or an unknown id the answer is false, the same as for a character not owned.
  bool Owned(int id) const {
    const CharacterItem* c = CharacterManager::Instance ? CharacterManager::Instance->Find(id) : nullptr;
    return c && c->owned;
  }
};

TEST_F(TeamChallenge, TheCountdownStartsAtADayAndFlipsToANewPeriodAtZero) {
  OpenTeam();
  EXPECT_EQ(archive().GetTeamTimeLimitDate(), StartMoment().AddDays(1));
  EXPECT_EQ(Countdown(), "24:00:00");
  Tick();
  EXPECT_EQ(Countdown(), "23:59:59");
  // The clock jumps 1:01:01 but only one second of frames runs: 23:59:59 becomes 22:58:58 only if
  // the text is worked out from the clock, not counted down per tick.
  Tick(3600 + 61);
  EXPECT_EQ(Countdown(), "22:58:58");

  archive().SetTeamWins(7);
  // Two seconds before the end, so the first tick shows 00:00:01 and the second lands exactly on
  // the end.
  now = StartMoment().AddDays(1).AddSeconds(-2);
  Tick();
  EXPECT_EQ(Countdown(), "00:00:01");
  Tick();
  EXPECT_EQ(Countdown(), "00:00:00");
  EXPECT_EQ(archive().GetTeamWins(), 0) << "a new period";
  EXPECT_EQ(TextOf("Challenge", "Text_Wins"), "0/10");
  // The new end counts from the moment of the flip, while the text stays at 00:00:00 until the
  // next tick.
  EXPECT_EQ(archive().GetTeamTimeLimitDate(), now.AddDays(1));
  Tick();
  EXPECT_EQ(Countdown(), "23:59:59");
}

TEST_F(TeamChallenge, APeriodLongOverEndsAtOnceWhenTheWindowOpens) {
  archive().SetTeamTimeLimitDate(StartMoment().AddDays(-3));
  archive().SetTeamWinsReward(0);
  archive().SetTeamWins(9);
  OpenTeam();
  EXPECT_EQ(archive().GetTeamWins(), 0);
  EXPECT_EQ(archive().GetTeamTimeLimitDate(), StartMoment().AddDays(1));
  Tick();
  EXPECT_EQ(Countdown(), "23:59:59");
}

TEST_F(TeamChallenge, AnUnusablePeriodEndStartsANewPeriodInsteadOfCountingNonsense) {
  // Plain text, a day February does not have, another field order, and a well-formed date far more
  // than one day ahead.
  const char* stored[] = {"garbage", "2026-02-30 10:00:00", "15/03/2026 10:00:00", "2099-01-01 00:00:00"};
  for (const char* text : stored) {
    SCOPED_TRACE(text);
    Prefs::DeleteAll();
    now = StartMoment();
    archive().SetTeamTimeLimit(text);
    archive().SetTeamWins(4);
    archive().SetTeamWinsReward(0);
    // Must exist before OpenTeam, since the warning is expected while the window opens.
    LogCapture log;
    OpenTeam();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"TeamTimeLimit\" = ") ||
                log.Contains(LogLevel::Warning, "a new period starts now"));
    EXPECT_EQ(archive().GetTeamTimeLimitDate(), StartMoment().AddDays(1));
    EXPECT_EQ(Countdown(), "24:00:00");
    Tick();
    EXPECT_EQ(Countdown(), "23:59:59");
    EXPECT_EQ(archive().GetTeamWins(), 4) << "the wins of the period are kept";
  }
}

TEST_F(TeamChallenge, WithEveryRewardCharacterOwnedTheClaimPaysTenTickets) {
  // One digit per character, indexed by id from 0, with 1 for owned.
  Prefs::SetString(CharacterManager::kStoreKey, "11111111");
  archive().SetTeamWins(10);
  archive().SetPlayerTickets(3);
  OpenTeam();
  EXPECT_TRUE(Shown("RewardBox", "Ticket"));
  EXPECT_FALSE(Shown("RewardBox", "Image_Reward"));
  EXPECT_EQ(TextOf("Challenge", "Text_Wins"), "10/10");
  EXPECT_NEAR(WidthOf("Wins", "Fill"), 224.f, 1e-3f);
  // Moves the clock off the opening moment, so the check on the new end shows that the day
  // restarts from the claim.
  now = now.AddSeconds(5000);
  Tap("Button_GetReward");
  EXPECT_EQ(archive().GetPlayerTickets(), 13);
  ExpectNotice("10", &ReceiveRewardPlane::_recieveTicketImg);
  EXPECT_EQ(archive().GetTeamWins(), 0) << "the day starts over at once";
  EXPECT_EQ(archive().GetTeamTimeLimitDate(), now.AddDays(1));
  EXPECT_EQ(TextOf("Challenge", "Text_Wins"), "0/10");
  EXPECT_NEAR(WidthOf("Wins", "Fill"), 0.f, 1e-3f);
  Tap("Button_GetReward");
  EXPECT_EQ(archive().GetPlayerTickets(), 13) << "nothing more to claim";
  EXPECT_EQ(mc->httpWindowStack().size(), 1u);
}

TEST_F(TeamChallenge, ACharacterRewardIsTheFirstNotOwnedAndClaimingItKeepsIt) {
  std::vector<int> opened;
  testsupport::ScopedListener openWindow(EventStringEnum::OnOpenCharacterWindow, [&](int id) { opened.push_back(id); });
  int uploads = 0;
  testsupport::ScopedListener upload(EventStringEnum::OnUploadToCloud, [&] { ++uploads; });
  Prefs::SetString(CharacterManager::kStoreKey, "11000000");  // Ranger (1) owned already
  archive().SetTeamWins(6);
  OpenTeam();
  // The rewards in order are 1, 2, 5, 6, 4, 7: Viper (2) is the first not owned.
  EXPECT_EQ(archive().GetTeamWinsRewardIndex(), 2);
  EXPECT_TRUE(Shown("RewardBox", "Image_Reward"));
  EXPECT_FALSE(Shown("RewardBox", "Ticket"));
  // The bar is 224 wide at 10 wins, so 6 wins give 134.4.
  EXPECT_NEAR(WidthOf("Wins", "Fill"), 6 * 224 / 10.f, 1e-3f);

  Tap("Button_GetReward");
  EXPECT_EQ(opened, std::vector<int>{2}) << "short of 10 wins: the character window on the reward";
  EXPECT_FALSE(Owned(2));

  // More than the needed 10, stored while the window is open: the same button now claims instead
  // of opening the character window.
  archive().SetTeamWins(12);
  Tap("Button_GetReward");
  ExpectNotice("Viper");
  EXPECT_TRUE(Owned(2));
  EXPECT_EQ(Ownership(), "11110000") << "the third owned, the fourth always";
  EXPECT_EQ(uploads, 1);

  EXPECT_EQ(archive().GetTeamWins(), 0);
  // With 1 and 2 owned, the reward order 1, 2, 5, 6, 4, 7 moves on to 5.
  EXPECT_EQ(archive().GetTeamWinsRewardIndex(), 5) << "the next not owned";
  EXPECT_EQ(opened.size(), 1u);

  BootAndOpen();
  EXPECT_TRUE(Owned(2)) << "a new run reads it back";
}

}  // namespace
}  // namespace levels_test
