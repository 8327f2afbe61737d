#pragma once
// One daily task in the task window: what it counts, what it pays and its
// range of targets. The target is drawn once a day when the item is created
// and kept under "<Kind>_MaxNum"; each showing reads the day's counter,
// fills the bar and offers the collect button once the target is reached.
// Collecting pays once ("<Kind>_Collected") and hides the item.
//
// A drawn target is at least 1, and kills and head kills (drawn in tens)
// at least 10: a target of 0 would read as "not drawn yet", be finished at
// once and divide the bar by zero.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/progression/TaskType.h"

namespace eng {
class Button;
class GameObject;
class RectTransform;
class Text;
}  // namespace eng

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class TaskItem : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  // The bar's full width in canvas units.
  static constexpr float kBarWidth = 366.f;

  TaskType currentType = TaskType::GamePlayCount;
  // What it pays: 0 coins, 1 grenades, 2 medical kits, 6 tickets.
  int rewardType = 0;
  // The target is drawn from minCount to maxCount - 1.
  int minCount = 1;
  int maxCount = 2;
  // The description's text term; its text holds "{0}" where the target goes.
  std::string mainTaskText;

  eng::Ref<eng::Button> collectBtn;
  eng::Ref<eng::GameObject> inProgress;
  eng::Ref<eng::RectTransform> completeSlider;  // the bar's filling
  eng::Ref<eng::Text> taskText, progressText, rewardText;
  std::string medcalBagSprite = "UIInterface/HUD/PickHealth";
  std::string grenadeSprite = "UIInterface/HUD/PickGrenade";

  // Working state.
  int maxNum = 0;
  int rewardMoney = 0;
  bool isFinished = false;
  bool isCollected = false;

  // What a kind pays for a target (coins, items or tickets by rewardType).
  static int RewardAmount(TaskType type, int target);

  void Awake() override;
  // Today's target: the stored one, or a new draw that is stored.
  void SaveTaskData();
  // Refreshes the texts, the bar and the buttons from the day's counter.
  void initData();
  void OnClickCollect();
};

}  // namespace outbreak
