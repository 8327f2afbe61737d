/*
 * Drives a rewarded video through its whole cycle: consent, service start, load, show, reload.
 * Start asks for consent, InitializeGoogleMobileAds runs once that allows ads, and its completion
 * makes the first LoadRewardAd call. Load results arrive in OnRewardedLoaded, which either keeps
 * the video or schedules a retry; closing or failing to show also schedules a load. The boolean
 * flags guard each stage against running twice, and callbacks handed to the network hold an
 * eng::Ref, so an answer that comes after the component is gone does nothing to it.
 */
#include "game/services/ads/GoogleMobileAdsDemoScript.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/services/ads/LocalAdNetwork.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

eng::Ref<GoogleMobileAdsDemoScript> GoogleMobileAdsDemoScript::Instance;
std::vector<std::string> GoogleMobileAdsDemoScript::TestDeviceIds = {kEmulatorDeviceId, "outbreak-test-device"};

void GoogleMobileAdsDemoScript::SetAdNetwork(std::shared_ptr<IAdNetwork> network) {
  // The first network stays for good, because _consentController points into it once Start has
  // run.
  if (_network) {
    eng::Log::Warning("GoogleMobileAdsDemoScript: the ad network is already in use; the new one is ignored");
    return;
  }
  _network = std::move(network);
}

void GoogleMobileAdsDemoScript::Awake() {
  // The latest component to wake takes over both Instance and the rewarded-video service;
  // OnDestroy gives each up only if it still belongs to this one.
  Instance = eng::Ref<GoogleMobileAdsDemoScript>(this);
  // The player's revival offer and every other video offer ask through this.
  SetRewardedVideo(this);
}

void GoogleMobileAdsDemoScript::Start() {
  // A unit already set before Start is kept for the first load; only an empty one falls back to
  // the high unit.
  if (adUnitRewardId.empty()) adUnitRewardId = adUnitRewardId_High;
  if (!_network) _network = std::make_shared<LocalAdNetwork>();
  // A borrowed pointer owned by the network, so it is valid only while _network is held; OnDestroy
  // clears it.
  _consentController = &_network->Consent();

  AdRequestConfiguration configuration;
  configuration.pauseAppWhileAdShown = true;
  configuration.eventsOnMainThread = true;
  configuration.testDeviceIds = TestDeviceIds;
  _network->Configure(configuration);

  // Consent from an earlier run lets the service start before the form is back.
  if (_consentController->CanRequestAds()) InitializeGoogleMobileAds();

  eng::Ref<GoogleMobileAdsDemoScript> self(this);
  _consentController->GatherConsent([self](const std::string& error) {
    GoogleMobileAdsDemoScript* me = self.get();
    if (!me || !me->_consentController) return;
    if (!error.empty())
      eng::Log::Warning("Failed to gather consent with error: " + error);
    else
      eng::Log::Info("Consent state: " + me->_consentController->ConsentState());
    // Checked after an error too, since consent known from before may still permit ads. If the
    // service was already started above, the call returns at once.
    if (me->_consentController->CanRequestAds()) me->InitializeGoogleMobileAds();
  });
}

void GoogleMobileAdsDemoScript::InitializeGoogleMobileAds() {
  // The stored consent and the fresh answer may both ask; one start is enough.
  if (_isInitialized || _isInitializing || !_network) return;
  // Set before the request and cleared only on completion, so a second consent answer in between
  // can't start the service again.
  _isInitializing = true;
  // Partners hear what the user actually agreed to.
  const bool personal = _consentController && _consentController->HasPersonalConsent();
  // The partner flags go out before Initialize, so that adapters start with the user's choice
  // already known.
  _network->SetMediationConsent("gdpr.consent", personal);
  _network->SetMediationConsent("privacy.consent", personal);
  eng::Ref<GoogleMobileAdsDemoScript> self(this);
  _network->Initialize([self](const std::vector<AdapterStatus>& adapters) {
    GoogleMobileAdsDemoScript* me = self.get();
    if (!me || me->_isInitialized) return;
    for (const AdapterStatus& a : adapters)
      eng::Log::Info("Adapter: " + a.name + (a.ready ? " is initialized." : " not ready."));
    me->_isInitializing = false;
    me->_isInitialized = true;
    me->LoadRewardAd();
  });
}

