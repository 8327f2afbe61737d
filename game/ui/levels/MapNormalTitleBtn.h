#pragma once
// One zombie map's tab: its name, how much of it is cleared (text and bar)
// and the highlight while it is the current map.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class MapNormalTitleBtn : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  static constexpr float kFullBarWidth = 259.f;

  std::string mapName;  // "NormalMap0" ... "NormalMap4"
  int index = 0;        // 0 ... 4
  eng::Ref<eng::GameObject> _selectObj;
  eng::Ref<eng::Text> _completeText;
  eng::Ref<eng::RectTransform> _completeSlider;  // the progress bar's filling
  eng::Ref<eng::Button> btn;

  // "95%", "100%": the share of the map's 20 levels cleared.
  static std::string PercentText(int cleared);
  void RefreshProgress();
  void SetSelectMap();

  void Awake() override;
  void OnEnable() override;
};

}  // namespace outbreak
