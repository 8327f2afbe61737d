#pragma once
// The daily team-wins challenge of Team mode: win 10 team games before the
// countdown runs out to claim the period's reward, a character not yet owned
// or, when every reward character is owned, 10 tickets. At "00:00:00" a new
// period starts with 0 wins.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/DateTime.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

struct CharacterItem;

class MapTeamLevelPlane : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  static constexpr int kWinsGoal = 10;
  static constexpr float kFullBarWidth = 224.f;
  static constexpr int kTicketReward = 10;

  // Opens the character window on a character (id); empty = skipped. The
  // character window sets it when it exists.

  eng::Ref<eng::Text> _limitTimeTxt;
  eng::Ref<eng::Image> _rewardImg;
  eng::Ref<eng::GameObject> _rewardTicket;
  std::vector<int> _rewardList;  // character ids, the rewards in order
  eng::Ref<eng::Text> winsTxt;
  eng::Ref<eng::Button> GetRewardBtn;
  eng::Ref<eng::RectTransform> _completeSlider;
  DateTime currentTime, dayTime;
  int64_t dayTimeSpan = 0;      // seconds left in the period at the last tick
  int currentRewardIndex = -1;  // a character id; -1: the reward is tickets

  // "HH:MM:SS" of a span, each field at least two digits.
  static std::string FormatSpan(int64_t seconds);
  void RefreshUI();
  void RefreshRewardData();
  void OnClickGetReward();
  // One tick of the countdown (the routine runs it every second).
  void UpdateCountDown();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // The first reward character not owned, or -1.
  int FirstNotOwnedReward() const;
  const CharacterItem* Reward() const;
  CharacterItem* Reward();
  void StartNewLimit(const DateTime& now);
  eng::Routine CountDown();
};

}  // namespace outbreak
