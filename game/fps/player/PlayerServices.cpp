/*
 * A raw global pointer picks the service at each RewardedVideo() call, so a reference kept across
 * SetRewardedVideo still points at the earlier one.
 */
#include "game/fps/player/PlayerServices.h"

#include "engine/log/Log.h"

namespace outbreak {

namespace {
IRewardedVideo* g_service = nullptr;
}

void NoRewardedVideo::ShowRewardAd(std::function<void(bool)> callBack) {
  eng::Log::Info("Rewarded ad is not ready yet.");
  if (callBack) callBack(false);
}

IRewardedVideo& RewardedVideo() {
  static NoRewardedVideo standIn;
  return g_service ? *g_service : standIn;
}

void SetRewardedVideo(IRewardedVideo* service) { g_service = service; }

}  // namespace outbreak
