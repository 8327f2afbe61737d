#pragma once
// The store-rating prompt. The platform dialog sits behind this interface; the
// local stand-in only logs that it would have been shown.
#include <memory>

namespace outbreak {

class RatingPrompt {
 public:
  virtual ~RatingPrompt() = default;
  virtual void ShowRateUs() = 0;

  // The installed prompt; a LocalRatingPrompt until one is installed.
  static RatingPrompt& Get();
  // Replaces the prompt (null goes back to the local default).
  static void Install(std::unique_ptr<RatingPrompt> prompt);
};

class LocalRatingPrompt : public RatingPrompt {
 public:
  void ShowRateUs() override;
  int shownCount() const { return shown_; }

 private:
  int shown_ = 0;
};

}  // namespace outbreak