void GoogleMobileAdsDemoScript::LoadRewardAd() {
  // Until initialization completes this does nothing and schedules nothing; the completion
  // callback makes the first call itself.
  if (!_isInitialized || _isInLoadingReward || !_network) return;
  if (!_network->HasNetworkConnection()) {
    // Nothing else would ask again, so look once more after the long wait.
    eng::Log::Info("No network connection; the rewarded ad is not requested.");
    ScheduleLoad(delayRequestrewardedMoreCoroutine, 30.f);
    return;
  }
  _isInLoadingReward = true;
  // The old video is released before the new one is requested, so from here until the answer there
  // is nothing to show.
  if (_rewardedAd) {
    _rewardedAd->Destroy();
    _rewardedAd.reset();
  }
  _isRewardedLoaded = false;
  const std::string unit = adUnitRewardId;
  eng::Log::Info("Loading rewarded ad. " + unit);
  eng::Ref<GoogleMobileAdsDemoScript> self(this);
  _network->LoadRewardedAd(unit, [self](std::shared_ptr<IRewardedAd> ad, std::optional<AdError> error) {
    if (GoogleMobileAdsDemoScript* me = self.get())
      me->OnRewardedLoaded(std::move(ad), std::move(error));
    else if (ad)
      ad->Destroy();
  });
}

void GoogleMobileAdsDemoScript::OnRewardedLoaded(std::shared_ptr<IRewardedAd> ad, std::optional<AdError> error) {
  // Cleared on success and failure alike; otherwise the guard in LoadRewardAd would turn every
  // later attempt away.
  _isInLoadingReward = false;
  if (error || !ad) {
    if (error)
      eng::Log::Warning("Rewarded ad failed to load an ad with error : " + error->message);
    else
      eng::Log::Warning("Rewarded ad failed to load: the service gave neither an ad nor an error.");
    if (ad) ad->Destroy();
    _isRewardedLoaded = false;
    // Example: the high unit fails, so the low unit is tried 2 s later. If that fails the flag is
    // already false, and the low unit is tried again every 30 s until a load succeeds, which
    // restores both the flag and the high unit.
    if (_canOpenrewardedTwice) {
      _canOpenrewardedTwice = false;
      adUnitRewardId = adUnitRewardId_Low;
      ScheduleLoad(delayRequestrewardedCoroutine, 2.f);
    } else {
      ScheduleLoad(delayRequestrewardedMoreCoroutine, 30.f);
    }
    return;
  }
  // Logged before the unit is switched back below, so the line names the unit that actually
  // filled.
  eng::Log::Info("Rewarded ad loaded from " + adUnitRewardId + ".");
  _rewardedAd = std::move(ad);
  _isRewardedLoaded = true;
  _canOpenrewardedTwice = true;
  adUnitRewardId = adUnitRewardId_High;
  RegisterEventHandlers(_rewardedAd);
}

void GoogleMobileAdsDemoScript::RegisterEventHandlers(const std::shared_ptr<IRewardedAd>& ad) {
  eng::Ref<GoogleMobileAdsDemoScript> self(this);
  // The handlers are stored inside the ad itself; a shared_ptr captured here would make the ad
  // keep itself alive.
  std::weak_ptr<IRewardedAd> weak = ad;
  // Events of a video that has since been replaced change nothing.
  auto current = [self, weak]() -> GoogleMobileAdsDemoScript* {
    GoogleMobileAdsDemoScript* me = self.get();
    auto a = weak.lock();
    return me && a && me->_rewardedAd == a ? me : nullptr;
  };
  ad->OnAdFullScreenContentClosed = [current] {
    GoogleMobileAdsDemoScript* me = current();
    if (!me) return;
    eng::Log::Info("Rewarded ad full screen content closed.");
    // The finished video stays in _rewardedAd until LoadRewardAd destroys it, so only the flag
    // says that it is used up.
    me->_isRewardedLoaded = false;
    me->ScheduleLoad(me->delayRequestrewardedCoroutine, 1.f);
  };
  ad->OnAdFullScreenContentFailed = [current](const AdError& error) {
    GoogleMobileAdsDemoScript* me = current();
    if (!me) return;
    eng::Log::Warning("Rewarded ad failed to open full screen content with error : " + error.message);
    me->_isRewardedLoaded = false;
    me->ScheduleLoad(me->delayRequestrewardedCoroutine, 2.f);
  };
}

