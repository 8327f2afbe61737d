/*
 * Drives the main menu from the moment its object wakes until it is destroyed. Awake claims
 * Instance and connects buttons and global events, Start runs the steps done once per menu scene,
 * and OnEnable reads the player's data and hint dots again. Buttons, events and the delayed
 * AutoPlane go through the same handlers, most of which push a window type on UIMainController.
 * Flags in LoadingOnces tell AutoPlane what happened before the menu opened; it clears them as it
 * uses them, so the order of its steps matters.
 */
#include "game/ui/hub/MapChoosePlane.h"

#include <utility>

#include "engine/ui/MenuFocus.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/random/Random.h"
#include "engine/resources/Content.h"
#include "engine/store/KeyValueStore.h"
#include "engine/time/Time.h"
#include "engine/ui/Sprite.h"
#include "game/core/AudioManager.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/core/GameUtility.h"
#include "game/core/ResourceManager.h"
#include "game/data/ArchiveData.h"
#include "game/core/DateTime.h"
#include "game/data/GameConfig.h"
#include "game/data/GameConst.h"
#include "game/data/WeaponManager.h"
#include "game/services/RatingPrompt.h"
#include "game/services/ads/GoogleMobileAdsDemoScript.h"
#include "game/startup/LoadingOnces.h"
#include "game/ui/EventTriggerListener.h"
#include "game/services/games/GamesServiceView.h"
#include "game/ui/UIMainController.h"
#include "game/ui/UIWindowManager.h"
#include "game/ui/hub/TaskHintSource.h"
#include "game/ui/characters/CharacterMenu.h"
#include "game/ui/characters/CharacterPlane.h"
#include "game/ui/notices/ReceiveRewardPlane.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/ui/UiFramework.h"

