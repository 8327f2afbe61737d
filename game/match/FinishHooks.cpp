/*
 * Gives the static hooks their storage, empty until an owner fills them, and empties them again
 * together in one call.
 */
#include "game/match/FinishHooks.h"

namespace outbreak {

std::function<void()> FinishHooks::hideNormalRevivalPlane;
std::function<void()> FinishHooks::hideTeamRevivalPlane;
std::function<void()> FinishHooks::setToNextLevel;
std::function<void()> FinishHooks::setShowAdsFromSettlement;

void FinishHooks::Clear() {
  hideNormalRevivalPlane = nullptr;
  hideTeamRevivalPlane = nullptr;
  setToNextLevel = nullptr;
  setShowAdsFromSettlement = nullptr;
}

}  // namespace outbreak
