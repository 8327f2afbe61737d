// The window framework in a headless menu scene: the real root canvas and
// panel templates, plus small window templates written for the test. Close
// buttons are pressed with scripted clicks through the event system.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioAnimComponents.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/platform/Screen.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Content.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiSystem.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/UIAdaptation.h"
#include "game/ui/UIBaseWindow.h"
#include "game/ui/UIMainController.h"
#include "game/ui/UIWindowManager.h"
#include "game/ui/UIWindowPanel.h"
#include "game/ui/UiFramework.h"
#include "tests/support/PointerEvents.h"
#include "tests/support/GameWorld.h"

namespace {

using namespace eng;
using namespace outbreak;
namespace fs = std::filesystem;

// A window that counts its hooks and closes itself from its close button.
class ProbeWindow : public UIBaseWindow {
 public:
  // Filled from the template's path "Content/Button_Close", and needed by the time Awake adds the
  // listener.
  Ref<Button> closeBtn;
  // Chooses the stack that the close button pops. It must agree with how the test opens the
  // window, by Push or by HttpPush.
  bool isPopUp = false;
  int enables = 0, disables = 0, enters = 0, exits = 0;
  void Awake() override {
    UIBaseWindow::Awake();
    // The button doesn't name its own window: it pops whatever is on top of the stack. The
    // controller is looked up at the click, not at Awake, because it may be gone by then.
    EventTriggerListener::OnClickAddListener(closeBtn.get(), [this] {
      if (!UIMainController::instance) return;
      if (isPopUp)
        UIMainController::instance->HttpPop(nullptr);
      else
        UIMainController::instance->Pop();
    });
  }
  void OnWindowEnable() override {
    ++enables;
    UIBaseWindow::OnWindowEnable();
  }
  void OnWindwoDisable() override {
    ++disables;
    UIBaseWindow::OnWindwoDisable();
  }
  // Unlike the two hooks above, these count without calling the base class.
  void OnWindowEnter() override { ++enters; }
  void OnWindowExit() override { ++exits; }
};

void RegisterOnce() {
  // Every SetUp calls this, but the registry is global, so the static's initialiser does the work
  // once per process.
  static bool done = [] {
    auto& r = ComponentRegistry::Global();
    RegisterUiComponents(r);
    RegisterAudioAnimComponents(r);
    RegisterUiFrameworkComponents(r);
    auto b = r.Register<ProbeWindow>("ProbeWindow");
    // The names must match the keys that WindowJson writes, or the button and the pop-up flag
    // would not be set.
    RegisterWindowFields(b).Field("closeBtn", &ProbeWindow::closeBtn).Field("isPopUp", &ProbeWindow::isPopUp);
    return true;
  }();
  (void)done;
}

// `animated` adds two parts that belong together, the Animator component and the window's
// reference to it; `popUp` only sets the flag.
std::string WindowJson(bool animated, bool popUp) {
  std::string comps = R"({"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]})";
  if (animated) comps += R"(, {"type": "Animator"})";
  // WindowJson(true, false) ends this component with "isPopUp": false, "animator": "."} while an
  // unanimated window has no animator key at all.
  comps += std::string(R"(, {"type": "ProbeWindow", "closeBtn": "Content/Button_Close", "isPopUp": )") +
           (popUp ? "true" : "false") + (animated ? R"(, "animator": ".")" : "") + "}";
  // The window and its Content stretch over the whole parent, and the 200 by 100 button sits in
  // the middle, where ClickClose presses.
  return R"({"name": "W", "components": [)" + comps + R"(], "children": [{"name": "Content", "components": [
    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
    "children": [{"name": "Button_Close", "components": [
      {"type": "RectTransform", "sizeDelta": [200, 100]}, {"type": "Image", "sprite": "solid"}, {"type": "Button"}]}]}]})";
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterOnce();
    Content::SetRoot("");
    // The real folder has to be worked out before the root moves to the temporary one below.
    const fs::path real = fs::path(Content::Root()) / "templates/UIInterface";
    // The test's name is part of the folder's name, so two tests of one run don't share files.
    root = fs::temp_directory_path() / ("uifw_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    const fs::path ui = root / "templates/UIInterface";
    fs::create_directories(ui / "Common");
    fs::create_directories(ui / "Windows");
    fs::copy_file(real / "Common/UIWindowPanel.json", ui / "Common/UIWindowPanel.json");
    fs::copy_file(real / "Windows/UIRoot.json", ui / "Windows/UIRoot.json");
    // Setting and ShopPlane animate; MapChoosePlane does not; two pop-ups. No "LeaderBoard".
    Write(ui / "Setting.json", WindowJson(true, false));
    Write(ui / "ShopPlane.json", WindowJson(true, false));
    Write(ui / "MapChoosePlane.json", WindowJson(false, false));
    // The file name is not the kind's name: UIType::RecieveRewardPlane loads the template
    // "RecieveReward".
    Write(ui / "RecieveReward.json", WindowJson(true, true));
    Write(ui / "MoreMoneyPlane.json", WindowJson(false, true));
    Content::SetRoot(root.string());
    // Templates cached under an earlier root would otherwise be used in place of the files just
    // written.
    Resources::ClearCache();
    Screen::SetSize(1280, 720);
    Input::SetSimulateTouchWithMouse(false);
    sys.input = game.services().input;
    // The manager is a singleton that outlives each test's world, so its entries could still point
    // at the last test's destroyed windows.
    UIWindowManager::GetInstance()->allWindowDic.clear();
    w.BeginConstruction();
    mainPlane = w.CreateObject("MainPlane");
    GameObject* canvas = Resources::Instantiate(w, Resources::LoadTemplate("UIInterface/Windows/UIRoot"));
    w.EndConstruction();
    ASSERT_NE(canvas, nullptr);
    mc = canvas->GetComponent<UIMainController>();
    ASSERT_NE(mc, nullptr);
    ASSERT_EQ(UIMainController::instance, mc);
    // Linked by hand before the first frame. The tests read this object's active state to see
    // whether the menu behind the windows is showing.
    mc->mainPlane = mainPlane;
    Step();
  }
  void TearDown() override {
    Content::SetRoot("");
    Resources::ClearCache();
    std::error_code ec;
    // The folder must go, because copy_file in SetUp fails if its target already exists.
    fs::remove_all(root, ec);
  }
  static void Write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
  void Step(float seconds = 1 / 60.f) {
    // The small slack stops rounding in the running sum from adding a frame: Step(0.2f) runs 12
    // frames, and the default runs one.
    for (float t = 0; t < seconds - 1e-4f; t += 1 / 60.f) w.Step(1 / 60.f);
  }
  // The cast is unchecked. It holds because every window template written in SetUp carries a
  // ProbeWindow.
  ProbeWindow* Win(UIType t) { return static_cast<ProbeWindow*>(UIWindowManager::GetInstance()->GetWindow(t, &w)); }
  // Asks the panel around the window, which is what gets hidden; the panel's parent is the layer
  // that LayerOf returns.
  bool Shown(UIType t) { return Win(t)->uiWindowPanel->gameObject()->activeSelf(); }
  GameObject* LayerOf(UIType t) { return Win(t)->uiWindowPanel->transform()->parent()->gameObject(); }
  // A person's click on the top window's close button (the centre of the screen).
  void ClickClose() {
    // Press and release go into separate frames, so the event system sees a full click. The point
    // is half of the 1280 by 720 set in SetUp.
    testsupport::FeedPointer(sys.input, InputEventType::MouseDown, {640, 360});
    Step();
    testsupport::FeedPointer(sys.input, InputEventType::MouseUp, {640, 360});
    Step();
  }
  void PressBack() {
    InputEvent e;
    e.type = InputEventType::KeyDown;
    e.key = Key::Escape;
    sys.input->Feed(e);
    Step();
    // No Step follows the release, so a press costs one frame and the release is left for the
    // caller's next Step.
    e.type = InputEventType::KeyUp;
    sys.input->Feed(e);
  }

  fs::path root;
  // The world's own fixed step, 0.02 s.
  testsupport::GameWorld game{[] {
    testsupport::GameWorldOptions o;
    o.fixedDt = 0.02f;
    return o;
  }()};
  // Members are initialised in the order they are declared, so `game` has to stay above this
  // reference.
  World& w = game.world();
  UiSystems sys;
  GameObject* mainPlane = nullptr;
  UIMainController* mc = nullptr;
};

