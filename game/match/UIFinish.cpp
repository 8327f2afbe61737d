/*
 * Shows the results of a bot match and settles them once. Enabling the panel binds the buttons and
 * fills the table, while SetGameEndValue fixes the outcome, counts tasks and wins, works out the
 * reward and pays it. After a win the player may go on to the cards; the end button collects the
 * cards and leaves for the start scene. Flags for the outcome, the payment and the cards keep
 * repeated calls or clicks from paying again.
 */
#include "game/match/UIFinish.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/AudioManager.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/core/TaskTypes.h"
#include "game/data/ArchiveData.h"
#include "game/data/GameConfig.h"
#include "game/data/GameConst.h"
#include "game/data/GamePlayData.h"
#include "game/match/CardPrize.h"
#include "game/match/FinishRewards.h"
#include "game/match/GameController.h"
#include "game/services/Analytics.h"
#include "game/startup/GameManager.h"
#include "game/startup/LoadingScenesManager.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

namespace {
eng::GameObject* ObjectOf(const eng::Ref<eng::Button>& b) { return b ? b->gameObject() : nullptr; }
void SaveTaskCount(int type) { Events().TriggerEvent(EventStringEnum::OnTaskCount, type, 1); }
}  // namespace

// Negative counts are treated as 0: 3 kills and -1 headshots earn three kill rewards and no
// headshot cash. The win and best-killer bonuses are independent, so a lost match can still earn
// the second.
BotMatchReward BotMatchRewardFor(int kills, int headShots, bool success, bool bestKiller) {
  BotMatchReward r;
  r.kills = std::max(0, kills);
  r.headShots = std::max(0, headShots);
  r.killCash = GameConfig::eachNormalKillReward * r.kills;
  r.headShotCash = GameConfig::eachNormalHeadShotReward * r.headShots;
  r.winCash = success ? GameConfig::teamModeWinReward : 0;
  r.bestKillerCash = bestKiller ? GameConfig::teamModeWinFirstReward : 0;
  return r;
}

void UIFinish::OnEnable() {
  FinishPanel::OnEnable();
  Show(resultPanel.get(), true);
  Show(cardsPanel.get(), false);
  Events().TriggerEvent(EventStringEnum::OnHideTeamRevivalPlane);
  RefreshUI();
  Bind(_nextBtn.get(), [this] { OnClickNextBtn(); });
  Bind(_endGameBtn.get(), [this] { OnClickReceiveRewardBtn(); });
  // The panel can be enabled before the outcome is known; the way to the cards stays hidden until
  // SetGameEndValue decides.
  if (!outcomeSet_) Show(ObjectOf(_nextBtn), false);
}

void UIFinish::RefreshUI() {
  GameController* gc = GameController::instance.get();
  if (!gc) return;
  FillScoreTables({&killInfoTeamList, &killInfoSoloList, team1Text.get(), team2Text.get(), teamObj.get(), soloObj.get(),
                   soloMaxText.get(), soloWinText.get()},
                  *gc);
}

