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
  // The player lost health: (float damage, eng::Vec3 attackerPosition, bool fromAttacker).
  static constexpr const char* OnPlayerDamaged = "On_Player_Damaged";
  // A shot of the player's hit an enemy: (bool killed, bool headHit).
  static constexpr const char* OnHitMarker = "On_Hit_Marker";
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
  // A cloud save replaced the stored character ownership: ().
  static constexpr const char* OnCloudCharactersChanged = "On_Cloud_Characters_Changed";
  // Open the character window on this character: (int characterId).
  static constexpr const char* OnOpenCharacterWindow = "On_Open_Character_Window";
  // A kill asks for bullet time on the player: (float seconds).
  static constexpr const char* OnStartBulletTime = "On_Start_Bullet_Time";
  // The medical-kit button healed the player; the HUD shows its effect: ().
  static constexpr const char* OnShowAddHpEffect = "On_Show_AddHp_Effect";
  // The results panel opened; the revival panels close: ().
  static constexpr const char* OnHideNormalRevivalPlane = "On_Hide_Normal_Revival_Plane";
  static constexpr const char* OnHideTeamRevivalPlane = "On_Hide_Team_Revival_Plane";
  // The results panel's flags for the menu: "next" was pressed, and an ad may follow the results: ().
  static constexpr const char* OnSetToNextLevel = "On_Set_To_Next_Level";
  static constexpr const char* OnSetShowAdsFromSettlement = "On_Set_Show_Ads_From_Settlement";
  // A floating tip was asked for: (string text, float waitTime).
  static constexpr const char* OnShowTips = "On_Show_Tips";
  // The Android back key (Escape on the desktop) in a match: ().
  static constexpr const char* OnBackKey = "On_Back_Key";
  // The rate-us pop-up's buttons: open the store page, open the feedback form: ().
  static constexpr const char* OnOpenStorePage = "On_Open_Store_Page";
  static constexpr const char* OnOpenFeedback = "On_Open_Feedback";
  // The match controller to the HUD: the partners chosen (none: the panel hides), the end effect
  // (bool success), its close, and the crouch button back to standing: ().
  static constexpr const char* OnShowPartnerUI = "On_Show_Partner_UI";
  static constexpr const char* OnShowGameEndEffect = "On_Show_Game_End_Effect";
  static constexpr const char* OnCloseGameEndEffect = "On_Close_Game_End_Effect";
  static constexpr const char* OnResetCrouch = "On_Reset_Crouch";
  // Bot matches. A bot fell to the player, not by the head: the HUD's kill badge and counters: ().
  static constexpr const char* OnBotKilledByPlayer = "On_Bot_Killed_By_Player";
  // A bot died, for its match: (int dierId, int killerId, int killType).
  static constexpr const char* OnParticipantDeath = "On_Participant_Death";
  // A counted death for the kill feed: (int dierId, int killerId, int killType).
  static constexpr const char* OnShowKillerInfo = "On_Show_Killer_Info";
  // The respawned player's protection effect: ().
  static constexpr const char* OnShowAddGodManEffect = "On_Show_AddGodMan_Effect";
  // The settings panel's key-bindings row was pressed; the bindings window opens on it: ().
  static constexpr const char* OnOpenKeyBindings = "On_Open_Key_Bindings";
  // A pickup was taken; the HUD's pick-up panel shows "+count" with the picture of the type
  // (0 health, 1 ammunition, 2 grenades): (int count, int type).
  static constexpr const char* OnShowPickUp = "On_Show_Pick_Up";
  // The control layout was saved; live controls and editor handles take it again: ().
  static constexpr const char* OnCustomConfigSaved = "On_Custom_Config_Saved";
  // The settings panel was shown (true) or hidden (false) in a match: (bool shown).
  static constexpr const char* OnSettingShown = "On_Setting_Shown";
};

}  // namespace outbreak
