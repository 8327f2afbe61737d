#include "game/progression/ProgressionComponents.h"

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/progression/DailyRewardSystem.h"
#include "game/progression/LuckDraw.h"
#include "game/progression/LuckDrawItem.h"
#include "game/progression/LuckDrawPlane.h"
#include "game/progression/TaskItem.h"
#include "game/progression/TaskManager.h"
#include "game/progression/TaskPlane.h"
#include "game/ui/UiFramework.h"

namespace outbreak {

void RegisterProgressionComponents(eng::ComponentRegistry& r) {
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
  r.Register<TaskManager>("TaskManager");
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
  auto tasks = r.Register<TaskPlane>("TaskPlane");
  RegisterWindowFields(tasks).Field("taskContent", &TaskPlane::taskContent).Field("closeBtn", &TaskPlane::closeBtn);

  auto daily = r.Register<DailyRewardSystem>("DailyRewardSystem");
  RegisterWindowFields(daily)
      .Field("firstWeapon", &DailyRewardSystem::firstWeapon)
      .Field("finallyWeapon", &DailyRewardSystem::finallyWeapon)
      .Field("dones", &DailyRewardSystem::dones)
      .Field("readyMarks", &DailyRewardSystem::readyMarks)
      .Field("rewardTexts", &DailyRewardSystem::rewardTexts)
      .Field("getRewardBtn", &DailyRewardSystem::getRewardBtn)
      .Field("getDoubleBtn", &DailyRewardSystem::getDoubleBtn)
      .Field("closeBtn", &DailyRewardSystem::closeBtn);

  auto plane = r.Register<LuckDrawPlane>("LuckDrawPlane");
  RegisterWindowFields(plane)
      .Field("_currentLuckDraw", &LuckDrawPlane::_currentLuckDraw)
      .Field("_closeBtn", &LuckDrawPlane::_closeBtn)
      .Field("_luckDrawAudioSources", &LuckDrawPlane::_luckDrawAudioSources)
      .Property<std::string>("_luckDrawClip", [](LuckDrawPlane& p, std::string c) { p._luckDrawClip = eng::Audio::Load(c); })
      .Property<std::string>("_luckDrawSuccessClip",
                             [](LuckDrawPlane& p, std::string c) { p._luckDrawSuccessClip = eng::Audio::Load(c); });
  r.Register<LuckDraw>("LuckDraw")
      .Field("itemParent", &LuckDraw::itemParent)
      .Field("startBtn", &LuckDraw::startBtn)
      .Field("contentText", &LuckDraw::contentText)
      .Field("watchImg", &LuckDraw::watchImg)
      .Field("ticketImg", &LuckDraw::ticketImg)
      .Field("_turtoTipObj", &LuckDraw::_turtoTipObj)
      .Field("_maxRotateSpeed", &LuckDraw::_maxRotateSpeed)
      .Field("_minRotateSpeed", &LuckDraw::_minRotateSpeed)
      .Field("_normalRoteSpeed", &LuckDraw::_normalRoteSpeed)
      .Field("_addRotateSpeed", &LuckDraw::_addRotateSpeed)
      .Field("_reduceRotateSpeed", &LuckDraw::_reduceRotateSpeed);
  r.Register<LuckDrawItem>("LuckDrawItem")
      .Field("itemIndex", &LuckDrawItem::itemIndex)
      .Field("drawWeight", &LuckDrawItem::drawWeight)
      .Field("giftType", &LuckDrawItem::giftType)
      .Field("rewardNum", &LuckDrawItem::rewardNum)
      .Field("rewardWeaponId", &LuckDrawItem::rewardWeaponId)
      .Field("_selectedImg", &LuckDrawItem::_selectedImg)
      .Field("iconImg", &LuckDrawItem::iconImg)
      .Field("amountText", &LuckDrawItem::amountText);
}

}  // namespace outbreak
