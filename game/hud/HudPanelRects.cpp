/*
 * Turns panel names into RectTransforms once in Awake, then answers PanelRects with the world
 * rectangles of those that are visible. Only the first instance in a world is published; a later
 * one puts itself on that one's joined list and is measured through it.
 */
#include "game/hud/HudPanelRects.h"

#include "engine/core/GameObject.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "game/core/GameUtility.h"

namespace outbreak {

void HudPanelRects::Reflect(eng::ComponentRegistry& r) {
  r.Register<HudPanelRects>("HudPanelRects").Field("panels", &HudPanelRects::panels);
}

void HudPanelRects::Awake() {
  found_.clear();
  for (const std::string& name : panels)
    if (eng::Transform* t = GameUtility::FindDeepChild(transform(), name))
      if (auto* rt = t->gameObject()->GetComponent<eng::RectTransform>()) found_.emplace_back(rt);
  if (auto* first = dynamic_cast<HudPanelRects*>(Query<IHudPanels>(world())); first && first != this) {
    first->joined_.emplace_back(this);
    return;
  }
  publication_.Publish(world(), this);
}

const std::vector<eng::Rect>& HudPanelRects::PanelRects() {
  const long frame = eng::Time::frameCount();
  // A second call in the same frame gets the cached list, so a panel moved or hidden after the
  // first call is noticed one frame later.
  if (frame == frame_) return rects_;
  frame_ = frame;
  rects_.clear();
  Collect(rects_);
  for (const auto& other : joined_)
    if (const HudPanelRects* h = other.get()) h->Collect(rects_);
  return rects_;
}

void HudPanelRects::Collect(std::vector<eng::Rect>& out) const {
  if (!isActiveAndEnabled()) return;
  for (const auto& ref : found_) {
    eng::RectTransform* rt = ref.get();
    if (!rt || !rt->gameObject()->activeInHierarchy()) continue;
    // A panel faded below alpha 0.02 counts as hidden although its object is still active.
    if (const auto* group = rt->gameObject()->GetComponent<eng::CanvasGroup>(); group && group->alpha < 0.02f) continue;
    const eng::Rect r = rt->worldRect();
    if (r.width > 0 && r.height > 0) out.push_back(r);
  }
}

}  // namespace outbreak
