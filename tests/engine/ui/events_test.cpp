// Hit testing and pointer event routing.
#include <algorithm>

#include "engine/ui/Mask.h"
#include "engine/ui/Selectable.h"
#include "tests/engine/ui/UiFixture.h"

using namespace eng;

namespace {

// Writes every pointer event it gets as "name:Event".
struct Recorder : Component,
                  IPointerEnterHandler,
                  IPointerExitHandler,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  IBeginDragHandler,
                  IDragHandler,
                  IEndDragHandler,
                  IDropHandler {
  std::vector<std::string>* log;
  std::vector<Vec2>* drags = nullptr;
  explicit Recorder(std::vector<std::string>* l) : log(l) {}
  void Add(const char* what) { log->push_back(gameObject()->name + ":" + what); }
  void OnPointerEnter(PointerEventData&) override { Add("Enter"); }
  void OnPointerExit(PointerEventData&) override { Add("Exit"); }
  void OnPointerDown(PointerEventData&) override { Add("Down"); }
  void OnPointerUp(PointerEventData&) override { Add("Up"); }
  void OnPointerClick(PointerEventData&) override { Add("Click"); }
  void OnBeginDrag(PointerEventData&) override { Add("BeginDrag"); }
  void OnDrag(PointerEventData& e) override {
    Add("Drag");
    if (drags) drags->push_back(e.delta);
  }
  void OnEndDrag(PointerEventData&) override { Add("EndDrag"); }
  void OnDrop(PointerEventData&) override { Add("Drop"); }
};

class Events : public uitest::UiFixture {
 protected:
  std::vector<std::string> names(Vec2 p) {
    std::vector<std::string> out;
    for (auto& r : sys.events->RaycastAll(p)) out.push_back(r.gameObject->name);
    return out;
  }
  std::vector<std::string> log;
};

TEST_F(Events, HitsComeFrontToBackAndRespectTargetsGroupsMasksAndActivity) {
  GameObject* back = Element("Back", {0, 0}, {400, 400});
  Element("Front", {50, 50}, {100, 100});  // later sibling: drawn over Back
  GameObject* ghost = Element("Ghost", {50, 50}, {100, 100});
  ghost->GetComponent<Image>()->raycastTarget = false;
  GameObject* hidden = Element("Hidden", {50, 50}, {100, 100});
  hidden->SetActive(false);
  // A panel whose group lets touches through, with a child that would take them.
  GameObject* glass = Element("Glass", {0, 0}, {400, 400});
  glass->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  Element("GlassChild", {60, 60}, {10, 10}, glass);
  // A masked list: its row reaches outside the mask but can't be hit there.
  GameObject* view = Element("View", {200, 0}, {100, 100}, back);
  view->AddComponent<RectMask2D>();
  Element("Row", {0, 50}, {100, 200}, view);
  // A canvas created later but sorted below the first one.
  GameObject* under = w.CreateObject("Under");
  under->AddComponent<Canvas>()->sortingOrder = -1;
  Element("UnderCanvasImage", {50, 50}, {100, 100}, under);
  Frame();

  EXPECT_EQ(names({60, 60}), (std::vector<std::string>{"Front", "Back", "UnderCanvasImage"}));
  EXPECT_EQ(names({250, 70}), (std::vector<std::string>{"Row", "View", "Back"}));
  EXPECT_EQ(names({250, 180}), (std::vector<std::string>{"Back"}));  // above the mask: not the row
  canvas->sortingOrder = -2;
  EXPECT_EQ(names({60, 60}).front(), "UnderCanvasImage");
  // Sibling order changes are picked up: Back moved last covers Front.
  canvas->sortingOrder = 0;
  back->transform()->SetAsLastSibling();
  EXPECT_EQ(names({60, 60}).front(), "Back");
}

TEST_F(Events, ClickIsDownUpClickAndNeedsTheReleaseOnTheSameObject) {
  GameObject* a = Element("A", {100, 100}, {100, 100});
  GameObject* b = Element("B", {300, 100}, {100, 100});
  a->AddComponent<Recorder>(&log);
  b->AddComponent<Recorder>(&log);
  // The click handler may sit on a parent: the child image's hit goes up to it.
  MouseMove({150, 150});
  Frame();
  MouseDown({150, 150});
  Frame();
  MouseUp({152, 151});
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"A:Enter", "A:Down", "A:Up", "A:Click"}));

  // Released over B after moving there: A was dragged, so no click; B gets the drop.
  log.clear();
  MouseDown({150, 150});
  Frame();
  MouseMove({350, 150});
  MouseUp({350, 150});
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"A:Down", "A:Exit", "B:Enter", "A:BeginDrag", "A:Drag", "A:Up", "B:Drop",
                                           "A:EndDrag"}));
}

