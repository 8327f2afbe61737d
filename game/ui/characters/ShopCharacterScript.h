#pragma once
// One entry of the characters window's grid: portrait, name, the special
// quality frame and the equipped, not-owned and selected marks.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/data/CharacterItem.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class ShopCharacterScript : public eng::Component {
 public:
  static void Reflect(eng::ComponentRegistry& r);
  CharacterItem characterData;
  eng::Ref<eng::Text> _characterName;
  eng::Ref<eng::Image> _characterImg;
  std::vector<eng::Ref<eng::GameObject>> _qualityList;  // 0: the special-quality frame
  eng::Ref<eng::GameObject> _onEquiped, _lockImg, selectObj;
  eng::Ref<eng::Button> _itemClickBtn;

  void Awake() override;
  void Init(const CharacterItem& item);
  // Shows the selection mark when `id` is this entry's character.
  void OnChoose(int id);
  void OnClickBtn();

 private:
  bool _wired = false;
  std::string _spriteShown;
};

}  // namespace outbreak