void UIFinish::SetGameEndValue(bool isSuccess) {
  if (outcomeSet_) {
    eng::Log::Warning("UIFinish: the results are already settled; SetGameEndValue ignored.");
    return;
  }
  // Set before any counting or paying, so a repeated call stops at the test above. The button
  // handlers also wait for this flag.
  outcomeSet_ = true;
  success_ = isSuccess;
  GameController* gc = GameController::instance.get();
  // Falls back to the selected mode when no controller exists, so the result still goes to the
  // right progress key.
  const bool team = gc ? gc->IsTeamMode : GameConst::GetInstance().isTeamMode;
  const char* mode = team ? GameController::kTeamModeKey : GameController::kSoloModeKey;
  ArchiveData& archive = ArchiveData::GetInstance();
  const std::string& map = GameConst::GetInstance().currentMapName;

  if (AudioManager::instance) AudioManager::instance->JustMuteGamingMusic(true);
  SaveTaskCount(kTaskGamePlayCount);
  if (team) {
    SaveTaskCount(kTaskGameTeamPlayCount);
    // Logged before a win raises the stored level: a win at level 4 is reported as 4 and then
    // saved as 5.
    AnalyticsService::Get().LogLevelEvent(map, archive.GetMapLevel(mode));
  } else {
    AnalyticsService::Get().LogLevelEvent(map, archive.GetMapLevel(mode));
    SaveTaskCount(kTaskGameSoloPlayCount);
  }
  if (isSuccess) {
    SaveTaskCount(kTaskGameWinCount);
    archive.SetTeamWins(archive.GetTeamWins() + 1);
    archive.SetMapLevel(mode, archive.GetMapLevel(mode) + 1);
  }
  PlayOutcomeClip(isSuccess);
  ShowTitles(isSuccess);

  int kills = 0, headShots = 0;
  // Without a game manager both counts stay 0, and just the bonuses can be paid.
  if (GameManager* gm = GameManager::Instance.get()) {
    kills = gm->killEnemyNum;
    headShots = gm->headShotNum;
  }
  const bool best = gc ? gc->IsMaxKiller() : false;
  const BotMatchReward r = BotMatchRewardFor(kills, headShots, isSuccess, best);
  reward = r.total();
  Show(ObjectOf(_nextBtn), isSuccess);
  Show(ObjectOf(_endGameBtn), true);
  ShowCoinLines(r.kills, r.headShots, r.killCash, r.headShotCash, r.winCash);
  SetText(gotFirstAddCash.get(), "+" + std::to_string(r.bestKillerCash));
  SetText(txtReward.get(), "x" + std::to_string(currentReward));
  // The table filled on enabling may be older than the final scores, so it is filled again.
  RefreshUI();
  // Paid once, whatever is enabled or shown again later.
  if (!isUploadNum) {
    isUploadNum = true;
    PayMatchReward(r.kills, r.headShots, reward, 0);
  }
  SetRewardLater();
}

void UIFinish::OnClickNextBtn() {
  // The cards open only after a settled win, and not once the panel has begun to leave.
  if (!outcomeSet_ || !success_ || leaving()) return;
  Show(resultPanel.get(), false);
  Show(cardsPanel.get(), true);
}

void UIFinish::OnClickReceiveRewardBtn() {
  if (!outcomeSet_ || leaving()) return;
  if (!cardsPaid_) {
    // Marked before the loop, so a further click cannot collect the cards twice. This runs whether
    // or not the card panel was opened.
    cardsPaid_ = true;
    for (auto& c : cardsList)
      if (CardPrize* card = c.get()) card->GetReward();
  }
  // The lambda captures nothing, so it does not depend on this panel still existing when Leave
  // runs it. The data version and both events come before the scene load is started.
  Leave([] {
    GamePlayData::AddLocalDataVersion();
    Events().TriggerEvent(EventStringEnum::OnSetToNextLevel);
    Events().TriggerEvent(EventStringEnum::OnSetShowAdsFromSettlement);
    return LoadingScenesManager::GetInstance().LoadStartScene();
  });
}

void UIFinish::Reflect(eng::ComponentRegistry& r) {
  using F = UIFinish;
  auto f = r.Register<F>("UIFinish");
  // The shared panel fields are added to the same registration, so scenes set them beside this
  // class's own.
  FinishPanel::ReflectPanelFields(f);
  f.Field("gotFirstAddCash", &F::gotFirstAddCash)
      .Field("_nextBtn", &F::_nextBtn)
      .Field("_endGameBtn", &F::_endGameBtn)
      .Field("resultPanel", &F::resultPanel)
      .Field("cardsPanel", &F::cardsPanel)
      .Field("killInfoTeamList", &F::killInfoTeamList)
      .Field("killInfoSoloList", &F::killInfoSoloList)
      .Field("team1Text", &F::team1Text)
      .Field("team2Text", &F::team2Text)
      .Field("teamObj", &F::teamObj)
      .Field("soloObj", &F::soloObj)
      .Field("soloMaxText", &F::soloMaxText)
      .Field("soloWinText", &F::soloWinText)
      .Field("cardsList", &F::cardsList);
}

}  // namespace outbreak
