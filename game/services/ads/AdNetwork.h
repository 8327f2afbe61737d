#pragma once
// What the game asks of an advertising service. The real mobile SDK sits
// behind these interfaces; LocalAdNetwork is the stand-in that runs on this
// machine without any network. Every completion and event is delivered on
// the main thread, from a frame of the running world, never from inside the
// call that asked for it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace outbreak {

struct AdError {
  int code = 0;
  std::string message;
};

// What a rewarded video pays, as the service reports it.
struct AdReward {
  std::string Type;
  double Amount = 0;
};

// One mediation adapter after initialisation.
struct AdapterStatus {
  std::string name;
  bool ready = false;
};

// Asked once, before anything else.
struct AdRequestConfiguration {
  // Pause the application while an advertisement is in front.
  bool pauseAppWhileAdShown = true;
  // Deliver every advertisement event on the main thread.
  bool eventsOnMainThread = true;
  std::vector<std::string> testDeviceIds;
};

// A loaded rewarded video. Show it at most once; Destroy releases it.
class IRewardedAd {
 public:
  virtual ~IRewardedAd() = default;
  virtual bool CanShowAd() const = 0;
  // Puts the video on screen. onReward runs while it is there, once the user
  // has earned the reward; afterwards OnAdFullScreenContentClosed runs, or
  // OnAdFullScreenContentFailed instead when it could not be shown.
  virtual void Show(std::function<void(const AdReward&)> onReward) = 0;
  virtual void Destroy() = 0;

  std::function<void()> OnAdFullScreenContentClosed;
  std::function<void(const AdError&)> OnAdFullScreenContentFailed;
};

// The consent form service.
class IAdConsent {
 public:
  virtual ~IAdConsent() = default;
  // Ads may be requested with the consent known now.
  virtual bool CanRequestAds() const = 0;
  // The user agreed to personalised advertising (what mediation partners are told).
  virtual bool HasPersonalConsent() const = 0;
  // Readable consent state, for the log.
  virtual std::string ConsentState() const = 0;
  // Gathers consent, showing the form when the user must answer. onDone gets
  // an error text, "" when there was none.
  virtual void GatherConsent(std::function<void(const std::string& error)> onDone) = 0;
};

using RewardedAdLoadCallback = std::function<void(std::shared_ptr<IRewardedAd> ad, std::optional<AdError> error)>;

class IAdNetwork {
 public:
  virtual ~IAdNetwork() = default;
  virtual void Configure(const AdRequestConfiguration& configuration) = 0;
  virtual IAdConsent& Consent() = 0;
  // Consent flags of a mediation partner ("gdpr.consent", "privacy.consent").
  virtual void SetMediationConsent(const std::string& key, bool value) = 0;
  // onDone runs once, with the adapters and their states.
  virtual void Initialize(std::function<void(const std::vector<AdapterStatus>&)> onDone) = 0;
  // The device can reach the network now.
  virtual bool HasNetworkConnection() const = 0;
  // onDone gets a video or an error; a misbehaving service may give neither.
  virtual void LoadRewardedAd(const std::string& unitId, RewardedAdLoadCallback onDone) = 0;
};

}  // namespace outbreak
