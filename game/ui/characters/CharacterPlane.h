#pragma once
// The characters window (window kind CharacterPlane): the soldiers in a grid,
// the selected one in 3D on the stage with its stars and bonuses, and the
// buttons to buy it with coins, collect it for the shared video count or
// equip it. A purchase or a collection is one archive transaction.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/data/CharacterItem.h"
#include "game/ui/UIBaseWindow.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class ShopCharacterScript;
class ShopStage;

class CharacterPlane : public UIBaseWindow {
 public:
  static void Reflect(eng::ComponentRegistry& r);
  static CharacterPlane* Instance;

  eng::Ref<eng::GameObject> _weaponGridContent;
  std::string characterItemTemplate = "UIInterface/Shop/ShopCharacterItem";
  eng::TemplatePtr _weaponItem;
  std::vector<eng::Ref<ShopCharacterScript>> characterGameObjList;
  // Bonus rows: 0 fire rate, 1 bullets, 2 power.
  std::vector<eng::Ref<eng::GameObject>> _addPowerObj;
  std::vector<eng::Ref<eng::Text>> _addPowerText;
  std::vector<eng::Ref<eng::GameObject>> _starList;
  eng::Ref<eng::Button> _equipBtn, _buyMoneyBtn, _buyVideoBtn, _backBtn;
  eng::Ref<eng::GameObject> _equipedBtn, _videoReceive;
  eng::Ref<eng::Text> _moneyText, _videoNum, _nameText;
  std::vector<CharacterItem>* _characterItemsList = nullptr;
  int currentId = 0;
  eng::Ref<ShopStage> stage;

  CharacterItem* CurrentItem() const;
  // Selects a character; a different one refreshes the window. An id outside
  // the list is ignored.
  void SetCurrentItem(int id);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;

  void RefreshUI();
  void RefreshBtns();
  void OnCharacterClick();
  void OnClickBuyGunBtn();
  void OnClickVideoRewardBtn();
  void OnClickBackBtn();

 private:
  void Bind();
  void ShowNotice(const CharacterItem& c);
  int _selected = -1;
};

}  // namespace outbreak
