/*
 * Shows a map's progress on its tab and makes the map current on a click. The progress is read
 * from the archive whenever the tab is enabled, so it is up to date when the menu comes back. A
 * click writes the map's name to GameConst and passes the index to MapNormalLevelPlane, which
 * moves the highlight.
 */
#include "game/ui/levels/MapNormalTitleBtn.h"

#include <algorithm>
#include <cstdio>

#include "game/data/ArchiveData.h"
#include "game/data/GameConfig.h"
#include "game/data/GameConst.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/levels/MapNormalLevelPlane.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

// With 20 levels a map, 7 cleared give "35%" and 19 give "95%". A count above the total still
// reads "100%".
std::string MapNormalTitleBtn::PercentText(int cleared) {
  const double percent = static_cast<double>(cleared) / GameConfig::eachMapLevelCount * 100.0;
  if (percent >= 100.0) return "100%";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f%%", percent);
  return buf;
}

void MapNormalTitleBtn::Awake() {
  // A button set by a template is kept; otherwise the one on this object serves.
  if (!btn) btn = GetComponent<eng::Button>();
  EventTriggerListener::OnClickAddListener(btn.get(), [this] { SetSelectMap(); });
}

void MapNormalTitleBtn::OnEnable() { RefreshProgress(); }

void MapNormalTitleBtn::RefreshProgress() {
  // Progress never passes 20; a damaged value must not stretch the bar off the tab.
  const int p = std::clamp(ArchiveData::GetInstance().GetMapLevel("NormalMap" + std::to_string(index)), 0,
                           GameConfig::eachMapLevelCount);
  if (eng::Text* t = _completeText.get()) t->text = PercentText(p);
  if (eng::RectTransform* bar = _completeSlider.get()) {
    // With 20 levels each adds 12.95 units, so 10 cleared fill 129.5 of the 259.
    const float width = static_cast<float>(p) * kFullBarWidth / GameConfig::eachMapLevelCount;
    bar->SetSizeWithCurrentAnchors(eng::RectTransform::Axis::Horizontal, width);
  }
}

void MapNormalTitleBtn::SetSelectMap() {
  GameConst::GetInstance().currentMapName = mapName;
  MapNormalLevelPlane* panel = MapNormalLevelPlane::Instance.get();
  // On the current map the panel isn't refreshed, so the chosen level stays.
  if (panel && panel->CurrentMapIndex() != index) panel->SetCurrentMapIndex(index);
}

void MapNormalTitleBtn::Reflect(eng::ComponentRegistry& r) {
  r.Register<MapNormalTitleBtn>("MapNormalTitleBtn")
      .Field("mapName", &MapNormalTitleBtn::mapName)
      .Field("index", &MapNormalTitleBtn::index)
      .Field("_selectObj", &MapNormalTitleBtn::_selectObj)
      .Field("_completeText", &MapNormalTitleBtn::_completeText)
      .Field("_completeSlider", &MapNormalTitleBtn::_completeSlider)
      .Field("btn", &MapNormalTitleBtn::btn);
}

}  // namespace outbreak
