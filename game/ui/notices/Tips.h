#pragma once
// The floating tip: a short text over everything that removes itself after
// a few seconds. Made by GameUtility::CreateDoMoveTips from the template
// "UIInterface/Common/Tips"; a new object each time.
//
// When enabled it moves under the window manager's pop-up layer, or in a
// match (no window manager) under the object tagged "UIRoot"; with neither
// it stays where it is, drawn by its own canvas.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/core/TipView.h"

namespace eng {
class Text;
}

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class Tips : public eng::Component, public ITipView {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  eng::Ref<eng::Text> stringContent;  // the descendant "Text_Content"

  void Awake() override;
  void OnEnable() override;

  // Shows `content` and destroys the tip `waittingTime` seconds later. The
  // wait is in real time, so a tip shown while the game is paused still goes.
  void ShowTips(const std::string& content, float waittingTime) override;

 private:
  eng::Routine DestroyAfter(float seconds);
};

}  // namespace outbreak
