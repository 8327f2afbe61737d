#pragma once
// A headless world with the UI systems and a screen-space canvas, plus
// helpers that feed pointer input the way the window backend does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/PointerEvents.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace uitest {

using namespace eng;

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() {
    Screen::SetSize(1280, 720);
    Input::SetSimulateTouchWithMouse(false);
    sys = InstallUi(w);
    canvasObj = w.CreateObject("Canvas");
    canvas = canvasObj->AddComponent<Canvas>();
  }
  ~UiFixture() override { Screen::SetSize(1280, 720); }

  // A child element: anchored at the canvas' lower left so that
  // anchoredPosition is the screen position of its pivot (canvas scale 1).
  GameObject* Element(const std::string& name, Vec2 pos, Vec2 size, GameObject* parent = nullptr, bool image = true) {
    GameObject* g = w.CreateObject(name, parent ? parent : canvasObj);
    auto* rt = RectTransform::Of(g);
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    if (image) g->AddComponent<Image>();
    return g;
  }

  void Frame() { w.Step(1.f / 60.f); }

  // Pointer input in screen pixels with y up (the window reports y down).
  void Feed(InputEventType type, Vec2 p, int64_t finger = 0, int button = 0) {
    testsupport::FeedPointer(sys.input, type, p, finger, button);
  }
  void TouchDown(int64_t f, Vec2 p) { Feed(InputEventType::TouchDown, p, f); }
  void TouchMove(int64_t f, Vec2 p) { Feed(InputEventType::TouchMove, p, f); }
  void TouchUp(int64_t f, Vec2 p) { Feed(InputEventType::TouchUp, p, f); }
  void MouseMove(Vec2 p) { Feed(InputEventType::MouseMove, p); }
  void MouseDown(Vec2 p, int b = 0) { Feed(InputEventType::MouseDown, p, 0, b); }
  void MouseUp(Vec2 p, int b = 0) { Feed(InputEventType::MouseUp, p, 0, b); }
  void Key(InputEventType type, int key) {
    InputEvent e;
    e.type = type;
    e.key = key;
    sys.input->Feed(e);
  }
  void Type(const std::string& text) {
    InputEvent e;
    e.type = InputEventType::TextInput;
    e.text = text;
    sys.input->Feed(e);
  }
  void Tap(Vec2 p, int64_t f = 0) {
    TouchDown(f, p);
    Frame();
    TouchUp(f, p);
    Frame();
  }

  const DrawList2D& drawList() const { return sys.ui->drawList(); }

  World w;
  UiSystems sys;
  GameObject* canvasObj = nullptr;
  Canvas* canvas = nullptr;
};

inline void ExpectRect(const Rect& r, float x, float y, float width, float height, float eps = 0.01f) {
  EXPECT_NEAR(r.x, x, eps);
  EXPECT_NEAR(r.y, y, eps);
  EXPECT_NEAR(r.width, width, eps);
  EXPECT_NEAR(r.height, height, eps);
}

}  // namespace uitest
