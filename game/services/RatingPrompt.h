#pragma once
// The store-rating prompt. The game installs its rate-us pop-up behind this
// interface (RateUsPrompt, game/ui/notices); until one is installed the local
// stand-in only counts and logs that it would have been shown.
#include <memory>

namespace outbreak {

class RatingPrompt {
 public:
  virtual ~RatingPrompt() = default;
  // The automatic ask (after every third finished match).
  virtual void ShowRateUs() = 0;
  // The hub's rate button passes true: the player asked, so the prompt shows
  // even when it was answered before. False is the automatic ask.
  void ShowRateUs(bool isForced) {
    if (isForced)
      ShowRateUsForced();
    else
      ShowRateUs();
  }
  // Unless a prompt says otherwise, the same as the automatic ask.
  virtual void ShowRateUsForced() { ShowRateUs(); }

  // The installed prompt; a LocalRatingPrompt until one is installed.
  static RatingPrompt& Get();
  // Replaces the prompt (null goes back to the local default).
  static void Install(std::unique_ptr<RatingPrompt> prompt);
  // True while a prompt given to Install is in place.
  static bool IsInstalled();
};

class LocalRatingPrompt : public RatingPrompt {
 public:
  void ShowRateUs() override;
  void ShowRateUsForced() override;
  int shownCount() const { return shown_; }
  int forcedCount() const { return forced_; }

 private:
  int shown_ = 0;
  int forced_ = 0;
};

}  // namespace outbreak
