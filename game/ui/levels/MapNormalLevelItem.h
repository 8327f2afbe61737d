#pragma once
// One level button of the zombie panel: "map-level" label, the highlight of
// the chosen level with its pulse, and the lock over levels not yet reached.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class MapNormalLevelItem : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  int _id = 0;                              // the level's index within its map, 0 ... 19
  eng::Ref<eng::Text> _levelText;           // descendant "Text"
  eng::Ref<eng::GameObject> _chooseEffect;  // descendant "effectNowChoice"
  eng::Tween _chooseAni;                    // the highlight's pulse
  eng::Ref<eng::GameObject> _lockEffect;    // descendant "effectLock"
  eng::Ref<eng::Button> _levelItemBtn;
  bool isFirst = true;  // the click handler is wired on the first Init only
  int level = 0;        // levels cleared on the current map, capped at 19

  bool isOpen() const { return level >= _id; }
  void Init(int mapID);
  void OnClickItem();
  // Shows the highlight when this is the chosen level and plays its pulse.
  void ShowChosen(bool chosen);

  void Awake() override;
  void OnDestroy() override;

 private:
  void FindParts();
  bool _partsFound = false;
};

}  // namespace outbreak
