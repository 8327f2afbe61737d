// The leaderboard window over the local games service.
#include <algorithm>

#include "game/progression/LeaderBoard.h"
#include "profile_fixture.h"

namespace profile_test {

namespace {
// The counts are sorted in descending order through reverse iterators, so index k holds the count
// ranked k + 1 among the others. The players are made from the seed of default settings, so the
// list describes the board only while the test world runs with that same seed.
std::vector<int64_t> OtherKills(int count) {
  std::vector<int64_t> v;
  for (const auto& p : LocalGamesService::MakeOtherPlayers(LocalGamesSettings{}.seed, count)) v.push_back(p.kills);
  std::sort(v.rbegin(), v.rend());
  return v;
}
}  // namespace

TEST_F(WindowTest, TheHeadshotBoardDrawsOnItsOwnAndTheKillTabShowsTheOwnRank) {
  MakeWorld();
  ASSERT_TRUE(g->SignInAndRead());
  // Between the 6th and the 7th of the others: 7th on the kill board.
  const auto kills = OtherKills(20);
  // The player is about to get kills[6] + 1. A gap of exactly 1 would make that a tie with the
  // 6th, and rank 7 would no longer be certain.
  ASSERT_GT(kills[5] - kills[6], 1);
  archive().SetKillNum(static_cast<int>(kills[6] + 1));
  archive().SetHeadshotNum(3);
  LeaderBoard* board = Open<LeaderBoard>("UIInterface/LeaderBoard");
  ASSERT_TRUE(board);
  EXPECT_FALSE(Shown(board, "SelfRankItem")) << "hidden until a board is drawn";
  EXPECT_TRUE(board->spinning());
  ASSERT_TRUE(g->RunUntil([&] { return Shown(board, "SelfRankItem"); }));
  EXPECT_FALSE(board->spinning());
  EXPECT_FALSE(Shown(board, "DownLoadLeaderBoardTips"));
  // The twenty others plus the player's own row.
  EXPECT_EQ(board->shownRows(), 21);
  EXPECT_EQ(TextOf(board, "Text_SelfKillNum"), "3");
  EXPECT_TRUE(Shown(board, "GloabalHeadShotBtn") &&
              Find(board, "GloabalHeadShotBtn")->transform()->GetChild(1)->gameObject()->activeSelf());

  const size_t made = board->_allLeaderBoardItemList.size();
  board->OnClickKillBtn();
  EXPECT_EQ(TextOf(board, "Text_SelfRank"), "7");
  EXPECT_EQ(TextOf(board, "Text_SelfKillNum"), std::to_string(kills[6] + 1));
  EXPECT_FALSE(Find(board, "GloabalHeadShotBtn")->transform()->GetChild(1)->gameObject()->activeSelf());
  // Medals for the first three only; the rows were reused, not made again.
  auto& rows = board->_allLeaderBoardItemList;
  // Rows count from zero and ranks from one: k = 2 carries the last medal with an empty rank text,
  // while k = 3 has no medal and reads "4".
  for (size_t k = 0; k < rows.size(); ++k) {
    const bool medal = rows[k]->imageRank->gameObject()->activeSelf();
    EXPECT_EQ(medal, k < 3) << k;
    EXPECT_EQ(rows[k]->textRank->text, k < 3 ? "" : std::to_string(k + 1));
  }
  // Index 6 is rank 7, so the player also stands in the list itself, under the name that came with
  // the sign-in.
  EXPECT_EQ(rows[6]->textName->text, "CloudHawk");
  board->OnClickHeadShotBtn();
  board->OnClickKillBtn();
  EXPECT_EQ(rows.size(), made);
}

TEST_F(WindowTest, APlayerOutsideTheLoadedEntriesSeesDashesAndRowsBeyondTheBoardStayHidden) {
  LocalGamesSettings s = FastSettings();
  // Only five entries are loaded and one headshot does not reach them, so no rank can be given for
  // the player.
  s.topCount = 5;
  MakeWorld(true, s);
  ASSERT_TRUE(g->SignInAndRead());
  archive().SetHeadshotNum(1);
  LeaderBoard* board = Open<LeaderBoard>("UIInterface/LeaderBoard");
  ASSERT_TRUE(g->RunUntil([&] { return Shown(board, "SelfRankItem"); }));
  EXPECT_EQ(TextOf(board, "Text_SelfRank"), "--");
  EXPECT_EQ(board->shownRows(), 5);
}

TEST_F(WindowTest, WithoutASignedInPlayerTheBoardKeepsWaitingWithTheSpinner) {
  MakeWorld();
  LeaderBoard* board = Open<LeaderBoard>("UIInterface/LeaderBoard");
  ASSERT_TRUE(board);
  g->RunFor(1.f);
  EXPECT_TRUE(Shown(board, "DownLoadLeaderBoardTips"));
  EXPECT_TRUE(board->spinning());
  EXPECT_FALSE(board->requested());
  EXPECT_EQ(board->shownRows(), 0);
  // The spinner turns about the screen axis.
  EXPECT_GT(std::abs(Find(board, "Spinner")->transform()->localEulerAngles().z), 1.f);
  // Choosing a tab before any data has arrived must not end the waiting state.
  board->OnClickKillBtn();
  EXPECT_TRUE(board->spinning());
  // Signing in while it is open loads the boards.
  g->manager->SignInAndLoad(true);
  ASSERT_TRUE(g->RunUntil([&] { return Shown(board, "SelfRankItem"); }));
  EXPECT_FALSE(board->spinning());
}

// A digit counts by its value and another character by its code; the remainder by the portrait
// count is the index, and a remainder of 0 becomes 1. So "g123457" with 5 portraits gives 7 % 5 =
// 2, and "x9" with 9 gives 0, hence 1. Without portraits the value stays undivided ('b' is 98),
// and an empty id gives 1.
TEST_F(WindowTest, OtherPlayersPortraitsComeFromTheLastCharacterOfTheirId) {
  struct Case {
    const char* id;
    int portraits, expected;
  } cases[] = {{"g123457", 5, 2}, {"g123450", 9, 1}, {"g12345c", 9, 99 % 9 == 0 ? 1 : 99 % 9},
               {"ab", 0, 98},     {"x9", 9, 1},      {"", 9, 1}};
  for (const Case& c : cases) EXPECT_EQ(LeaderBoardItem::AvatarIndexFor(c.id, c.portraits), c.expected) << c.id;
}

}  // namespace profile_test
