#pragma once
// The overlay of a match scene: magazine and reserve with the weapon in hand,
// the health bar, the zombies left, the kill-streak and head-kill badges, the
// healing and invulnerability effects, the pick-up message, the first-time
// tips, both revival panels, the end effects and the partner panel.
//
// One per scene, published in Instance. It plugs itself into the player
// controller (revival panels), the damage model (head kills), the weapon (the
// out-of-ammunition tip), the control canvas (healing) and the results panels
// (hiding the revival panels) when it is created, and unplugs when it goes.
//
// The zombie revival panel drains over waitForRevivalTime seconds; its video
// button plays a rewarded video. A video closed before its end never answers,
// so the panel takes the application's resume after a video without a reward
// as "not completed" and lets the player die at once; a video that could not
// be put on screen at all gives the drain back.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/fps/player/PlayerServices.h"
#include "game/core/TaskTypes.h"
#include "game/combat/CombatQueries.h"
#include "game/core/Queries.h"
#include "game/bots/BotQueries.h"
#include "game/match/KillerInfo.h"

namespace eng {
class AudioSource;
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace eng

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class FPSPlayer;
class PartnerItem;
class PlayerWeapons;
struct CharacterItem;
struct WeaponItem;

// Task types the HUD counts.

class KillInfoTips;

class SimpleHUD : public eng::Component, public IRevivalPanel, public INoAmmoPanel, public IKillStreak {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  static eng::Ref<SimpleHUD> Instance;

  // What the revival panel of team and solo matches shows of a killer, from
  // the World's IKillerInfo.
  using KillerInfo = outbreak::KillerInfo;

  eng::Ref<FPSPlayer> player;
  eng::Ref<eng::Text> team2Text, team1Text;
  eng::Ref<eng::Image> hpSlider;
  eng::Ref<eng::Button> clipBtn;
  eng::Ref<eng::Image> clipWeaponImg;
  eng::Ref<eng::Text> clipTextLeft, clipTextRight;
  eng::Ref<eng::Text> clockText, endClockText;
  eng::Ref<eng::GameObject> soloTimeContainer;
  eng::Ref<eng::Text> soloMaxText, soloWinText;
  eng::Color timeWarnColor{1, 0, 0, 1};
  float timeWarnDuration = 1.f;
  int timeWarnThreshold = 30;
  eng::Ref<eng::GameObject> timeWarningTips;
  eng::Ref<eng::GameObject> settingObj;
  eng::Ref<eng::Button> settingBtn;
  eng::Ref<eng::GameObject> _headShoot, _killShoot;
  eng::Ref<eng::Text> _killText;
  int _killContinueNum = 0;
  eng::Ref<eng::GameObject> revivalPlane, revivalNormalPlane;
  eng::Ref<eng::Text> fillAmountText;
  eng::Ref<eng::Image> fillAmountNormalImg;
  eng::Ref<eng::GameObject> respawnTip;
  eng::Ref<eng::Button> _showRevivalVideoBtn, _showNormalRevivalVideoBtn;
  eng::Ref<eng::Text> _killerName, _killerKillNum, _killerDeathNum, _killerWeapon;
  eng::Ref<eng::Image> _killerWeaponImg;
  bool _canRespawn = false;
  eng::Ref<eng::GameObject> _hpEffectList;
  eng::Ref<eng::AudioSource> _hpRecoverAudio;
  eng::Ref<eng::GameObject> _godManEffectList;
  eng::Ref<eng::AudioSource> _godManRecoverAudio;
  eng::Ref<eng::GameObject> winEffect, loseEffect;
  eng::Ref<PlayerWeapons> PlayerWeaponsComponent;
  eng::Ref<eng::CanvasGroup> showPickUpMessagePanel;
  eng::Ref<eng::Text> pickUpMessageCount;
  eng::Ref<eng::Image> pickUpMessageImg;
  std::vector<std::shared_ptr<eng::Sprite>> pickUpMessageList;  // by type: 0 health, 1 ammunition, 2 grenades
  eng::Ref<eng::GameObject> _noBulletFirstPlane, _noTimeFirstPlane;
  int playerLifeKill = 0;
  std::vector<eng::Ref<PartnerItem>> partnerUIList;
  eng::Ref<eng::GameObject> partnerUI;
  eng::Ref<eng::Button> CloseMap, CloseEnemy, GcAlloc, CloseRain;
  eng::Ref<eng::GameObject> nostatic;
  eng::Ref<eng::GameObject> miniMap;  // what CloseMap toggles
  int waitForRevivalTime = 5;
  std::function<void(bool)> revivalCallBack;
  int clipNum = 0;
  const WeaponItem* itemShop = nullptr;
  int hp = 0;
  // Bot matches: the free kill-feed lines, taken from the front and returned to the back.
  std::vector<eng::Ref<KillInfoTips>> killInfoList;

