#pragma once
// Menus without a pointer: the arrow keys, Tab, the gamepad's D-pad or left
// stick move a focus between the buttons a player could click right now (the
// ones on top at their centre: a pop-up hides the window under it), Enter or
// the pad's A presses the focused one, and a frame drawn around it shows
// where the focus is. The frame shows only while keys or a pad are in use; a
// click or a touch hides it until the next move.
//
// While the game's pointer is captured (playing a match) the menus take no
// keys. Escape and the pad's B are the back key (BackPressed), read by the
// windows themselves.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

namespace eng {

class GameObject;
class Selectable;

enum class FocusMove { None, Up, Down, Left, Right, Next, Previous };

class MenuFocus : public EngineSystem {
 public:
  // Runs after the EventSystem, on the input latched this frame.
  void PollInput(World& world) override;

  // The back key of the menus: Escape or the pad's B (or Back).
  static bool BackPressed();
  // The move asked for this frame by keys, D-pad or stick (with a repeat for a held stick).
  FocusMove ReadMove();
  static bool SubmitPressed();

  // What can take the focus now, and the focus.
  std::vector<Selectable*> Candidates(World& world) const;
  Selectable* focused() const;
  void Focus(Selectable* s);
  // The best candidate from `from` in a direction (nearest, straightest); null for none.
  static Selectable* Neighbour(const std::vector<Selectable*>& all, const Selectable* from, FocusMove move);
  bool frameShown() const { return frameShown_; }
  // A playing match calls this each frame: arrows and Enter are its keys then.
  void BlockForThisFrame(long frame);
  GameObject* frame() const { return frame_.get(); }

 private:
  void ShowFrame(bool show);
  Ref<Selectable> focused_;
  Ref<GameObject> frame_;
  bool frameShown_ = false;
  FocusMove heldStick_ = FocusMove::None;
  double stickRepeatAt_ = 0;
  long blockedFrame_ = -10;
};

}  // namespace eng
