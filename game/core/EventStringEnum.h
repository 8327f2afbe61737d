#pragma once
// Names of the events on the bus. The strings are what the bus keys on; use
// these constants instead of spelling the text at the call site.

namespace outbreak {

struct EventStringEnum {
  static constexpr const char* OnSensitivityValueChanged = "ON_SENSITIVITY_VALUE_CHANGED_EVENT";
  static constexpr const char* OnChooseMap = "ON_CHOOSE_MAP_EVENT";
  static constexpr const char* OnVolumeChanged = "ON_VOLUME_CHANGED";
  static constexpr const char* OnMusicChanged = "ON_MUSIC_CHANGED";
  static constexpr const char* OnMoneyNumChanged = "ON_MONEYNUM_CHANGED";
  static constexpr const char* OnTicketsNumChanged = "ON_TICKETS_CHANGED";
  static constexpr const char* OnPickUpWeaponItem = "ON_PICK_UP_WEAPON_ITEM";
  static constexpr const char* OnPromotionAdsOn = "ON_Promotion_Ads_On";
  static constexpr const char* OnPlayFabLeaderBoardChanged = "On_OnPlayFabLeaderBoardChanged";
  static constexpr const char* OnLeaderboardPlayerInfoChanged = "On_OnLeaderboardPlayerInfoChanged";
  static constexpr const char* OnPlayFabLoginSuccess = "On_OnPlayFabLoginSuccess";
  static constexpr const char* OnPlayFabHeadDownloadSuccess = "On_OnPlayFabHeadDownloadSuccess";
  static constexpr const char* OnSelfInfoChanged = "On_OnSelfInfoChanged";
  static constexpr const char* OnUnlockMapByMoney = "On_OnUnlockMapByCost";
  static constexpr const char* OnSelectedMapChanged = "On_OnSelectedMapChanged";
  static constexpr const char* OnHighlyRecommentedDataDownload = "On_HighlyRecommented_DataDownload";
  static constexpr const char* OnCommonRecommentedIconChanged = "On_CommonRecommented_IconChanged";
  static constexpr const char* OnGameFinish = "On_Game_Finish";
  static constexpr const char* OnUnlockWeaponChanged = "On_Unlock_Num_Changed";
  static constexpr const char* OnPlayerDamaged = "On_Player_Damaged";
  static constexpr const char* OnAutoShootChanged = "On_AutoShoot_Changed";
  static constexpr const char* OnDamageEffect = "On_DamageEffect_Changed";
  static constexpr const char* OnPackageChanged = "On_Package_Changed";
  static constexpr const char* OnAimChanged = "On_Aim_Changed";
  // Counts toward the daily tasks: (int taskType, int count).
  static constexpr const char* OnTaskCount = "On_Task_Count";
  // A character died and counts as a kill of the match: ().
  static constexpr const char* OnEnemyKilled = "On_Enemy_Killed";
  // A head kill: the badge and the match's head-kill count: ().
  static constexpr const char* OnHeadKill = "On_Head_Kill";
  // The weapon or character saves changed what the cloud slot should hold: ().
  static constexpr const char* OnUploadToCloud = "On_Upload_To_Cloud";
  // The ticket counter asks the menu to open the lucky draw: ().
  static constexpr const char* OnOpenLuckDraw = "On_Open_LuckDraw";
  // A reward notice for a lucky-draw prize was shown: ().
  static constexpr const char* OnLuckDrawRewardShown = "On_LuckDraw_Reward_Shown";
  // Open the character window on this character: (int characterId).
  static constexpr const char* OnOpenCharacterWindow = "On_Open_Character_Window";
};

}  // namespace outbreak