TEST_F(WindowTest, PushingAnOpenWindowUnwindsToItWithoutReplayingItsOpening) {
  mc->Push(UIType::Setting);
  mc->Push(UIType::ShopPlane);
  ProbeWindow* a = Win(UIType::Setting);
  ProbeWindow* b = Win(UIType::ShopPlane);
  EXPECT_FALSE(mainPlane->activeSelf());
  EXPECT_EQ(LayerOf(UIType::Setting)->name, "UIRootBack");
  EXPECT_EQ(LayerOf(UIType::ShopPlane)->name, "UIRootFront");
  EXPECT_TRUE(Shown(UIType::Setting)) << "a covered window stays active";
  EXPECT_EQ(a->exits, 1);

  // The stack goes from Setting, ShopPlane back to Setting alone: what lay above the window is
  // closed, and no second entry is added.
  mc->Push(UIType::Setting);
  EXPECT_EQ(mc->windowStack(), std::vector<UIType>{UIType::Setting});
  EXPECT_EQ(mc->GetCurrentUIType(), UIType::Setting);
  EXPECT_EQ(LayerOf(UIType::Setting)->name, "UIRootFront");
  EXPECT_EQ(a->enables, 1) << "A came back without its opening animation";
  EXPECT_EQ(a->enters, 1);
  EXPECT_EQ(b->disables, 1);
  // The animator's "IS" is -1 while closing and 1 once opened, as the next test checks.
  EXPECT_EQ(b->animator->GetFloat("IS"), -1.f);
  EXPECT_TRUE(b->isClosing());
  EXPECT_EQ(Win(UIType::Setting), a) << "never a second instance";
  EXPECT_EQ(w.Find("ShopPlane")->transform()->parent()->gameObject()->name, "ShopPlanePanel");
}

