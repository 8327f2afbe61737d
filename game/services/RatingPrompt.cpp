#include "game/services/RatingPrompt.h"

#include "engine/log/Log.h"

namespace outbreak {

namespace {
std::unique_ptr<RatingPrompt>& Installed() {
  static std::unique_ptr<RatingPrompt> p;
  return p;
}
}  // namespace

RatingPrompt& RatingPrompt::Get() {
  auto& p = Installed();
  if (!p) p = std::make_unique<LocalRatingPrompt>();
  return *p;
}

void RatingPrompt::Install(std::unique_ptr<RatingPrompt> prompt) { Installed() = std::move(prompt); }

void LocalRatingPrompt::ShowRateUs() {
  ++shown_;
  eng::Log::Info("Rate us prompt shown.");
}

}  // namespace outbreak
