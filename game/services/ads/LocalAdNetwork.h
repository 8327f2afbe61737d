#pragma once
// The advertising service's local stand-in. It "loads" a rewarded video after
// a delay, with a fill rate and a script of failures, and "shows" it as a
// full-screen canvas (title, countdown, progress bar and a close button) that
// pays the reward once it has run its time; closing it early pays nothing.
// No network is used. Its clock is unscaled game time, so a video runs out
// in the same seconds whether or not the game is paused or slowed down, and
// with no window at all.
//
// Every setting can come from the environment, so a run of the game can be
// scripted without rebuilding:
//   OUTBREAK_ADS_FILL_RATE=0.5        share of loads that get a video (0..1)
//   OUTBREAK_ADS_LOAD_DELAY=1         seconds a load takes
//   OUTBREAK_ADS_INIT_DELAY=0.2       seconds initialisation takes
//   OUTBREAK_ADS_DURATION=5           seconds a video plays before it pays
//   OUTBREAK_ADS_LIFETIME=0           seconds a loaded video stays showable (0: no end)
//   OUTBREAK_ADS_LOAD_SCRIPT=error,nofill,empty,fill   outcomes of the next loads
//   OUTBREAK_ADS_SHOW_SCRIPT=fail,play                 outcomes of the next shows
//   OUTBREAK_ADS_OFFLINE=1            the device has no network connection
//   OUTBREAK_ADS_CONSENT=granted|declined|blocked|error   the user's consent answer
//   OUTBREAK_ADS_CONSENT_STORED=1     consent is known from an earlier run
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/services/ads/AdNetwork.h"

namespace eng {
class GameObject;
}

namespace outbreak {

enum class AdLoadOutcome { Fill, NoFill, Error, Empty };
enum class AdShowOutcome { Play, Fail };
// Granted and Declined may request ads (Declined: not personalised); Blocked
// may not; Error fails the consent form and keeps what was known before.
enum class AdConsentAnswer { Granted, Declined, Blocked, Error };

struct LocalAdSettings {
  float initDelay = 0.2f;
  float loadDelay = 1.f;
  // Used once the load script is used up.
  float fillRate = 1.f;
  // Outcomes of the next loads, taken from the front.
  std::vector<AdLoadOutcome> loadScript;
  // Outcomes of the next shows, taken from the front; then every show plays.
  std::vector<AdShowOutcome> showScript;
  float adDuration = 5.f;
  float adLifetime = 0.f;
  bool online = true;
  bool consentKnownAtStart = true;
  AdConsentAnswer consent = AdConsentAnswer::Granted;
  std::string rewardType = "coins";
  double rewardAmount = 1;
  std::string title = "Advertisement";
  std::vector<AdapterStatus> adapters = {{"LocalAdNetwork", true}};

  // The defaults above with the OUTBREAK_ADS_* variables applied. A value
  // that does not parse is logged and the default kept.
  static LocalAdSettings FromEnvironment();
  // The same through any lookup (null for an unset name).
  static LocalAdSettings FromVariables(const std::function<const char*(const char*)>& lookup);
};

class LocalAdNetwork : public IAdNetwork, public IAdConsent {
 public:
  static constexpr const char* kScreenName = "LocalAdScreen";

  explicit LocalAdNetwork(LocalAdSettings settings = LocalAdSettings::FromEnvironment());
  ~LocalAdNetwork() override;
  LocalAdNetwork(const LocalAdNetwork&) = delete;
  LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;

  // Read whenever the next operation starts, so a test may change them between steps.
  LocalAdSettings& settings();

  void Configure(const AdRequestConfiguration& configuration) override;
  IAdConsent& Consent() override { return *this; }
  void SetMediationConsent(const std::string& key, bool value) override;
  void Initialize(std::function<void(const std::vector<AdapterStatus>&)> onDone) override;
  bool HasNetworkConnection() const override;
  void LoadRewardedAd(const std::string& unitId, RewardedAdLoadCallback onDone) override;

  bool CanRequestAds() const override;
  bool HasPersonalConsent() const override;
  std::string ConsentState() const override;
  void GatherConsent(std::function<void(const std::string& error)> onDone) override;

  // What was asked of the service.
  struct LoadRequest {
    std::string unitId;
    double time = 0;  // unscaled game time of the request
  };
  const std::vector<LoadRequest>& loadRequests() const;
  const AdRequestConfiguration& configuration() const;
  std::optional<bool> mediationConsent(const std::string& key) const;
  int initializeCount() const;

  bool isShowing() const;
  // The full-screen advertisement; null until the first video is shown,
  // inactive between videos.
  eng::GameObject* screen() const;
  // Closes the video on screen at the next frame, as its close button does.
  void RequestClose();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// Runs the stand-in's clock: completions, the countdown and the screen. Lives
// on a root object kept across scene loads, made by the network when needed.
class LocalAdNetworkDriver : public eng::Component {
 public:
  void Update() override;
  std::weak_ptr<LocalAdNetwork::State> state;
};

}  // namespace outbreak
