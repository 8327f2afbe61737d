#pragma once
// One prize slot of a lucky-draw wheel: its place on the ring, its weight
// and its prize, set in the window template. A slot shows its own prize
// (picture and amount) from those values. Lit as a spin's result it blinks
// its frame six times 0.2 s apart, plays the win sound at the first blink
// and pays its prize at the end.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/ui/notices/SignInGiftType.h"

namespace eng {
class GameObject;
class Image;
class Text;
}  // namespace eng

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

struct WeaponItem;

class LuckDrawItem : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  static constexpr float kBlinkSeconds = 0.2f;
  static constexpr int kBlinks = 6;

  int itemIndex = 0;  // place on the ring; slots are lit in this order
  int drawWeight = 0;
  SignInGiftType giftType = SignInGiftType::Coin;
  int rewardNum = 0;                       // coins, grenades or medical kits
  int rewardWeaponId = 0;                  // a Gun slot's catalogue id; 0: none
  eng::Ref<eng::GameObject> _selectedImg;  // "Image_SelectedFrame" when not set
  eng::Ref<eng::Image> iconImg;            // "Image_Icon" when not set
  eng::Ref<eng::Text> amountText;          // "Text_Amount" when not set

  bool _isLuckDrawReslutChoose = false;
  int _blingBlingTimes = 0;

  // A Gun slot's weapon record in the live catalogue, or null.
  WeaponItem* RewardWeapon() const;
  bool IsOwnedGun() const;

  void Awake() override;
  void OnDisable() override;

  void SetSelected(bool on);
  bool selected() const;
  // Lit as the result: the blink, the win sound, then the prize.
  void ShowResult();
  bool blinking() const { return static_cast<bool>(_blinkRoutine); }

 private:
  void ShowPrize();
  eng::Routine Blink();
  eng::RoutineHandle _blinkRoutine{};
};

}  // namespace outbreak
