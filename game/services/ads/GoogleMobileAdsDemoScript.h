#pragma once
// The game's only contact with the advertising service. It gathers consent,
// initialises the service, keeps one rewarded video loaded and shows it on
// request; every "watch a video for a reward" offer goes through it.
//
// Loading: after a failed load the next attempt comes 2 seconds later from
// the fallback unit, every later one 30 seconds after the previous failure;
// the first success goes back to the primary unit. Waits run in game time.
//
// ShowRewardAd(CallBack): CallBack(true) once the reward is earned,
// CallBack(false) at once when no video is ready. No call at all before the
// service is initialised, when the player closes the video early, or when
// the service fails to put it on screen (a new video is on its way then).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/fps/player/PlayerServices.h"
#include "game/services/ads/AdNetwork.h"
#include "game/core/TaskTypes.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class GoogleMobileAdsDemoScript : public eng::Component, public IRewardedVideo {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  // The most recently created one; empty once it is gone.
  static eng::Ref<GoogleMobileAdsDemoScript> Instance;
  // Sent with the request configuration: the service's emulator keyword and our test device.
  static std::vector<std::string> TestDeviceIds;
  static constexpr const char* kEmulatorDeviceId = "EMULATOR";

  // Rewarded-video units (settings).
  std::string adUnitRewardId_High = "outbreak-rewarded-high";
  std::string adUnitRewardId_Low = "outbreak-rewarded-low";
  // The unit of the next load; the primary one at start.
  std::string adUnitRewardId;

  // The service to talk to, set before the first frame of this component.
  // Without one, Start makes a LocalAdNetwork from the environment.
  void SetAdNetwork(std::shared_ptr<IAdNetwork> network);
  IAdNetwork* adNetwork() const { return _network.get(); }

  bool IsInitialized() const { return _isInitialized; }
  bool IsRewardLoaded() override;
  void ShowRewardAd(std::function<void(bool)> CallBack) override;
  void LoadRewardAd();
  // Other parts call these; this game shows no banners or interstitials.
  void ShowBannerAd() {}
  void HideBannerAd() {}
  void ShowInterstitialAd() {}

  // Read-outs of the loading state.
  bool isRewardedLoaded() const { return _isRewardedLoaded; }
  bool isInLoadingReward() const { return _isInLoadingReward; }
  bool canOpenRewardedTwice() const { return _canOpenrewardedTwice; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void InitializeGoogleMobileAds();
  void OnRewardedLoaded(std::shared_ptr<IRewardedAd> ad, std::optional<AdError> error);
  void RegisterEventHandlers(const std::shared_ptr<IRewardedAd>& ad);
  // Loads again after `seconds` of game time; only one reload waits at a time.
  void ScheduleLoad(eng::RoutineHandle& slot, float seconds);
  eng::Routine DelayLoad(float seconds);

  std::shared_ptr<IAdNetwork> _network;
  IAdConsent* _consentController = nullptr;
  bool _isInitialized = false;
  bool _isInitializing = false;
  std::shared_ptr<IRewardedAd> _rewardedAd;
  bool _isRewardedLoaded = false;
  bool _isInLoadingReward = false;
  bool _canOpenrewardedTwice = true;
  eng::RoutineHandle delayRequestrewardedCoroutine;
  eng::RoutineHandle delayRequestrewardedMoreCoroutine;
};

}  // namespace outbreak
