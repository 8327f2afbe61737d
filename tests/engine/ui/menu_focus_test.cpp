// Menus by keyboard and gamepad: the focus moves between the buttons a click
// could reach, Enter or A presses, a frame shows where the focus is.
#include "engine/ui/MenuFocus.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using namespace eng;

class MenuFocusTest : public uitest::UiFixture {
 protected:
  MenuFocusTest() {
    focus = w.AddOwnedSystem(std::make_unique<MenuFocus>());
    // A row of three and one button under the middle one:
    //   [A] [B] [C]
    //       [D]
    Add("A", {100, 500});
    Add("B", {400, 500});
    Add("C", {700, 500});
    Add("D", {400, 300});
    Frame();
  }
  Button* Add(const std::string& name, Vec2 pos) {
    GameObject* g = Element(name, pos, {200, 80});
    auto* b = g->AddComponent<Button>();
    b->onClick.AddListener([this, name] { ++clicks[name]; });
    buttons[name] = b;
    return b;
  }
  void Press(int key) {
    Key(InputEventType::KeyDown, key);
    Frame();
    Key(InputEventType::KeyUp, key);
    Frame();
  }
  void Pad(ControllerButton b) {
    InputEvent e;
    e.type = InputEventType::ControllerButtonDown;
    e.button = static_cast<int>(b);
    sys.input->Feed(e);
    Frame();
    e.type = InputEventType::ControllerButtonUp;
    sys.input->Feed(e);
    Frame();
  }
  std::string Focused() const {
    Selectable* s = focus->focused();
    return s ? s->gameObject()->name : "";
  }
  MenuFocus* focus = nullptr;
  std::map<std::string, Button*> buttons;
  std::map<std::string, int> clicks;
};

TEST_F(MenuFocusTest, ArrowsAndThePadMoveTheFocusAndEnterOrAPresses) {
  EXPECT_EQ(Focused(), "");
  Press(eng::Key::Right);  // the first press shows the focus where it starts: top left
  EXPECT_EQ(Focused(), "A");
  EXPECT_TRUE(focus->frameShown());
  ASSERT_NE(focus->frame(), nullptr);
  EXPECT_EQ(focus->frame()->transform()->parent(), buttons["A"]->gameObject()->transform());
  struct Step {
    int key;
    ControllerButton pad;
    const char* after;
  } steps[] = {
      {eng::Key::Right, {}, "B"},         {eng::Key::Right, {}, "C"},
      {eng::Key::Right, {}, "C"},  // nothing further right
      {eng::Key::Down, {}, "C"},   // D is more to the side than below C
      {eng::Key::Left, {}, "B"},          {eng::Key::Down, {}, "D"},
      {0, ControllerButton::DpadUp, "B"}, {0, ControllerButton::DpadLeft, "A"},
      {eng::Key::Tab, {}, "B"},           {eng::Key::Tab, {}, "C"},
      {eng::Key::Tab, {}, "D"},           {eng::Key::Tab, {}, "A"},
  };
  for (const Step& s : steps) {
    if (s.key)
      Press(s.key);
    else
      Pad(s.pad);
    EXPECT_EQ(Focused(), s.after) << s.key;
  }
  Press(eng::Key::Return);
  EXPECT_EQ(clicks["A"], 1);
  Press(eng::Key::Right);
  Pad(ControllerButton::A);
  EXPECT_EQ(clicks["B"], 1);
  EXPECT_EQ(clicks["A"], 1);
  // The frame is drawn around the focused button, a little outside it.
  Rect button = RectTransform::Of(buttons["B"]->gameObject())->worldRect();
  Rect frame = RectTransform::Of(focus->frame())->worldRect();
  EXPECT_LT(frame.x, button.x);
  EXPECT_GT(frame.xMax(), button.xMax());
}

// A panel on top (a pop-up) hides the buttons under it from the focus; a
// disabled button is skipped; a click hides the frame until the next key.
TEST_F(MenuFocusTest, OnlyButtonsAClickCouldReachTakeTheFocus) {
  buttons["B"]->interactable = false;
  Element("PopUp", {650, 450}, {300, 200});  // covers C, drawn after it
  Frame();
  std::vector<Selectable*> all = focus->Candidates(w);
  std::vector<std::string> names;
  for (Selectable* s : all) names.push_back(s->gameObject()->name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"A", "D"}));
  Press(eng::Key::Right);
  EXPECT_EQ(Focused(), "A");
  Press(eng::Key::Right);
  EXPECT_EQ(Focused(), "D") << "B is disabled and C under the pop-up: D is the one to the right";
  Press(eng::Key::Up);
  EXPECT_EQ(Focused(), "D") << "nothing reachable above";
  MouseDown({10, 10});
  Frame();
  MouseUp({10, 10});
  Frame();
  EXPECT_FALSE(focus->frameShown());
  Press(eng::Key::Return);  // the first key only shows the focus again
  EXPECT_EQ(clicks["D"], 0);
  EXPECT_TRUE(focus->frameShown());
}

TEST_F(MenuFocusTest, APlayingMatchKeepsItsKeys) {
  for (int i = 0; i < 3; ++i) {
    focus->BlockForThisFrame(w.clock().frameCount);
    Press(eng::Key::Right);
  }
  EXPECT_EQ(Focused(), "");
  EXPECT_FALSE(focus->frameShown());
}

}  // namespace