// Not a pure query: when a loaded video has become unshowable it also starts a new load, which
// destroys the old one.
bool GoogleMobileAdsDemoScript::IsRewardLoaded() {
  if (!_isInitialized || !_isRewardedLoaded || !_rewardedAd) return false;
  if (_rewardedAd->CanShowAd()) return true;
  // Loaded but the service won't show it any more (it expired): nothing else
  // would replace it, so fetch a fresh one.
  eng::Log::Info("Rewarded ad can no longer be shown; loading a new one.");
  _isRewardedLoaded = false;
  LoadRewardAd();
  return false;
}

void GoogleMobileAdsDemoScript::ShowRewardAd(std::function<void(bool)> CallBack) {
  if (!_isInitialized) {
    eng::Log::Warning("Rewarded ad asked for before the advertising service is initialized.");
    // CallBack is dropped here without being called, unlike the not-ready case at the end, which
    // reports false.
    return;
  }
  if (IsRewardLoaded()) {
    eng::Log::Info("Showing rewarded ad.");
    // Marked shown first: a second press finds nothing to show.
    _isRewardedLoaded = false;
    // Shared rather than captured by value, so that copies of the reward callback see the same
    // flag and can't pay twice.
    auto paid = std::make_shared<bool>(false);
    // A local owner keeps the video alive through Show even if _rewardedAd is reset meanwhile.
    std::shared_ptr<IRewardedAd> ad = _rewardedAd;
    ad->Show([CallBack = std::move(CallBack), paid](const AdReward& reward) {
      if (*paid) return;  // one reward per video, whatever the service reports
      *paid = true;
      // The watch is counted before the caller's callback runs, and also when there is no
      // callback.
      Events().TriggerEvent(EventStringEnum::OnTaskCount, kTaskRewardWatchCount, 1);
      eng::Log::Info(eng::Format("Rewarded ad granted a reward: {0} {1}", reward.Amount, reward.Type));
      if (CallBack) CallBack(true);
    });
    return;
  }
  eng::Log::Info("Rewarded ad is not ready yet.");
  if (CallBack) CallBack(false);
}

void GoogleMobileAdsDemoScript::ScheduleLoad(eng::RoutineHandle& slot, float seconds) {
  // Both waits are stopped whichever slot is being filled, so a new 2 s retry replaces a waiting
  // 30 s one instead of adding a second load.
  StopRoutine(delayRequestrewardedCoroutine);
  StopRoutine(delayRequestrewardedMoreCoroutine);
  delayRequestrewardedCoroutine = {};
  delayRequestrewardedMoreCoroutine = {};
  slot = StartRoutine(DelayLoad(seconds));
}

eng::Routine GoogleMobileAdsDemoScript::DelayLoad(float seconds) {
  co_await eng::Wait(seconds);
  // Only one reload ever waits, and it is this one.
  delayRequestrewardedCoroutine = {};
  delayRequestrewardedMoreCoroutine = {};
  // The handles must be empty by now: offline, LoadRewardAd calls ScheduleLoad, which would
  // otherwise stop the very routine that is running.
  LoadRewardAd();
}

void GoogleMobileAdsDemoScript::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
  // Another component may have registered itself since, and its registration must survive this
  // one's end.
  if (&RewardedVideo() == static_cast<IRewardedVideo*>(this)) SetRewardedVideo(nullptr);
  if (_rewardedAd) {
    _rewardedAd->Destroy();
    _rewardedAd.reset();
  }
  // Cleared before the network is released, because the consent object belongs to it; the consent
  // callback tests this pointer too.
  _consentController = nullptr;
  _network.reset();
}

void GoogleMobileAdsDemoScript::Reflect(eng::ComponentRegistry& r) {
  r.Register<GoogleMobileAdsDemoScript>("GoogleMobileAdsDemoScript")
      .Field("adUnitRewardId_High", &GoogleMobileAdsDemoScript::adUnitRewardId_High)
      .Field("adUnitRewardId_Low", &GoogleMobileAdsDemoScript::adUnitRewardId_Low);
}

}  // namespace outbreak