TEST_F(WindowTest, ClosingIsInstantWithoutAnimatorAndAfterTheAnimationWithOne) {
  struct Case {
    UIType type;
    bool animated;
  };
  // Both cases share one world, so the first must leave the stack empty and the main plane showing
  // for the second to start clean.
  for (Case c : {Case{UIType::MapChoosePlane, false}, Case{UIType::Setting, true}}) {
    SCOPED_TRACE(UITypeName(c.type));
    mc->Push(c.type);
    Step(0.2f);
    EXPECT_TRUE(Shown(c.type));
    if (c.animated) {
      EXPECT_EQ(Win(c.type)->animator->GetFloat("IS"), 1.f);
      EXPECT_EQ(Win(c.type)->animator->GetCurrentAnimatorStateInfo().name, "Idle");
    }
    ClickClose();
    EXPECT_EQ(mc->GetCurrentUIType(), UIType::UnKnown);
    EXPECT_TRUE(mainPlane->activeSelf());
    if (c.animated) {
      EXPECT_TRUE(Shown(c.type)) << "still playing its closing animation";
      // The stack and the main plane change at the click; only the panel lingers. These steps
      // bracket the closing time: still shown about 0.5 s after the click, gone by about 0.75 s.
      Step(0.5f);
      EXPECT_TRUE(Shown(c.type));
      Step(0.2f);
    }
    EXPECT_FALSE(Shown(c.type));
  }
}

TEST_F(WindowTest, ReopeningDuringTheClosingAnimationKeepsTheWindowOpen) {
  mc->Push(UIType::Setting);
  Step(0.1f);
  mc->Pop();
  // 0.3 s falls inside the closing animation. The full second after the new Push runs well past
  // the moment when the first close would have hidden the panel.
  Step(0.3f);
  mc->Push(UIType::Setting);
  Step(1.0f);
  EXPECT_TRUE(Shown(UIType::Setting));
  EXPECT_EQ(mc->GetCurrentUIType(), UIType::Setting);
  EXPECT_FALSE(mainPlane->activeSelf());
}

TEST_F(WindowTest, RewardNoticeReplacesTheOpenPopUpAndLeavesMainWindowsAlone) {
  mc->Push(UIType::Setting);
  mc->HttpPush(UIType::RecieveRewardPlane);
  EXPECT_EQ(mc->httpWindowStack(), std::vector<UIType>{UIType::RecieveRewardPlane}) << "no pop-up open: it just opens";
  EXPECT_EQ(LayerOf(UIType::RecieveRewardPlane)->name, "UIRootHelp");
  mc->HttpPop(nullptr);
  // Lets the animated reward window finish closing, so the second half starts with no pop-up on
  // screen.
  Step(1.0f);

  // This pop-up has no Animator, so once replaced it must be hidden at once, and the check below
  // needs no Step.
  mc->HttpPush(UIType::MoreMoneyPlane);
  mc->HttpPush(UIType::RecieveRewardPlane);
  EXPECT_EQ(mc->httpWindowStack(), std::vector<UIType>{UIType::RecieveRewardPlane});
  EXPECT_FALSE(Shown(UIType::MoreMoneyPlane));
  EXPECT_TRUE(Shown(UIType::RecieveRewardPlane));
  EXPECT_TRUE(Shown(UIType::Setting));
  EXPECT_EQ(mc->GetCurrentUIType(), UIType::Setting);
  EXPECT_FALSE(mainPlane->activeSelf());
}

TEST_F(WindowTest, HttpPopRunsTheCallbackOnlyWhenNoPopUpIsOpen) {
  int calls = 0;
  mc->HttpPop([&] { ++calls; });
  EXPECT_EQ(calls, 1);
  mc->HttpPush(UIType::MoreMoneyPlane);
  // With a pop-up open, the call closes it and leaves the callback unrun, so the count stays at 1.
  mc->HttpPop([&] { ++calls; });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(mc->GetCurrentHTTPUIType(), UIType::UnKnown);
  EXPECT_FALSE(Shown(UIType::MoreMoneyPlane));
  mc->HttpPop(nullptr);  // empty and no callback: nothing
}

