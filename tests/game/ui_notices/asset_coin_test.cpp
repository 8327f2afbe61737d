// The coin and ticket counter bar, from its shipped template, on a canvas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/data/ArchiveData.h"
#include "game/ui/notices/AssetCoin.h"
#include "tests/game/ui_notices/NoticesFixture.h"
#include "tests/support/GameHooks.h"
#include "game/core/EventStringEnum.h"

namespace noticetest {
namespace {

class CoinCounter : public NoticesWorld {
 protected:
  void SetUp() override {
    Boot(false);
    archive().SetPlayerMoney(1000);
    archive().SetPlayerTickets(3);
    GameObject* canvas = world->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    bar = Resources::Instantiate(Resources::LoadTemplate("UIInterface/Common/AssetCoin"), canvas);
    ASSERT_NE(bar, nullptr);
    coin = bar->GetComponent<AssetCoin>();
    ASSERT_NE(coin, nullptr);
    Frame();
  }
  void TearDown() override { NoticesWorld::TearDown(); }
  static ArchiveData& archive() { return ArchiveData::GetInstance(); }
  std::string Coins() const { return coin->_coinNumTxt->text; }
  // The coin figure in the frame of the change and in each frame after it.
  std::vector<int> FiguresFor(int frames) {
    std::vector<int> seen{std::stoi(Coins())};
    for (int i = 0; i < frames; ++i) {
      Frame();
      seen.push_back(std::stoi(Coins()));
    }
    return seen;
  }

  GameObject* bar = nullptr;
  AssetCoin* coin = nullptr;
};

TEST_F(CoinCounter, ARewardCountsUpIn50StepsAndEndsExactlyOnTheBalance) {
  EXPECT_EQ(Coins(), "1000");
  EXPECT_EQ(coin->_ticketsTxt->text, "3");
  archive().UseMoney(-4300);
  std::vector<int> seen = FiguresFor(52);
  EXPECT_EQ(seen[0], 1086);
  EXPECT_EQ(seen[1], 1172);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], 1000 + 86 * (i + 1)) << i;
  EXPECT_EQ(seen[49], 5300) << "the 50th figure is the balance";
  EXPECT_EQ(seen.back(), 5300);
  EXPECT_EQ(coin->currentDisplay, 5300);
}

TEST_F(CoinCounter, APurchaseCountsDownBy100PerFrame) {
  archive().SetPlayerMoney(5300);
  bar->SetActive(false);
  bar->SetActive(true);
  EXPECT_EQ(Coins(), "5300");
  archive().UseMoney(5000);
  std::vector<int> seen = FiguresFor(51);
  for (size_t i = 1; i < 50; ++i) EXPECT_EQ(seen[i - 1] - seen[i], 100) << i;
  EXPECT_EQ(seen[49], 300);
  EXPECT_EQ(seen.back(), 300);
}

// Mended: a fall smaller than the step count rounded to a step of 0 and never arrived.
TEST_F(CoinCounter, ASmallPurchaseStillArrives) {
  archive().UseMoney(30);
  std::vector<int> seen = FiguresFor(40);
  EXPECT_EQ(seen[0], 999);
  EXPECT_EQ(seen.back(), 970);
  EXPECT_EQ(coin->currentDisplay, 970);
}

TEST_F(CoinCounter, TwoChangesInQuickSuccessionEndOnTheFinalBalance) {
  struct Case {
    int first, second;  // amounts spent (negative: earned)
  };
  // The second change of the last case counts in 1 frame: left alone, the
  // first count would end later on a stale 5300.
  for (Case c : {Case{-4300, 5000}, Case{-4300, -1000}, Case{-4300, -1}}) {
    SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
    archive().SetPlayerMoney(1000);
    bar->SetActive(false);
    bar->SetActive(true);
    archive().UseMoney(c.first);
    Frame(3);
    archive().UseMoney(c.second);
    Frame(120);
    EXPECT_EQ(Coins(), std::to_string(archive().GetPlayerMoney()));
    EXPECT_EQ(coin->currentDisplay, archive().GetPlayerMoney());
  }
}

TEST_F(CoinCounter, TicketsRefreshAndAHiddenBarDoesNotListen) {
  archive().UseTickets(-2);
  EXPECT_EQ(coin->_ticketsTxt->text, "5");
  bar->SetActive(false);
  archive().UseTickets(1);
  archive().UseMoney(-500);
  EXPECT_EQ(coin->_ticketsTxt->text, "5");
  EXPECT_EQ(Coins(), "1000");
  bar->SetActive(true);
  EXPECT_EQ(coin->_ticketsTxt->text, "4") << "shown afresh when visible again";
  EXPECT_EQ(Coins(), "1500");
}

TEST_F(CoinCounter, PlusOpensTheLuckyDrawOnlyThroughTheHub) {
  Button* plus = ButtonIn(bar, "Button_TicketAdd");
  Tap(plus);  // no hub: nothing happens, nothing breaks
  EXPECT_EQ(EffectsStarted("Sound_Button"), 1) << "it still clicks";
  int asked = 0;
  testsupport::ScopedListener luckDraw(EventStringEnum::OnOpenLuckDraw, [&] { ++asked; });
  Tap(plus);
  EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace noticetest