  // Seconds the badges and effects stay.
  static constexpr float kKillBadgeTime = 1.f;
  static constexpr float kHeadBadgeTime = 1.5f;
  static constexpr float kHpEffectTime = 1.f;
  static constexpr float kGodManEffectTime = 3.f;
  static constexpr float kPickUpHold = 3.f;
  static constexpr float kPickUpFade = 3.f;
  static constexpr float kDrainStep = 0.02f;
  static constexpr int kTeamRevivalSeconds = 8;
  // Full-health width of the health bar.
  static constexpr float kHpBarWidth = 350.f;

  ~SimpleHUD() override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  void KillEvent();
  void HeadShootEvent();
  void ShowPickUpPanel(int count, int type);
  void ShowAddHpEffect();
  void ShowAddGodManEffect();
  void ShowNoBulletPlane() override;
  void ShowNoTimePlane();
  void OnBackKey();
  void ShowRevivalPlane(int targetId, std::function<void(bool)> callback) override;
  void ShowNormalRevivalPlane(std::function<void(bool)> callback) override;
  void OnClickShowRevivalVideo();
  void OnClickShowNormalRevivalVideo();
  void ReduceTime();
  void ReduceNormalTime();
  void ShowGameEndEffect(bool isWin);
  void CloseEndGameEffect();
  void ShowPartNerUI(const std::vector<CharacterItem>& items);
  void HideNormalRevivalPlane();
  void HideRevivalPlane();
  // A counted death of a bot match: the first free line shows it; none free, nothing shows.
  void ShowKillerInfo(int DierId, int KillerId, int killType);
  void AddKillTips(KillInfoTips* tip);
  int KillStreak() const override { return _killContinueNum; }

  void CloseMapFun();
  void CloseEnemyFun();
  void GCFun();
  void CloseRainFunc();

  // The kill streak, for the bot health's sounds.
  int killContinueNum() const { return _killContinueNum; }
  // A video of the zombie revival panel is on its way or on screen.
  bool revivalVideoPending() const { return videoPending_; }

  // The weapon picture of a catalogue record: its shop picture when the
  // content has one, else one drawn from the weapon's kind.
  static std::shared_ptr<eng::Sprite> WeaponPicture(const WeaponItem& item);

 private:
  bool FindPlayer();
  void Listen(bool on);
  QueryPublication<INoAmmoPanel> noAmmoPanel_;
  QueryPublication<IKillStreak> killStreak_;
  struct KillTipSlot {
    eng::Ref<KillInfoTips> tip;
    eng::Vec2 position{0};
  };
  std::vector<KillTipSlot> killTipSlots_;
  void UpdateBotMatch();
  void Bind(eng::Button* b, std::function<void()> fn);
  void ReviveAnswer(bool ok);

  // Zombie revival video: pressed, the application seen paused by it, token of this offer.
  bool videoPending_ = false;
  bool videoPaused_ = false;
  float videoPressedAt_ = 0;
  unsigned revivalToken_ = 0;
  const WeaponItem* shownItem_ = nullptr;
  struct Binding {
    eng::Ref<eng::Button> button;
    int id = 0;
  };
  std::vector<Binding> bindings_;
};

// A HUD picture by its source, "Folder/Name@WxH" or "Folder/Name"; a missing
// picture gives none and a log line.
std::shared_ptr<eng::Sprite> LoadHudSprite(const std::string& source);

}  // namespace outbreak
