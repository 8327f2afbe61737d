#pragma once
// Tells the world-space markers and bars where the HUD's panels are (see
// combat/HudPanels.h): the named children of its object that are shown,
// measured once a frame. Several on one world (the match HUD and a bot
// match's overlay) answer together: the first publishes, the others join it.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/combat/HudPanels.h"
#include "game/core/Queries.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class HudPanelRects : public eng::Component, public IHudPanels {
 public:
  static void Reflect(eng::ComponentRegistry& r);
  // Children by name; a panel with a CanvasGroup counts while it shows.
  std::vector<std::string> panels{"Health", "Weapon", "Zombies", "Button_Set", "PartnerPanel", "PickUp"};

  void Awake() override;
  const std::vector<eng::Rect>& PanelRects() override;

 private:
  void Collect(std::vector<eng::Rect>& out) const;

  QueryPublication<IHudPanels> publication_;
  std::vector<eng::Ref<HudPanelRects>> joined_;
  std::vector<eng::Ref<eng::RectTransform>> found_;
  std::vector<eng::Rect> rects_;
  long frame_ = -1;
};

}  // namespace outbreak
