#pragma once
// The rate-us pop-up ("UIInterface/Common/RateUs"), in the menu and in a
// match alike: it is not a window of the window manager but an overlay of
// its own, placed under the pop-up layer when a window manager runs, else
// under the object tagged "UIRoot", else on its own canvas above the match.
//
//   "Button_RateNow"   the player rates: the rated flag is stored
//   "Button_Feedback"  the player would rather complain: rated flag and the
//                      run's isRatedUsBad, so the game stops asking
//   "Button_Later"     closes; the game asks again later
//
// RateUsPrompt puts it behind RatingPrompt.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/services/RatingPrompt.h"

namespace eng {
class Button;
class World;
}  // namespace eng

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class RateUsPanel : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  static constexpr const char* kTemplate = "UIInterface/Common/RateUs";

  // The platform's store page and feedback form; empty: nothing to open here.

  eng::Ref<eng::Button> _rateNowBtn;
  eng::Ref<eng::Button> _feedbackBtn;
  eng::Ref<eng::Button> _laterBtn;

  void Awake() override;

  void OnClickRateNow();
  void OnClickFeedback();
  void OnClickLater();
  void Close();

  // Shows the pop-up in `world`, reusing the one made there before. Null
  // (logged) when the template can't be had.
  static RateUsPanel* Show(eng::World& world);
};

// The game's rating prompt: the rate-us pop-up in the current world. The
// automatic ask is skipped once the player has answered.
class RateUsPrompt : public RatingPrompt {
 public:
  void ShowRateUs() override;
  void ShowRateUsForced() override;
};

}  // namespace outbreak
