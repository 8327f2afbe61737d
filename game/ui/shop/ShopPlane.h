#pragma once
// The weapon shop (window kind ShopPlane): the shop's weapons and consumables
// in a grid, the selected one as a 3D model turning on a small stage, five
// stat bars with the next upgrade previewed, and the buy, upgrade and
// free-by-video buttons. Every purchase, upgrade and refill is one archive
// transaction: coins, counts, ownership string and save version land
// together or not at all.
//
// Controls are found by name when the window is created (see the template
// UIInterface/ShopPlane); a missing one is skipped.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/data/WeaponItem.h"
#include "game/ui/UIBaseWindow.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class ShopWeaponScript;
class ShopStage;

// One bar of the info panel: its value text, the gain text of the next
// upgrade, the bar itself and the highlighted part previewing the upgrade.
struct ShopStatRow {
  eng::Ref<eng::Text> num, upgradeNum;
  eng::Ref<eng::Image> slider, addSlider;
  eng::RoutineHandle anim{};
};

class ShopPlane : public UIBaseWindow {
 public:
  static void Reflect(eng::ComponentRegistry& r);
  static ShopPlane* Instance;

  // Full bars: the longest light / heavy figures the catalogue reaches.
  float maxLightPower = 60, maxHeavyPower = 200;
  float maxLightFireRate = 0.06f, maxHeavyFireRate = 0.5f;
  float maxLightClipSize = 300, maxHeavyClipSize = 80;
  float maxAccuracy = 5, maxZoom = 8;
  float animationDelayTime = 2;
  float animUpdateSpeed = 1;

  std::vector<WeaponItem*> gunWeaponList;
  int currentIndex = 0;
  WeaponItem* currentItem() const { return _currentItem; }
  int CurrentIndex() const { return currentIndex; }
  // Selects entry i of gunWeaponList and refreshes (out of range: ignored).
  void SetCurrentIndex(int i);

  eng::Ref<eng::GameObject> _weaponGridContent;
  // The grid entry's template.
  std::string weaponItemTemplate = "UIInterface/Shop/ShopWeaponItem";
  eng::TemplatePtr _weaponItem;
  std::vector<eng::Ref<ShopWeaponScript>> weaponItemList;

  ShopStatRow power, fireRate, accuracy, clipSize, maxZoomRow;

  eng::Ref<eng::Button> _upgradeBtn, _buyBtn, _videoBtn, _backBtn;
  eng::Ref<eng::Text> _upGradeCost, _gunName, _gunPrice, _videoNumText, _grenadeNumText, _healthNumText;
  eng::Ref<eng::GameObject> upGradeStarsContent, _updateResultPar, turtioUpgradeObj, _grenadeNumImg, _healthNumImg,
      _freeGotText, _NofreeGotPlane, _priceRow;
  std::vector<eng::Ref<eng::GameObject>> upGradeStars;
  bool isInUpdateAni = false;

  eng::Ref<ShopStage> stage;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;

  // The whole window from the records and the archive.
  void UpdateItemDisplay();
  void UpdateInfoPlane();
  void UpdateMainUI();
  void UpdateWeaponItems();

  void OnWeaponClick(int index);
  void OnClickBuyGunBtn();
  void OnClickUpdateWeapon();
  void OnClickVideoRewardBtn();
  void OnClickBackBtn();
  void ShowNoMoney();

  // Bar targets, 0..1. A fire rate of 0 (grenade, medkit) gives an empty bar.
  float PowerTarget(const WeaponItem& w) const;
  float FireRateTarget(const WeaponItem& w) const;
  float ClipSizeTarget(const WeaponItem& w) const;

  // The tip shown when no video is loaded, in the current language.
  static std::string NoFillTip();

 private:
  void Bind();
  void AnimateBar(ShopStatRow& row, float target);
  void StopBarAnimations();
  eng::Routine BarRoutine(eng::Ref<eng::Image> bar, float target);
  eng::Routine UpgradeAnimation();
  void ShowNotice(int giftType, int num, const std::string& name, const std::string& sprite);
  WeaponItem* _currentItem = nullptr;
  eng::RoutineHandle _upgradeRoutine{};
};

}  // namespace outbreak
