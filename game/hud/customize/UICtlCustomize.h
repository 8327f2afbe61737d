#pragma once
// The control layout editor: a handle (`UICtlCustomizeItem`) per customisable control over a
// dimmed view; a tap or a drag selects one (the frame and the size slider follow it), a drag
// moves it, the slider sizes it ("{0:P0}"). "Default" puts every handle back, "Save" stores the
// layout and moves the live controls, "Cancel" leaves the stored layout as it was.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/hud/customize/CtlCustomize.h"

namespace eng {
class Button;
class ComponentRegistry;
class Slider;
class Text;
class RectTransform;
}  // namespace eng

namespace outbreak {

class UICtlCustomize : public eng::Component {
 public:
  static void Reflect(eng::ComponentRegistry& r);

  std::vector<eng::Ref<UICtlCustomizeItem>> ctlItems;  // found among the descendants when empty
  eng::Ref<eng::Slider> sizeScaleSlider;
  eng::Ref<eng::Text> slizeScaleValue;
  eng::Ref<eng::RectTransform> selectedTrans;
  eng::Ref<UICtlCustomizeItem> crtItem;
  eng::Ref<eng::Button> _btnSave, _btnCancel, _btnDefault;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void Show();
  void Save();
  void Cancel();
  void SetDefault();

  void OnItemClicked(UICtlCustomizeItem* item);
  void OnScaleSliderValueChanged(float v);
  void UpdateEditorPosition();
  // "{0:P0}": a whole percentage, 1.25 -> "125%".
  static std::string FormatPercent(float v);

 private:
  void ShowSelection(bool on);
  std::vector<int> _listeners;
  bool _wired = false;
};

}  // namespace outbreak
