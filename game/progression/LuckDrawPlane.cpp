/*
 * Runs the lucky-draw window around its wheel: the daily limits, the sounds, the payment of prizes
 * and the lock that keeps the window open meanwhile. A finished slot calls RecieveDayReward, which
 * books the prize in one transaction and pushes the reward notice. The notice's shown event
 * releases the lock through OnRewardShown, and its closing callback reaches OnRewardClosed, which
 * sets the wheel idle again. Each path that shows no notice must do both steps itself, or the
 * window would stay locked.
 */
#include "game/progression/LuckDrawPlane.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Selectable.h"
#include "game/core/AudioManager.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/core/GameUtility.h"
#include "game/data/ArchiveData.h"
#include "game/core/DateTime.h"
#include "game/data/GamePlayData.h"
#include "game/data/WeaponManager.h"
#include "game/progression/LuckDraw.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/UIMainController.h"
#include "game/ui/notices/ReceiveRewardPlane.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/ui/UiFramework.h"
#include "engine/audio/AudioLibrary.h"

namespace outbreak {

namespace {

// Keeps the first ten characters, the date without the time, so two moments of one day compare
// equal.
std::string DateOf(const DateTime& t) { return t.ToString().substr(0, 10); }

// Whether the day recorded under the date key (or, in a save from before the
// full dates, the day of the month under the old key) is today.
bool RecordedToday(const char* dateKey, int dayOfMonth) {
  const DateTime now = DateTime::Now();
  // The full date decides whenever its key exists, so a spin on the 14th of last month does not
  // count for the 14th of this one.
  if (eng::Prefs::HasKey(dateKey)) return eng::Prefs::GetString(dateKey) == DateOf(now);
  return dayOfMonth == now.day;
}

}  // namespace

LuckDrawPlane* LuckDrawPlane::instance = nullptr;

bool LuckDrawPlane::IsCanFreeLuckDrawToday() {
  return !RecordedToday(kFreeDateKey, ArchiveData::GetInstance().GetLastFreeLuckDrawDay());
}

bool LuckDrawPlane::isHaveTickets() { return ArchiveData::GetInstance().GetPlayerTickets() > 0; }

// Despite its form this query writes: the first call on a new day refills the count and stamps the
// day. One spin left over from yesterday becomes three, not four. It does not use up a spin.
bool LuckDrawPlane::IsCanWatchMovieToday() {
  ArchiveData& archive = ArchiveData::GetInstance();
  if (RecordedToday(kVideoDateKey, archive.GetLastWatchMovieLuckDrawDay())) return archive.GetLastWatchMovieTimes() > 0;
  const DateTime now = DateTime::Now();
  archive.SetLastWatchMovieTimes(LuckDraw::kVideoSpinsPerDay);
  archive.SetLastWatchMovieDrawDay(now.day);
  eng::Prefs::SetString(kVideoDateKey, DateOf(now));
  return true;
}

void LuckDrawPlane::SetFreeLuckDrawDay() {
  ArchiveData& archive = ArchiveData::GetInstance();
  // The day numbers, dates and countdown time are written under one transaction, so they belong to
  // a single change.
  ArchiveData::Transaction record;
  const DateTime now = DateTime::Now();
  // A new day gives the three video spins back, whichever spin comes first.
  if (!RecordedToday(kVideoDateKey, archive.GetLastWatchMovieLuckDrawDay()))
    archive.SetLastWatchMovieTimes(LuckDraw::kVideoSpinsPerDay);
  // The video day may be stamped only after the check above; stamped earlier, it would already
  // read as today and the spins would not be refilled.
  archive.SetLastFreeLuckDrawDay(now.day);
  archive.SetLastWatchMovieDrawDay(now.day);
  eng::Prefs::SetString(kFreeDateKey, DateOf(now));
  eng::Prefs::SetString(kVideoDateKey, DateOf(now));
  // Counted from the moment of the spin, not from midnight: a free spin at 18:00 points to 18:00
  // the next day.
  StoreDateTime(kWatchMovieDayTimeKey, now.AddDays(1));
}

long long LuckDrawPlane::SecondsUntilVideoSpins() {
  std::optional<DateTime> at = LoadDateTime(kWatchMovieDayTimeKey);
  if (!at) return 0;
  const long long left = at->SecondsSince1970() - DateTime::Now().SecondsSince1970();
  // A moment already past gives 0 rather than a negative number, so a countdown can take the
  // result as it is.
  return left > 0 ? left : 0;
}

LuckDrawPlane::~LuckDrawPlane() {
  // Cleared only while it still points here: if another window's Awake has taken over the static,
  // the end of this one must not blank it.
  if (instance == this) instance = nullptr;
}

void LuckDrawPlane::Awake() {
  UIBaseWindow::Awake();
  // Slots reach the window through this static for the win sound and the payment, so it has to be
  // set before a result can blink.
  instance = this;
  if (!_currentLuckDraw) _currentLuckDraw = GameUtility::FindDeepChild<LuckDraw>(transform(), "CommonLuckDraw");
  if (!_closeBtn) _closeBtn = GameUtility::FindDeepChild<eng::Button>(transform(), "Button_Close");
  if (!_luckDrawAudioSources) _luckDrawAudioSources = gameObject()->GetComponent<eng::AudioSource>();
  if (LuckDraw* wheel = _currentLuckDraw.get())
    wheel->SetPlane(this);
  else
    eng::Log::Error("LuckDrawPlane: no wheel \"CommonLuckDraw\" in the window");
  EventTriggerListener::OnClickAddListener(_closeBtn.get(), [this] { OnClickCloseBtn(); });
}

void LuckDrawPlane::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void LuckDrawPlane::OnEnable() {
  // The flag pairs one registration with one removal, so a repeated enable does not make
  // OnRewardShown run twice per event.
  if (_listening) return;
  Events().AddEventListener(EventStringEnum::OnLuckDrawRewardShown, this, &LuckDrawPlane::OnRewardShown);
  _listening = true;
}

void LuckDrawPlane::OnDisable() {
  if (!_listening) return;
  Events().RemoveEventListener(EventStringEnum::OnLuckDrawRewardShown, this, &LuckDrawPlane::OnRewardShown);
  _listening = false;
}

void LuckDrawPlane::OnWindowEnable() {
  UIBaseWindow::OnWindowEnable();
  if (LuckDraw* wheel = _currentLuckDraw.get()) {
    wheel->gameObject()->SetActive(true);
    // A spin still under way is left alone; EnterIdle would drop it to the slow walk before it
    // reached its slot.
    if (!wheel->spinning()) wheel->EnterIdle();
    wheel->UpdateFreeLuckDrawBtnState();
  }
}

void LuckDrawPlane::OnRewardShown() { _isCanChangeOrClosedLuckDrawPlane = true; }

// Runs when the notice closes, or directly when no notice could be shown. It does not release the
// lock; callers without a notice set the flag first.
void LuckDrawPlane::OnRewardClosed() {
  if (LuckDraw* wheel = _currentLuckDraw.get()) {
    wheel->EnterIdle();
    wheel->UpdateFreeLuckDrawBtnState();
  }
  if (AudioManager::instance) AudioManager::instance->JustMuteGamingMusic(false);
}

void LuckDrawPlane::Play(const std::shared_ptr<eng::AudioClip>& clip) {
  eng::AudioSource* source = _luckDrawAudioSources.get();
  if (!source || !clip) return;
  // Read anew for each sound, so a changed setting applies from the next tick on. Without an
  // AudioManager the saved sound switch gives full volume or silence.
  source->volume = AudioManager::instance ? AudioManager::instance->GetSourcesVolume()
                                          : (ArchiveData::GetInstance().GetSoundIsOn() ? 1.f : 0.f);
  source->PlayOneShot(clip);
}

void LuckDrawPlane::PlayTickSound() {
  // Counts the request, even if Play then returns for lack of a source or clip.
  ++tickSounds;
  Play(_luckDrawClip);
}

void LuckDrawPlane::PlayWinSound() {
  ++winSounds;
  Play(_luckDrawSuccessClip);
}

void LuckDrawPlane::OnClickCloseBtn() {
  if (!_isCanChangeOrClosedLuckDrawPlane) return;
  UIMainController* mc = UIMainController::instance;
  // Pops only while this window is the current one, since Pop would otherwise take away another.
  // The UnKnown test keeps a window without a kind from matching an equally unknown current one.
  if (mc && mc->GetCurrentUIType() == selfUIType && selfUIType != UIType::UnKnown) mc->Pop();
}

void LuckDrawPlane::RecieveDayReward(SignInGiftType giftType, int rewardNum, bool isShowRecievePlane,
                                     const WeaponItem* weapon) {
  ArchiveData& archive = ArchiveData::GetInstance();
  SignInGiftType shown = giftType;
  int amount = rewardNum;
  std::string name, sprite;
  // From here on, shown and amount describe what is really paid, and the Gun case below can rely
  // on weapon being non-null.
  if (giftType == SignInGiftType::Gun && !weapon) {
    eng::Log::Warning("LuckDrawPlane: a gun prize without a weapon pays 30000 coins instead");
    shown = SignInGiftType::Coin;
    amount = kGunFallbackCoins;
  }
  // A prize and its save version, the weapon string and the equipped weapon land as one change.
  ArchiveData::Transaction grant;
  switch (shown) {
    case SignInGiftType::Gun: {
      // The weapon parameter is const, so the record to change is looked up again by id in the
      // live list.
      WeaponManager* wm = WeaponManager::Instance;
      WeaponItem* record = nullptr;
      if (wm)
        for (WeaponItem& w : wm->weapons)
          if (w.id == weapon->id) record = &w;
      amount = 10;
      name = weapon->displayName;
      sprite = weapon->shopGunSprite;
      // A gun already owned keeps its stars and is not saved again, but the notice still shows it.
      if (record && !record->owned) {
        record->owned = true;
        record->stars = 1;
        wm->Save2File(true);
        archive.SetFirstWeaponIndex(record->id);
        GamePlayData::AddLocalDataVersion();
      }
      break;
    }
    case SignInGiftType::Coin:
      // Has to be read before UseMoney moves the balance. With 5000 coins and a prize of 30000,
      // _oldMoney becomes 5000 and UseMoney gets -30000, a negative spend that adds.
      _oldMoney = archive.GetPlayerMoney();
      // UseMoney tells the counters, with the balance before the prize.
      archive.UseMoney(-amount);
      break;
    case SignInGiftType::MedicalBag:
      archive.SetHealthNum(archive.GetHealthNum() + amount);
      sprite = "UIInterface/HUD/PickHealth";
      GamePlayData::AddLocalDataVersion();
      break;
    case SignInGiftType::Grenade:
      archive.SetGrenadeNum(archive.GetGrenadeNum() + amount);
      sprite = "UIInterface/HUD/PickGrenade";
      GamePlayData::AddLocalDataVersion();
      break;
    default:
      // Nothing is granted, so the transaction is dropped, and the window unlocks here because no
      // notice will come to do it.
      grant.Cancel();
      eng::Log::Warning(eng::Str("LuckDrawPlane: prize kind ", static_cast<int>(giftType), " grants nothing"));
      _isCanChangeOrClosedLuckDrawPlane = true;
      OnRewardClosed();
      return;
  }
  if (!grant.Commit()) eng::Log::Error("LuckDrawPlane: the prize could not be saved");
  UIMainController* mc = UIMainController::instance;
  if (!isShowRecievePlane || !mc) {
    _isCanChangeOrClosedLuckDrawPlane = true;
    OnRewardClosed();
    return;
  }
  mc->HttpPush(UIType::RecieveRewardPlane);
  eng::Ref<LuckDrawPlane> self(this);
  // On this path the lock is left to the notice's shown event; only a missing notice is made up
  // for in the else branch.
  if (ReceiveRewardPlane* notice = ReceiveRewardPlane::Instance) {
    // The window may be gone by the time the notice closes, so the callback holds a Ref and tests
    // it instead of using a bare this.
    notice->ShowRecievedPlane(shown, amount, name, sprite, [self] {
      if (self) self->OnRewardClosed();
    });
  } else {
    _isCanChangeOrClosedLuckDrawPlane = true;
    OnRewardClosed();
  }
}

void LuckDrawPlane::Reflect(eng::ComponentRegistry& r) {
  auto plane = r.Register<LuckDrawPlane>("LuckDrawPlane");
  // Adds the fields shared by windows first. The two clips are properties rather than fields
  // because templates give a name, which has to be loaded into a clip.
  RegisterWindowFields(plane)
      .Field("_currentLuckDraw", &LuckDrawPlane::_currentLuckDraw)
      .Field("_closeBtn", &LuckDrawPlane::_closeBtn)
      .Field("_luckDrawAudioSources", &LuckDrawPlane::_luckDrawAudioSources)
      .Property<std::string>("_luckDrawClip",
                             [](LuckDrawPlane& p, std::string c) { p._luckDrawClip = eng::Audio::Load(c); })
      .Property<std::string>("_luckDrawSuccessClip",
                             [](LuckDrawPlane& p, std::string c) { p._luckDrawSuccessClip = eng::Audio::Load(c); });
}

}  // namespace outbreak
