#pragma once
// One Team-mode map button: selected when "On_OnSelectedMapChanged" names
// its map, locked (with its lock picture) until GameConst opens it, and
// re-checked on "On_OnUnlockMapByCost".
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class MapChooseBtn : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  int mapIndex = 1;
  std::string _mapName;                    // "level1" ... "level4"
  eng::Ref<eng::GameObject> lockedImg;     // may be absent
  eng::Ref<eng::GameObject> _selectedImg;  // descendant "Image_Selected"
  eng::Ref<eng::Button> _mapbtn;           // the button on this object
  bool _isSelected = false;
  bool _isLocked = false;  // GameConst::CheckIsLocked: true means playable

  const std::string& Mapname() const { return _mapName; }
  void CheckIsLocked();
  void OnSelectedMapChanged(std::string mapName);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace outbreak
