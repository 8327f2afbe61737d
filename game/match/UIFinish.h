#pragma once
// The results panel of team and solo matches: the coin lines (kills, head
// kills, the win bonus and the best-killer bonus), the final score table,
// and on success a second page of three prize cards. The coins are paid
// once, when the outcome is set; doubling and the count-up are the shared
// finish panel's. Home pays the turned cards and goes back to the menu.
#include <vector>

#include "engine/core/Object.h"
#include "game/match/FinishPanel.h"
#include "game/match/ScoreBoard.h"

namespace outbreak {

class CardPrize;

// The coins of a bot match: 100 a kill, 300 a head kill, 5000 for a win, 10000 for the most kills.
struct BotMatchReward {
  int kills = 0, headShots = 0;
  int killCash = 0, headShotCash = 0, winCash = 0, bestKillerCash = 0;
  int total() const { return killCash + headShotCash + winCash + bestKillerCash; }
};
BotMatchReward BotMatchRewardFor(int kills, int headShots, bool success, bool bestKiller);

class UIFinish : public FinishPanel {
 public:
  static void Reflect(eng::ComponentRegistry& r);

  eng::Ref<eng::Text> gotFirstAddCash;
  eng::Ref<eng::Button> _nextBtn, _endGameBtn;
  eng::Ref<eng::GameObject> resultPanel, cardsPanel;
  std::vector<eng::Ref<KillInfoPlaneItem>> killInfoTeamList, killInfoSoloList;
  eng::Ref<eng::Text> team1Text, team2Text;
  eng::Ref<eng::GameObject> teamObj, soloObj;
  eng::Ref<eng::Text> soloMaxText, soloWinText;
  std::vector<eng::Ref<CardPrize>> cardsList;

  void OnEnable() override;
  void SetGameEndValue(bool isSuccess);
  void RefreshUI();
  void OnClickNextBtn();
  void OnClickReceiveRewardBtn();
  bool outcomeSet() const { return outcomeSet_; }
  bool success() const { return success_; }

 private:
  bool outcomeSet_ = false;
  bool success_ = false;
  bool cardsPaid_ = false;
};

}  // namespace outbreak
