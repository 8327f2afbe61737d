#pragma once
// One entry of the shop's grid: picture, name and the marks for the selected,
// fully upgraded, upgrade-affordable and not-owned states.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/data/WeaponItem.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class ShopWeaponScript : public eng::Component {
 public:
  static void Reflect(eng::ComponentRegistry& r);
  eng::Ref<eng::GameObject> _effect, _upgradeMax, _updateTip, _lockTip;
  eng::Ref<eng::Text> _weaponName, _price;
  eng::Ref<eng::Image> _weaponImg;
  eng::Ref<eng::Button> _weaponBtn;
  int currentId = 0;

  void Awake() override;
  // Fills the entry for item `index` of the shop's list; `selected` is the
  // shop's current index, `coins` the balance.
  void Init(const WeaponItem& item, int index, int selected, int coins);

 private:
  bool _onlyOnce = false;
  std::string _spriteShown;
};

}  // namespace outbreak
