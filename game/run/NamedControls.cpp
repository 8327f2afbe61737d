/*
 * Looks up interface controls by object name and taps them by feeding touch events at their centre
 * into the current input system. A tap spans two calls: the press feeds the touch down and
 * remembers the point, and a later step feeds the touch up there. While a tap is pending another
 * is refused, since both would use the same finger id. A hold feeds a touch down without marking a
 * tap as pending, so a step does not lift it.
 */
#include "game/run/NamedControls.h"

#include "engine/ui/touch/TouchControls.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace outbreak {

namespace {

// The finger the driver uses; far from the ids real touches get.
constexpr int64_t kFinger = 7001;

// Does nothing when no input system is current. The y axis is flipped on the way: on a screen 720
// high, a point at y 700 goes in as 20.
void Feed(eng::InputEventType type, eng::Vec2 p) {
  eng::InputSystem* input = eng::InputSystem::current();
  if (!input) return;
  eng::InputEvent e;
  e.type = type;
  e.x = p.x;
  e.y = static_cast<float>(eng::Screen::height()) - p.y;  // the window reports y down
  e.fingerId = kFinger;
  input->Feed(e);
}

}  // namespace

// A match control (fire, aim, grenade) is a touch control, not a button.
static bool ShownTouchControl(std::string_view name, eng::Vec2& centre) {
  eng::TouchControl* c = eng::TouchControls::Find(name);
  if (!c || !eng::TouchControls::IsActive(name)) return false;
  auto* rt = c->gameObject()->GetComponent<eng::RectTransform>();
  if (!rt) return false;
  centre = rt->worldRect().center();
  return true;
}

eng::Button* FindShownButton(const eng::World& world, std::string_view name) {
  // "Window/Button": the button under an object named "Window" (several
  // windows have a "Button_Close").
  std::string_view within;
  // Splits at the last slash: "Shop/Button_Close" leaves "Shop" in within and "Button_Close" in
  // name. Without a slash within stays empty and the ancestor test below is skipped.
  if (size_t slash = name.rfind('/'); slash != std::string_view::npos) {
    within = name.substr(0, slash);
    name = name.substr(slash + 1);
  }
  for (eng::Button* b : world.FindObjectsOfType<eng::Button>()) {
    if (b->gameObject()->name != name || !b->isActiveAndEnabled() || !b->IsInteractable()) continue;
    if (!within.empty()) {
      bool inside = false;
      // The climb starts at the parent and goes up to the root, so an ancestor at any depth will
      // do, but the button's own name does not count.
      for (eng::Transform* t = b->transform()->parent(); t && !inside; t = t->parent())
        inside = t->gameObject()->name == within;
      if (!inside) continue;
    }
    return b;
  }
  return nullptr;
}

// Depth first: a child is tested before its own subtree, and that subtree before the next sibling.
// The root object itself is not tested.
eng::Button* FindShownButtonIn(const eng::Transform* root, std::string_view name) {
  if (!root) return nullptr;
  for (eng::Transform* child : root->children()) {
    eng::Button* b = child->gameObject()->GetComponent<eng::Button>();
    if (b && child->gameObject()->name == name && b->isActiveAndEnabled() && b->IsInteractable()) return b;
    if (eng::Button* deeper = FindShownButtonIn(child, name)) return deeper;
  }
  return nullptr;
}

eng::Text* FindShownText(const eng::World& world, std::string_view name) {
  for (eng::Text* t : world.FindObjectsOfType<eng::Text>())
    if (t->gameObject()->name == name && t->isActiveAndEnabled()) return t;
  return nullptr;
}

eng::Vec2 ScreenCenterOf(const eng::Button& button) {
  auto* rt = button.gameObject()->GetComponent<eng::RectTransform>();
  return rt ? rt->worldRect().center() : eng::Vec2(0);
}

bool ControlPresser::Press(const eng::World& world, std::string_view name) {
  eng::Button* b = FindShownButton(world, name);
  if (b) return Press(*b);
  // A name field is tapped the same way, to focus it for typing.
  eng::InputField* field = nullptr;
  for (eng::InputField* f : world.FindObjectsOfType<eng::InputField>())
    if (f->gameObject()->name == name && f->isActiveAndEnabled() && f->IsInteractable()) field = f;
  // Buttons come first, then input fields, and touch controls are tried last.
  if (!field) {
    eng::Vec2 at;
    return !pending_ && ShownTouchControl(name, at) && PressAt(at);
  }
  if (pending_) return false;
  auto* rt = field->gameObject()->GetComponent<eng::RectTransform>();
  return PressAt(rt ? rt->worldRect().center() : eng::Vec2(0));
}

bool ControlPresser::Press(const eng::Button& b) {
  if (pending_) return false;
  return PressAt(ScreenCenterOf(b));
}

// Does not look at pending_ itself, so callers must test it first. The point is kept so that Step
// lifts the finger where it went down, even if the control has moved or gone by then.
bool ControlPresser::PressAt(eng::Vec2 at) {
  at_ = at;
  Feed(eng::InputEventType::TouchDown, at_);
  pending_ = true;
  ++presses_;
  return true;
}

bool ControlPresser::Hold(const eng::World& world, std::string_view name) {
  if (eng::Button* b = FindShownButton(world, name)) {
    Feed(eng::InputEventType::TouchDown, ScreenCenterOf(*b));
    return true;
  }
  eng::Vec2 at;
  if (!ShownTouchControl(name, at)) return false;
  Feed(eng::InputEventType::TouchDown, at);
  return true;
}

void ControlPresser::Step() {
  if (!pending_) return;
  Feed(eng::InputEventType::TouchUp, at_);
  pending_ = false;
}

}  // namespace outbreak