TEST_F(Events, DragDeltasAddUpAndTheDropReachesTheTarget) {
  GameObject* handle = Element("Handle", {100, 100}, {50, 50});
  GameObject* slot = Element("Slot", {400, 100}, {100, 100});
  std::vector<Vec2> drags;
  handle->AddComponent<Recorder>(&log)->drags = &drags;
  slot->AddComponent<Recorder>(&log);
  const Vec2 start{110, 110};
  TouchDown(3, start);
  Frame();
  // Small steps: the first ones stay under the drag threshold.
  Vec2 p = start;
  for (int i = 0; i < 80; ++i) {
    p += Vec2(4, 0.5f);
    TouchMove(3, p);
    Frame();
  }
  TouchUp(3, p);
  Frame();
  Vec2 sum(0);
  for (Vec2 d : drags) sum += d;
  EXPECT_NEAR(sum.x, p.x - start.x, 1e-3f);
  EXPECT_NEAR(sum.y, p.y - start.y, 1e-3f);
  ASSERT_GE(log.size(), 6u);
  std::vector<std::string> head(log.begin(), log.begin() + 4);
  EXPECT_EQ(head, (std::vector<std::string>{"Handle:Enter", "Handle:Down", "Handle:BeginDrag", "Handle:Drag"}));
  // Released over the slot: up on the handle, no click, drop on the slot, end of drag, and the finger leaves.
  std::vector<std::string> end(log.end() - 4, log.end());
  EXPECT_EQ(end, (std::vector<std::string>{"Handle:Up", "Slot:Drop", "Handle:EndDrag", "Slot:Exit"}));
  EXPECT_EQ(std::count(log.begin(), log.end(), "Handle:Click"), 0);
}

TEST_F(Events, TwoTouchesPressTwoButtonsAtOnce) {
  GameObject* fire = Element("Fire", {1000, 100}, {120, 120});
  GameObject* jump = Element("Jump", {1150, 250}, {100, 100});
  auto* fb = fire->AddComponent<Button>();
  auto* jb = jump->AddComponent<Button>();
  int fireClicks = 0, jumpClicks = 0;
  fb->onClick.AddListener([&] { ++fireClicks; });
  jb->onClick.AddListener([&] { ++jumpClicks; });
  TouchDown(10, {1050, 150});
  TouchDown(11, {1200, 300});
  Frame();
  EXPECT_TRUE(fb->IsPressed());
  EXPECT_TRUE(jb->IsPressed());
  ASSERT_NE(sys.events->GetPointer(0), nullptr);
  ASSERT_NE(sys.events->GetPointer(1), nullptr);
  EXPECT_EQ(sys.events->GetPointer(0)->pointerPress.get(), fire);
  EXPECT_EQ(sys.events->GetPointer(1)->pointerPress.get(), jump);
  // One finger lifts; the other keeps its button down.
  TouchUp(10, {1050, 150});
  Frame();
  EXPECT_EQ(fireClicks, 1);
  EXPECT_EQ(jumpClicks, 0);
  EXPECT_FALSE(fb->IsPressed());
  EXPECT_TRUE(jb->IsPressed());
  TouchUp(11, {1200, 300});
  Frame();
  EXPECT_EQ(jumpClicks, 1);
  EXPECT_TRUE(sys.events->pointers().empty());
}

TEST_F(Events, ButtonsThatCantBeUsedIgnoreClicks) {
  GameObject* panel = Element("Panel", {0, 0}, {600, 600}, nullptr, false);
  GameObject* go = Element("Button", {100, 100}, {100, 100}, panel);
  auto* button = go->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  button->interactable = false;
  Tap({150, 150});
  EXPECT_EQ(clicks, 0);
  button->interactable = true;
  auto* group = panel->AddComponent<CanvasGroup>();
  group->interactable = false;
  Tap({150, 150});
  EXPECT_EQ(clicks, 0);
  group->interactable = true;
  Tap({150, 150});
  EXPECT_EQ(clicks, 1);
  // The pressed tint shows while held (no fade).
  button->colors.fadeDuration = 0;
  TouchDown(0, {150, 150});
  Frame();
  EXPECT_EQ(go->GetComponent<Image>()->tint(), button->colors.pressedColor);
  TouchUp(0, {150, 150});
  Frame();
}

TEST_F(Events, QuickTapWithinOneFrameStillClicks) {
  GameObject* go = Element("Button", {100, 100}, {100, 100});
  int clicks = 0;
  go->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  TouchDown(0, {150, 150});
  TouchUp(0, {150, 150});
  Frame();  // the finger counts as down for this frame...
  EXPECT_EQ(clicks, 0);
  Frame();  // ...and lifts in the next
  EXPECT_EQ(clicks, 1);
  MouseDown({150, 150});
  MouseUp({150, 150});
  Frame();
  EXPECT_EQ(clicks, 2);
}

}  // namespace
