/*
 * Settles a zombie level on screen: one call to SetGameEndValue fixes the outcome, works out the
 * reward from the kill counters and the level number, fills the lines and hands the sums to
 * PayMatchReward. Until that call the three button handlers return at once, because each tests
 * _outcomeSet first. Afterwards _isSuccess decides which ways on are open: next after a win, retry
 * after a loss, home after either. All three exits go through Leave with a callback that starts
 * the scene load, and leaving() turns further presses away.
 */
#include "game/match/UIFinishNormal.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/core/AudioManager.h"
#include "game/data/GameConst.h"
#include "game/data/GamePlayData.h"
#include "game/match/FinishRewards.h"
#include "game/startup/GameManager.h"
#include "game/startup/LoadingScenesManager.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/core/TaskTypes.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/audio/AudioSource.h"

namespace outbreak {

namespace {
eng::GameObject* ObjectOf(const eng::Ref<eng::Button>& b) { return b ? b->gameObject() : nullptr; }

void SaveTaskCount(int type) { Events().TriggerEvent(EventStringEnum::OnTaskCount, type, 1); }
}  // namespace

// Next and retry are hidden only while no outcome is set, so enabling the panel again after
// SetGameEndValue leaves the button chosen there visible.
void UIFinishNormal::OnEnable() {
  FinishPanel::OnEnable();
  Events().TriggerEvent(EventStringEnum::OnHideNormalRevivalPlane);
  Bind(_nextBtn.get(), [this] { OnClickNextBtn(); });
  Bind(_endGameBtn.get(), [this] { OnClickReceiveRewardBtn(); });
  Bind(_reloadBtn.get(), [this] { OnClickReloadBtn(); });
  if (!_outcomeSet) {
    // Until the outcome is known neither way on may be taken.
    Show(ObjectOf(_nextBtn), false);
    Show(ObjectOf(_reloadBtn), false);
  }
}

void UIFinishNormal::SetGameEndValue(bool isSuccess) {
  if (_outcomeSet) {
    // A second call would count the match in the tasks again and could show
    // an outcome other than the one paid.
    eng::Log::Warning("UIFinishNormal: the results are already settled; SetGameEndValue ignored.");
    return;
  }
  _outcomeSet = true;
  _isSuccess = isSuccess;

  if (AudioManager::instance) AudioManager::instance->JustMuteGamingMusic(true);
  SaveTaskCount(kTaskGamePlayCount);
  // A win raises both task counts, a loss only the count of games played.
  if (isSuccess) SaveTaskCount(kTaskGameWinCount);
  PlayOutcomeClip(isSuccess);
  ShowTitles(isSuccess);

  int kills = 0, headShots = 0;
  if (GameManager* gm = GameManager::Instance.get()) {
    kills = gm->killEnemyNum;
    headShots = gm->headShotNum;
  }
  const int level = GameConst::GetInstance().currentNormalMapLevel;
  const ZombieLevelReward r = ZombieLevelRewardFor(kills, headShots, isSuccess, level);
  reward = r.total();

  Show(ObjectOf(_nextBtn), isSuccess);
  Show(ObjectOf(_reloadBtn), !isSuccess);
  Show(ObjectOf(_endGameBtn), true);

  ShowCoinLines(r.kills, r.headShots, r.killCash, r.headShotCash, r.levelBonus);
  _tickets = r.tickets;
  // Without tickets the line is hidden, although its text is still set, to "x0".
  Show(ticketsObj.get(), _tickets >= 1);
  SetText(ticketsAddNum.get(), "x" + std::to_string(_tickets));
  SetText(txtReward.get(), "x" + std::to_string(currentReward));

  // The flag goes up before the payment, so code reentered from PayMatchReward would already find
  // it set.
  if (!isUploadNum) {
    isUploadNum = true;
    PayMatchReward(r.kills, r.headShots, reward, _tickets);
  }
  SetRewardLater();
}

void UIFinishNormal::OnClickNextBtn() {
  if (!_outcomeSet || !_isSuccess || leaving()) return;
  // The next-level event has to be triggered before the menu scene starts loading. Home runs the
  // same steps without that event.
  Leave([] {
    GamePlayData::AddLocalDataVersion();
    Events().TriggerEvent(EventStringEnum::OnSetToNextLevel);
    Events().TriggerEvent(EventStringEnum::OnSetShowAdsFromSettlement);
    return LoadingScenesManager::GetInstance().LoadStartScene();
  });
}

void UIFinishNormal::OnClickReceiveRewardBtn() {
  if (!_outcomeSet || leaving()) return;
  Leave([] {
    GamePlayData::AddLocalDataVersion();
    Events().TriggerEvent(EventStringEnum::OnSetShowAdsFromSettlement);
    return LoadingScenesManager::GetInstance().LoadStartScene();
  });
}

// Open only after a loss. Unlike the other two exits, it raises no data version and triggers no
// event before the load.
void UIFinishNormal::OnClickReloadBtn() {
  if (!_outcomeSet || _isSuccess || leaving()) return;
  Leave([] { return LoadingScenesManager::GetInstance().ReloadNowScene(); });
}

void UIFinishNormal::Reflect(eng::ComponentRegistry& r) {
  using C = UIFinishNormal;
  auto b = r.Register<C>("UIFinishNormal");
  ReflectPanelFields(b);
  b.Field("ticketsObj", &C::ticketsObj)
      .Field("ticketsAddNum", &C::ticketsAddNum)
      .Field("_nextBtn", &C::_nextBtn)
      .Field("_endGameBtn", &C::_endGameBtn)
      .Field("_reloadBtn", &C::_reloadBtn);
}

}  // namespace outbreak
