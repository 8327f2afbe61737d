#pragma once
// A lucky-draw wheel ("CommonLuckDraw"): a ring of LuckDrawItem slots under
// "ItemParent", lit one after another. Idle, the light walks at 1 slot a
// second without a sound. A spin speeds up from 1 to 5 slots a second by 1
// each second, slows down again by 1 each second to 1, and at that speed
// stops on the slot chosen when it started; every step of a spin ticks.
//
// The start button "Button_LuckDraw" takes, in this order: the free spin of
// the day, a ticket, or one of three rewarded videos a day; with none left
// it counts down to "WatchMovieDayTime" as "hh:mm:ss". While the weapon at
// catalogue position 7 is not owned, every spin stops on slot 3.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace eng

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class LuckDrawItem;
class LuckDrawPlane;

enum class LuckyDrawType { Common = 0 };

class LuckDraw : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  // Until this catalogue position is owned every spin stops on kFirstPrizeSlot.
  static constexpr int kFirstPrizeWeapon = 7;
  static constexpr int kFirstPrizeSlot = 3;
  static constexpr int kVideoSpinsPerDay = 3;

  LuckyDrawType _luckyDrawType = LuckyDrawType::Common;
  eng::Ref<eng::Transform> itemParent;     // "ItemParent" when not set
  eng::Ref<eng::Button> startBtn;          // "Button_LuckDraw" when not set
  eng::Ref<eng::Text> contentText;         // its "Text_Content" when not set
  eng::Ref<eng::GameObject> watchImg;      // its "Image_Watch" when not set
  eng::Ref<eng::GameObject> ticketImg;     // its "Image_Ticket" when not set
  eng::Ref<eng::GameObject> _turtoTipObj;  // the pointing hint

  // Speeds in slots per second, changes in slots per second per second.
  float _maxRotateSpeed = 5, _minRotateSpeed = 1, _normalRoteSpeed = 1, _addRotateSpeed = 1, _reduceRotateSpeed = 1;
  float _middleRotateSpeed = 0;    // current speed
  float _middleSelectedIndex = 0;  // progress of the step, 0 .. 1
  bool _isAddRotateSpeed = false, _isMaxRotateSpeed = false, _isReduceRotateSpeed = false, _isMinRotateSpeed = false,
       _isNormalRotateSpeed = false;

  // Slots sorted by itemIndex.
  const std::vector<eng::Ref<LuckDrawItem>>& items() const { return _luckDrawItemList; }
  int _totalLuckDrawWeight = 0;
  int _chooseLuckDrawItemIndex = -1;  // the target's position on the ring
  int _currentSelectedIndex = 0;      // the lit position
  eng::Ref<LuckDrawItem> _currentluckDrawItem, _lastSelecteditem;
  // Steps that ticked since the wheel was made (the frame-by-frame view).
  int ticks = 0;

  void SetPlane(LuckDrawPlane* plane);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void OnClickStartLuckDrawBtn();
  void StartLuckDraw();
  // Weighted draw over the slots, owned guns left out; an itemIndex.
  int GetLuckDrawItemIndex();
  int GetTotalLuckDrawWeight();
  void UpdateFreeLuckDrawBtnState();
  // The light walks on slowly with no sound.
  void EnterIdle();
  bool spinning() const { return _isAddRotateSpeed || _isReduceRotateSpeed; }
  // The ring position of the slot with this itemIndex; -1 when no slot has it.
  int PositionOf(int itemIndex) const;
  // "hh:mm:ss" of what is left until the video spins come back.
  static std::string CountdownText(long long secondsLeft);

 private:
  void Step(bool withSound);
  void Light(int position, bool withSound);
  eng::Routine Countdown();
  std::vector<eng::Ref<LuckDrawItem>> _luckDrawItemList;
  eng::Ref<LuckDrawPlane> _plane;
  eng::RoutineHandle _countdown{};
  bool _videoPending = false;
};

}  // namespace outbreak