TEST_F(WindowTest, PopOnAnEmptyStackChangesNothing) {
  LogCapture log;
  mc->Pop();
  EXPECT_TRUE(mainPlane->activeSelf());
  EXPECT_EQ(mc->GetCurrentUIType(), UIType::UnKnown);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  // Closing twice from one button: the second close must not disturb the next window.
  mc->Push(UIType::MapChoosePlane);
  mc->Pop();
  // This one meets an empty stack, since the Pop before it has already closed MapChoosePlane.
  mc->Pop();
  mc->Push(UIType::Setting);
  EXPECT_EQ(mc->windowStack(), std::vector<UIType>{UIType::Setting});
  EXPECT_TRUE(Shown(UIType::Setting));
}

TEST_F(WindowTest, AKindWithoutTemplateLogsOneErrorAndChangesNothing) {
  mc->Push(UIType::Setting);
  // A panel or window left half built by the failed push would raise this count.
  const size_t objects = w.objects().size();
  for (bool popUp : {false, true}) {
    SCOPED_TRACE(popUp ? "HttpPush" : "Push");
    LogCapture log;
    if (popUp)
      mc->HttpPush(UIType::LeaderBoard);
    else
      mc->Push(UIType::LeaderBoard);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "LeaderBoard"));
    EXPECT_EQ(mc->windowStack(), std::vector<UIType>{UIType::Setting});
    EXPECT_TRUE(mc->httpWindowStack().empty());
    EXPECT_EQ(LayerOf(UIType::Setting)->name, "UIRootFront");
    // Setting must not even be told that it was covered, so the template has to be found before
    // the open window is touched.
    EXPECT_EQ(Win(UIType::Setting)->exits, 0);
    EXPECT_EQ(w.objects().size(), objects);
  }
  LogCapture log;
  // The new window must be known to exist before the front one closes, or a failed Replace would
  // leave the player with nothing open.
  mc->Replace(UIType::LeaderBoard);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_EQ(mc->GetCurrentUIType(), UIType::Setting);
  EXPECT_TRUE(Shown(UIType::Setting));
}

TEST_F(WindowTest, ReplaceSwapsOnlyTheFrontWindow) {
  mc->Push(UIType::MapChoosePlane);
  mc->Push(UIType::Setting);
  mc->Replace(UIType::ShopPlane);
  EXPECT_EQ(mc->windowStack(), (std::vector<UIType>{UIType::MapChoosePlane, UIType::ShopPlane}));
  EXPECT_EQ(LayerOf(UIType::MapChoosePlane)->name, "UIRootBack");
  // The first click closes ShopPlane and brings MapChoosePlane to the front. The second lands
  // while ShopPlane is still playing its closing animation, and must close MapChoosePlane all the
  // same.
  ClickClose();
  ClickClose();
  EXPECT_TRUE(mainPlane->activeSelf());
  EXPECT_EQ(mc->GetCurrentUIType(), UIType::UnKnown);
}

TEST_F(WindowTest, BackPressedTwiceWithinHalfASecondQuits) {
  PressBack();
  // With the press's own frame the first two presses are 37 frames apart, about 0.62 s. The second
  // then opens a new pair, and the third follows it after 19 frames, about 0.32 s, which quits.
  Step(0.6f);
  PressBack();
  EXPECT_FALSE(w.quitRequested()) << "0.6 s apart is two single presses";
  Step(0.3f);
  PressBack();
  EXPECT_TRUE(w.quitRequested());
}

TEST(UIAdaptationTest, WiderThanSixteenByNineMatchesHeight) {
  struct Case {
    int w, h;
    float match;
  };
  // 1280x720 is exactly 16:9 and still gives 0; 2400x1080 is about 2.22 against 1.78 and gives 1.
  // A height of zero must give 0 as well, not a division by zero.
  for (Case c :
       {Case{1280, 720, 0.f}, Case{1920, 1080, 0.f}, Case{2400, 1080, 1.f}, Case{1024, 768, 0.f}, Case{1, 0, 0.f}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_EQ(UIAdaptation::MatchFor(c.w, c.h), c.match);
  }
}

TEST(UIResourceDefinesTest, KindsMapToTheirTemplates) {
  // The template's name can differ from the kind's: SignPlane loads "DailyBonus", while UITypeName
  // still returns "SignPlane". UnKnown has no template and gives an empty path.
  EXPECT_EQ(UIResourceDefines::GetUIPrefabPath(UIType::SignPlane), "DailyBonus");
  EXPECT_EQ(UIResourceDefines::GetUIPrefabPath(UIType::RecieveRewardPlane), "RecieveReward");
  EXPECT_EQ(UIResourceDefines::GetUIPrefabPath(UIType::UnKnown), "");
  EXPECT_EQ(UITypeName(UIType::SignPlane), "SignPlane");
}

}  // namespace
