#pragma once
// The portrait picker inside the profile window: one cell per portrait
// (HeadSprite1..9), made on first use and reused. Choosing a cell moves the
// mark; "Button_Back" stores a changed choice (ChangeHeadIconIndex) and
// returns to the profile's info panel. Portrait indices are those of
// GetHeadSprite: 1 for the first picture.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/ui/profile/HeadIconItem.h"

namespace eng {
class Button;
class GameObject;
}  // namespace eng

namespace outbreak {

class SelfProfile;

class ChangeHeadPlane : public eng::Component {
 public:
  static eng::Ref<ChangeHeadPlane> instacne;

  eng::Ref<eng::Button> backBtn;
  eng::Ref<eng::GameObject> grid;
  std::vector<eng::Ref<HeadIconItem>> cells;
  int _currentHeadIndex = -1;
  int _targetHeadIndex = -1;
  eng::Ref<SelfProfile> profile;

  void Awake() override;
  void OnDestroy() override;
  // Fills the grid and marks the archived choice.
  void Show();
  void Choose(int index);
  void OnClickClose();

 private:
  void FindParts();
  bool _found = false;
};

}  // namespace outbreak
