#include "game/services/RatingPrompt.h"

#include "engine/log/Log.h"

namespace outbreak {

namespace {
std::unique_ptr<RatingPrompt>& Installed() {
  static std::unique_ptr<RatingPrompt> p;
  return p;
}
bool& InstalledByCaller() {
  static bool installed = false;
  return installed;
}
}  // namespace

RatingPrompt& RatingPrompt::Get() {
  auto& p = Installed();
  if (!p) p = std::make_unique<LocalRatingPrompt>();
  return *p;
}

void RatingPrompt::Install(std::unique_ptr<RatingPrompt> prompt) {
  // Must precede the move, which leaves `prompt` null and would set the flag to false.
  InstalledByCaller() = prompt != nullptr;
  Installed() = std::move(prompt);
}

bool RatingPrompt::IsInstalled() { return InstalledByCaller(); }

void LocalRatingPrompt::ShowRateUs() {
  ++shown_;
  eng::Log::Info("Rate us prompt shown.");
}

void LocalRatingPrompt::ShowRateUsForced() {
  ++shown_;
  ++forced_;
  eng::Log::Info("Rate us prompt shown (asked by the player).");
}

}  // namespace outbreak