namespace outbreak {

namespace {

// Parameters by value: they live in the coroutine frame.
eng::Routine DelayTimeCoroutine(float time, std::function<void()> callBack) {
  co_await eng::Wait(time);
  // Calling an empty std::function throws, so a missing callback just ends the routine after the
  // wait.
  if (callBack) callBack();
}

constexpr int kHeadSpritePixels = 128;

}  // namespace

MapChoosePlane* MapChoosePlane::Instance = nullptr;

// Clears Instance even if OnDestroy did not run. The comparison keeps an older hub from wiping the
// pointer of a newer one that has already claimed it.
MapChoosePlane::~MapChoosePlane() {
  if (Instance == this) Instance = nullptr;
}

// The listeners added here stay until OnDestroy, so these requests are heard even while the hub is
// disabled behind a window. OnSelfInfoChanged is different: it is tied to OnEnable and OnDisable
// through RegisterEvent.
void MapChoosePlane::Awake() {
  UIBaseWindow::Awake();
  // A match may have left the game slowed down or paused.
  eng::Time::SetTimeScale(1.f);
  Instance = this;
  Events().AddEventListener(EventStringEnum::OnOpenCharacterWindow, this, &MapChoosePlane::OpenCharacterWindow);
  // The settings' key-bindings row opens the bindings window over the menu.
  Events().AddEventListener(EventStringEnum::OnOpenKeyBindings, this, &MapChoosePlane::OpenKeyBindings);
  // The start-up object is looked up once. If there is none at this point, loadingOnce stays empty
  // and the steps that read its flags are skipped for this hub's whole life.
  if (LoadingOnces* once = LoadingOnces::Instance.get()) loadingOnce = eng::Ref<LoadingOnces>(once);

  using L = EventTriggerListener;
  L::OnClickAddListener(_mapBtn.get(), [this] { OnClickMapBtn(); });
  L::OnClickAddListener(_shopBtn.get(), [this] { OnClickShopBtn(); });
  L::OnClickAddListener(_rankBtn.get(), [this] { OnClickRankBtn(); });
  L::OnClickAddListener(_signBtn.get(), [this] { OnClickSignBtn(); });
  L::OnClickAddListener(_settingBtn.get(), [this] { OnClickSettingBtn(); });
  L::OnClickAddListener(_videoRewardBtn.get(), [this] { OnClickWatchVideoBtn(); });
  L::OnClickAddListener(_rateBtn.get(), [this] { OpenRatingPanel(); });
  L::OnClickAddListener(_luckDrawBtn.get(), [this] { OnClickLuckDrawBtn(); });
  L::OnClickAddListener(_skinBtn.get(), [this] { OnClickSkinBtn(); });
  L::OnClickAddListener(_selfInfoBtn.get(), [this] { OnClickSelfInfoBtn(); });
  L::OnClickAddListener(_quitGameBtn.get(), [this] { OnClickQuitGameBtn(); });
  L::OnClickAddListener(_dailyTaskBtn.get(), [this] { OnClickTaskBtn(); });
  // The counters' "+" beside the tickets asks for the lucky draw. The counters
  // sit on windows that hide the hub, so this listens for the hub's whole life.
  Events().AddEventListener(EventStringEnum::OnOpenLuckDraw, this, &MapChoosePlane::OnClickLuckDrawBtn);
  _listeningLuckDraw = true;
}

// The name and portrait are read again on each enable because OnSelfInfoChanged is not heard while
// the hub is disabled, so a change made in another window would otherwise not show.
void MapChoosePlane::OnEnable() {
  InitSelfInfo();
  CheckTiShiPoint();
  RegisterEvent();
  // Back from a window: the soldier in the street shows what was chosen there.
  if (world())
    if (CharacterMenu* soldier = world()->FindObjectOfType<CharacterMenu>()) soldier->Refresh();
}

void MapChoosePlane::OnDisable() { UnRegisterEvent(); }

void MapChoosePlane::OnDestroy() {
  // The flag is set at the end of Awake, so the lucky draw listener is removed only if it was
  // added, and only once.
  if (_listeningLuckDraw)
    Events().RemoveEventListener(EventStringEnum::OnOpenLuckDraw, this, &MapChoosePlane::OnClickLuckDrawBtn);
  _listeningLuckDraw = false;
  Events().RemoveEventListener(EventStringEnum::OnOpenCharacterWindow, this, &MapChoosePlane::OpenCharacterWindow);
  Events().RemoveEventListener(EventStringEnum::OnOpenKeyBindings, this, &MapChoosePlane::OpenKeyBindings);
  if (Instance == this) Instance = nullptr;
}

void MapChoosePlane::RegisterEvent() {
  // The flag keeps calls paired: a second RegisterEvent without an UnRegisterEvent between them
  // adds no second listener, which would run InitSelfInfo twice per change.
  if (_listening) return;
  Events().AddEventListener(EventStringEnum::OnSelfInfoChanged, this, &MapChoosePlane::InitSelfInfo);
  _listening = true;
}

void MapChoosePlane::UnRegisterEvent() {
  if (!_listening) return;
  Events().RemoveEventListener(EventStringEnum::OnSelfInfoChanged, this, &MapChoosePlane::InitSelfInfo);
  _listening = false;
}

// ShowAutoPlane only schedules its work, so the other steps have finished before AutoPlane opens
// any window.
void MapChoosePlane::Start() {
  SignIn();
  DailyGrenadeTopUp();
  PlayMusic();
  ShowFirstPlayHint();
  ShowAutoPlane();
}

// The back press acts as the settings button, except while the loading window is current or there
// is no window controller.
void MapChoosePlane::Update() {
  if (!eng::MenuFocus::BackPressed()) return;
  UIMainController* mc = UIMainController::instance;
  if (!mc || mc->GetCurrentUIType() == UIType::Loading) return;
  OnClickSettingBtn();
}

// ---- start ------------------------------------------------------------------------

void MapChoosePlane::SignIn() {
  LoadingOnces* once = loadingOnce.get();
  if (!once || once->alreadyCalledAuthenticate) return;
  // The games service, when the run has one.
  IGamesServiceView* games = IGamesServiceView::Of(world());
  // These exits leave alreadyCalledAuthenticate unset, so a later menu start tries again. Once
  // SignInAndLoad has been called, the flag blocks further attempts, whatever the outcome of the
  // call.
  if (!games || games->Authenticated() || !games->IsPlayGamesSupported()) return;
  games->SignInAndLoad(true);
  once->alreadyCalledAuthenticate = true;
  once->isShowAppOpenAd = false;
}

// Raises the stock to 2 only when it is 0 or 1 and no top-up was stored for today. The day is
// stored only when grenades are given: a player who starts with 3 gets nothing, but can still be
// topped up later that day after dropping to 1.
void MapChoosePlane::DailyGrenadeTopUp() {
  const int today = DateTime::Now().DayOfYear();
  ArchiveData& archive = ArchiveData::GetInstance();
  if (today == eng::Prefs::GetInt(kGrenadeDayKey, 0) || archive.GetGrenadeNum() > 1) return;
  // Lives until the function returns, so both the grenade count and the day are written while the
  // transaction is open.
  ArchiveData::Transaction topUp;
  archive.SetGrenadeNum(2);
  eng::Prefs::SetInt(kGrenadeDayKey, today);
}

void MapChoosePlane::PlayMusic() {
  if (AudioManager::instance) AudioManager::instance->PlayBackGroundMusic(MusicType::Music_MainInterface, true);
}

void MapChoosePlane::ShowFirstPlayHint() {
  SetShown(turtoiFirstPlayObj, ArchiveData::GetInstance().GetFirstPlayGame() == 0);
}

void MapChoosePlane::ShowAutoPlane() {
  DelayTimeCallback(kAutoPlaneDelay, [this] { AutoPlane(); });
}

// The callback is moved into the routine, so the caller's function object may be gone before the
// wait ends.
void MapChoosePlane::DelayTimeCallback(float time, std::function<void()> callBack) {
  StartRoutine(DelayTimeCoroutine(time, std::move(callBack)), "DelayTimeCallback");
}

// The conditions are independent, not alternatives: several can hold in one start, and each then
// pushes its window after the earlier ones.
void MapChoosePlane::AutoPlane() {
  ArchiveData& archive = ArchiveData::GetInstance();
  LoadingOnces* once = loadingOnce.get();
  // Only a missing key opens the daily rewards here. A stored "false" lights the hint dot in
  // ShowSignInDot but opens nothing.
  if (!eng::Prefs::HasKey(kDay1BonusKey)) OnClickSignBtn();
  if (once && once->isFirstAppShowHighRecommented) once->isFirstAppShowHighRecommented = false;
  if (once && once->isToNextLevel) {
    // Cleared before the window opens, so the request from "next level" is served once and not
    // again at the next menu start.
    once->isToNextLevel = false;
    ShowMapChoosePlane();
  }
  // After a settlement, the lucky draw is offered while no ticket spin is on record and the weapon
  // at index 3 is not owned. That entry exists only in a list of at least four, hence the size
  // check before it is read.
  if (once && once->isShowAdsFromSettlement && archive.GetHasTicketsSpin() == 0) {
    WeaponManager* wm = WeaponManager::Instance;
    if (wm && wm->weapons.size() > 3 && !wm->weapons[3].owned) OnClickLuckDrawBtn();
  }
  if (archive.GetPlayerTickets() > 0 && archive.GetFirstTimeTicketsSpin() == 0) {
    // Recorded before the window opens, so having tickets triggers this opening a single time,
    // whether or not the player spins.
    archive.SetFirstTimeTicketsSpin();
    OnClickLuckDrawBtn();
  }
  // Needs at least 10000 coins, since 9999 fails the test. Nothing is recorded here, so the shop
  // opens again at later menu starts for as long as all three conditions hold.
  if (GameConst::GetInstance().currentNormalMapLevel == 2 && archive.GetPlayerMoney() > 9999 &&
      archive.GetFirstUpdateWeapon() == 0)
    OnClickShopBtn();
  // Has to run before isShowAdsFromSettlement is cleared below, because ShowProp returns at once
  // when that flag is false.
  ShowProp();
  if (once && once->isShowAdsFromSettlement) {
    // Cleared even when there is no ads object, so one settlement leads to at most one
    // interstitial request.
    once->isShowAdsFromSettlement = false;
    if (GoogleMobileAdsDemoScript* ads = GoogleMobileAdsDemoScript::Instance.get()) ads->ShowInterstitialAd();
    if (once->isFirstAppShowHighRecommented) once->isFirstAppShowHighRecommented = false;
  }
}

void MapChoosePlane::ShowProp() {
  LoadingOnces* once = loadingOnce.get();
  // Only a start that follows a settlement with an odd alreadyPlayTimes counts: 1, 3 and 5 go on,
  // 2 and 4 return without moving the slot.
  if (!once || !once->isShowAdsFromSettlement || once->alreadyPlayTimes % 2 == 0) return;
  // A reference into the start-up object, so the rotation's position is kept there and does not
  // restart with each new hub.
  int& slot = once->propTimesCount;
  // Each pass moves the counter on by one, so this ends within seven passes
  // even from a damaged value.
  while (slot <= kLastSlot) {
    // Starting at 0 with a video loaded, the loop reaches slot 4, opens the offer and leaves 5.
    // The next qualifying start passes 5 and 6 without an offer and goes back to 0. With no video
    // loaded, slot 4 is passed like the others.
    if (slot == kOfferSlot) {
      GoogleMobileAdsDemoScript* ads = GoogleMobileAdsDemoScript::Instance.get();
      if (ads && ads->IsRewardLoaded()) {
        ShowFreeRewardPlane();
        ++slot;
        return;
      }
    }
    ++slot;
  }
  slot = 0;
}

// ---- self info and hint dots ------------------------------------------------------

void MapChoosePlane::InitSelfInfo() {
  ArchiveData& archive = ArchiveData::GetInstance();
  if (_selfNameTxt) _selfNameTxt->text = archive.GetSelfName();
  // The name is already set by now, so a scene without a portrait image still shows it.
  if (!_selfHeadImg) return;
  eng::ResourcePath head = ResourceManager::GetInstance()->GetHeadSprite(archive.GetSelfHeadSpriteIndex());
  // Without the picture the scene's own placeholder portrait stays.
  if (!head.found()) return;
  _selfHeadImg->sprite = eng::Sprite::FromSvg(head.file, kHeadSpritePixels, kHeadSpritePixels);
  // Replaces any tint the placeholder had, which would otherwise colour the player's portrait too.
  _selfHeadImg->color = eng::Color::White();
}

bool MapChoosePlane::ShowSignInDot() {
  return !eng::Prefs::HasKey(kDay1BonusKey) || eng::Prefs::GetString(kDay1BonusKey) == "false";
}

bool MapChoosePlane::ShowLuckDrawDot() {
  // The lucky draw keeps the full date of its free spin beside the day of the
  // month; with it, the 15th of the next month is a new day too.
  const DateTime now = DateTime::Now();
  // The full date decides whenever it is stored; the day of the month in the archive is only the
  // fallback for saves without that key.
  if (eng::Prefs::HasKey(kFreeLuckDrawDateKey))
    return eng::Prefs::GetString(kFreeLuckDrawDateKey) != now.ToString().substr(0, 10);
  return ArchiveData::GetInstance().GetLastFreeLuckDrawDay() != now.day;
}

// One weapon that can be upgraded now is enough: owned, at most 3 stars, shopType at most 1 and a
// cost the player can pay. Having exactly the cost counts, so 500 coins light the dot for an
// upgrade of 500.
bool MapChoosePlane::ShowWeaponUpdateDot() {
  WeaponManager* wm = WeaponManager::Instance;
  if (!wm) return false;
  const int money = ArchiveData::GetInstance().GetPlayerMoney();
  for (const WeaponItem& w : wm->weapons)
    if (w.owned && w.stars <= 3 && w.shopType <= 1 && money >= w.RealUpdateCost()) return true;
  return false;
}

void MapChoosePlane::SetShown(const eng::Ref<eng::GameObject>& dot, bool shown) {
  if (dot) dot->SetActive(shown);
}

// The dots are worked out at the moment of the call and do not follow later changes by themselves;
// OnEnable calls this, so they catch up when the hub returns.
void MapChoosePlane::CheckTiShiPoint() {
  SetShown(_tiShiSignIn, ShowSignInDot());
  SetShown(_tiShiRoTate, ShowLuckDrawDot());
  SetShown(_tiShiWeaponUpdate, ShowWeaponUpdateDot());
  SetShown(_tiShiTask, QueryTaskHighLight(world()));
}

// ---- buttons ------------------------------------------------------------------------

bool MapChoosePlane::HasWindowManager() const { return UIMainController::instance != nullptr; }

// The one place where most handlers check for the window controller; without it the request is
// dropped, not queued.
void MapChoosePlane::Push(UIType type) {
  if (UIMainController* mc = UIMainController::instance) mc->Push(type);
}

void MapChoosePlane::OnClickMapBtn() { ShowMapChoosePlane(); }
void MapChoosePlane::ShowMapChoosePlane() { Push(UIType::MapChoosePlane); }
void MapChoosePlane::OnClickShopBtn() { Push(UIType::ShopPlane); }
void MapChoosePlane::OnClickSignBtn() { Push(UIType::SignPlane); }
void MapChoosePlane::OnClickSettingBtn() {
  // Until the settings window exists, the desktop's settings are the key bindings.
  Push(UIWindowManager::GetInstance()->CanCreate(UIType::Setting) ? UIType::Setting : UIType::KeyBindingsPlane);
}
void MapChoosePlane::OnClickLuckDrawBtn() { Push(UIType::LuckDrawPlane); }
void MapChoosePlane::OnClickSkinBtn() { Push(UIType::CharacterPlane); }

// The window is pushed first, and the character is selected only if a CharacterPlane instance is
// there afterwards; otherwise the window request stands alone.
void MapChoosePlane::OpenCharacterWindow(int characterId) {
  Push(UIType::CharacterPlane);
  if (CharacterPlane::Instance) CharacterPlane::Instance->SetCurrentItem(characterId);
}
void MapChoosePlane::OpenKeyBindings() { Push(UIType::KeyBindingsPlane); }
void MapChoosePlane::OnClickQuitGameBtn() { Push(UIType::GameQuitPlane); }
void MapChoosePlane::OnClickTaskBtn() { Push(UIType::DailyTaskPlane); }

void MapChoosePlane::OnClickRankBtn() {
  UIMainController* mc = UIMainController::instance;
  if (!mc) return;
  // The leaderboard opens on its headshot board by itself.
  mc->Push(UIType::LeaderBoard);
}

void MapChoosePlane::OnClickSelfInfoBtn() {
  UIMainController* mc = UIMainController::instance;
  if (!mc) return;
  // The profile refreshes itself when it opens.
  mc->Push(UIType::SelfProfile);
}

void MapChoosePlane::OpenRatingPanel() {
  // The rating prompt does not go through Push, so it needs its own check to stay idle without a
  // window manager, like the other handlers.
  if (!HasWindowManager()) return;
  if (AudioManager::instance) AudioManager::instance->PlayEffect(SoundType::Sound_Button);
  RatingPrompt::Get().ShowRateUs(true);
}

void MapChoosePlane::ShowFreeRewardPlane() {
  if (UIMainController* mc = UIMainController::instance) mc->HttpPush(UIType::FreeRewardPlane);
}

void MapChoosePlane::OnClickWatchVideoBtn() {
  if (!HasWindowManager()) return;
  GoogleMobileAdsDemoScript* ads = GoogleMobileAdsDemoScript::Instance.get();
  if (!ads || !ads->IsRewardLoaded()) {
    LoadingOnces* once = LoadingOnces::Instance.get();
    // Without the start-up object there is no chosen language to read, so the tip is in English.
    ShowTips(NoFillTip(once ? once->currentGameLanguage : GameLanguage::English));
    return;
  }
  // The reward does not need the hub: a video watched to its end pays even
  // when the menu has gone meanwhile.
  ads->ShowRewardAd([](bool completed) { OnWatchVideoFinished(completed); });
}

// The coins are paid before any window is touched, so the reward does not depend on the notice
// being shown. It is static and uses no hub members, which lets the ad's callback outlive the hub.
int MapChoosePlane::OnWatchVideoFinished(bool completed) {
  if (!completed) return 0;
  const int n = eng::Random::Range(1000, GameConfig::watchVideoRewardNum);
  // UseMoney takes an amount to spend, so a negative one pays: for n = 1500, UseMoney(-1500) adds
  // 1500 coins.
  ArchiveData::GetInstance().UseMoney(-n);
  if (UIMainController* mc = UIMainController::instance) {
    mc->HttpPush(UIType::RecieveRewardPlane);
    if (ReceiveRewardPlane::Instance)
      ReceiveRewardPlane::Instance->ShowRecievedPlane(SignInGiftType::Coin, n, "", "", nullptr);
  }
  return n;
}

// Languages without a case of their own get the English text, so a new GameLanguage value still
// yields a tip.
std::string MapChoosePlane::NoFillTip(GameLanguage language) {
  switch (language) {
    case GameLanguage::ChineseSimplified: return "广告无填充";
    case GameLanguage::ChineseTraditional: return "廣告無填充";
    case GameLanguage::Japanese: return "広告なし";
    case GameLanguage::Portuguese: return "Anúncios sem preenchimento";
    default: return "Ads No Fill";
  }
}

void MapChoosePlane::ShowTips(const std::string& str) { GameUtility::CreateDoMoveTips(str, kTipSeconds); }

void MapChoosePlane::Reflect(eng::ComponentRegistry& r) {
  // Keep these names in step with RegisterHubComponents, which registers the same type.
  auto hub = r.Register<MapChoosePlane>("MapChoosePlane");
  RegisterWindowFields(hub)
      .Field("_mapBtn", &MapChoosePlane::_mapBtn)
      .Field("_shopBtn", &MapChoosePlane::_shopBtn)
      .Field("_rankBtn", &MapChoosePlane::_rankBtn)
      .Field("_settingBtn", &MapChoosePlane::_settingBtn)
      .Field("_videoRewardBtn", &MapChoosePlane::_videoRewardBtn)
      .Field("_rateBtn", &MapChoosePlane::_rateBtn)
      .Field("_signBtn", &MapChoosePlane::_signBtn)
      .Field("_luckDrawBtn", &MapChoosePlane::_luckDrawBtn)
      .Field("_skinBtn", &MapChoosePlane::_skinBtn)
      .Field("_dailyTaskBtn", &MapChoosePlane::_dailyTaskBtn)
      .Field("_selfInfoBtn", &MapChoosePlane::_selfInfoBtn)
      .Field("_quitGameBtn", &MapChoosePlane::_quitGameBtn)
      .Field("_selfHeadImg", &MapChoosePlane::_selfHeadImg)
      .Field("_selfNameTxt", &MapChoosePlane::_selfNameTxt)
      .Field("_tiShiWeaponUpdate", &MapChoosePlane::_tiShiWeaponUpdate)
      .Field("_tiShiSignIn", &MapChoosePlane::_tiShiSignIn)
      .Field("_tiShiRoTate", &MapChoosePlane::_tiShiRoTate)
      .Field("_tiShiTask", &MapChoosePlane::_tiShiTask)
      .Field("turtoiFirstPlayObj", &MapChoosePlane::turtoiFirstPlayObj);
}

}  // namespace outbreak
