#pragma once
// Finding and pressing interface controls by their object names, the way a
// player's finger does it: a touch goes down on the control's centre and comes
// up a frame later, through the input system and the event system. Used by the
// automatic player's menu driver and by tests.
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace eng {
class Button;
class Text;
class Transform;
class World;
}  // namespace eng

namespace outbreak {

// The first shown, pressable button of that name (null when none);
// "Window/Button" asks for one under an object named "Window".
eng::Button* FindShownButton(const eng::World& world, std::string_view name);
// The same below `root` only (one window's own control).
eng::Button* FindShownButtonIn(const eng::Transform* root, std::string_view name);
// The first shown text on an object of that name (null when none).
eng::Text* FindShownText(const eng::World& world, std::string_view name);
// The control's centre in screen points, y up.
eng::Vec2 ScreenCenterOf(const eng::Button& button);

// Presses one control at a time over two frames: Press queues the touch down,
// Step (after the next frame) queues the touch up.
class ControlPresser {
 public:
  // False when no such control is shown or a press is still under way.
  bool Press(const eng::World& world, std::string_view name);
  // The same for a control already found.
  bool Press(const eng::Button& button);
  // Puts a finger on the control and keeps it there (a held button, or a match's touch control
  // such as "Fire"); false when it is not shown.
  bool Hold(const eng::World& world, std::string_view name);
  // Call once after every frame.
  void Step();
  bool busy() const { return pending_; }
  int presses() const { return presses_; }

 private:
  bool PressAt(eng::Vec2 at);
  bool pending_ = false;
  eng::Vec2 at_{0};
  int presses_ = 0;
};

}  // namespace outbreak
