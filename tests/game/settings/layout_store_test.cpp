// The control layout: the first start's defaults, a damaged or half-written save, the editor's
// drag, size, default, save and cancel, and a layout saved at one resolution used at another.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Transform.h"
#include "engine/input/InputEvent.h"
#include "engine/platform/Screen.h"
#include "engine/resources/Resources.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/GameUtility.h"
#include "game/data/ArchiveData.h"
#include "game/hud/customize/CtlCustomize.h"
#include "game/hud/customize/UICtlCustomize.h"
#include "tests/support/GameWorld.h"
#include "tests/support/PointerEvents.h"

using namespace eng;
using namespace outbreak;

namespace {

// The one id that ties together the stored keys, the editor's Item_Fire handle and the live button
// in these tests.
constexpr int kFire = 0;

// A layout lives in three places that the tests compare: the handle in the editor, the stored
// numbers and the live control. Open must run before DragFire or any use of the editor pointers.
class Layout : public testsupport::GameWorldTest {
 protected:
  // The settings panel holds the layout store and the editor, as in the menu.
  // A screen canvas scaled like the game's (1280x720 reference, by height).
  GameObject* ScreenCanvas(const char* name) {
    GameObject* c = world().CreateObject(name);
    c->AddComponent<RectTransform>();
    c->AddComponent<Canvas>();
    auto* scaler = c->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = Vec2(1280, 720);
    // A match of 1 scales by height alone: a 768 pixel high screen gives 768 / 720, about 1.067,
    // whatever its width.
    scaler->matchWidthOrHeight = 1.f;
    return c;
  }
  void Open() {
    // The canvas is made once and kept, so a test can destroy the panel and call Open again under
    // the same root.
    if (!root) root = ScreenCanvas("WindowCanvas");
    panel = Resources::Instantiate(world(), Resources::LoadTemplate("UIInterface/Setting"), root);
    ASSERT_NE(panel, nullptr);
    Step();
    editorObj = GameUtility::FindDeepChild(panel->transform(), "CtlCustomize")->gameObject();
    editor = editorObj->GetComponent<UICtlCustomize>();
    ASSERT_NE(editor, nullptr);
    editor->Show();
    Step();
    fire = GameUtility::FindDeepChild<UICtlCustomizeItem>(editorObj->transform(), "Item_Fire");
    ASSERT_NE(fire, nullptr);
  }
  // A live fire button as in the match's controls.
  RectTransform* LiveControl() {
    GameObject* canvas = ScreenCanvas("LiveCanvas");
    GameObject* g = world().CreateObject("LiveFire");
    g->transform()->SetParent(canvas->transform(), false);
    auto* rt = g->AddComponent<RectTransform>();
    // Anchored to the lower right corner, so a control inside the screen has a negative x, like
    // the -500 stored in the scale test.
    rt->anchorMin = rt->anchorMax = Vec2(1, 0);
    rt->sizeDelta = Vec2(176, 176);
    auto* live = g->AddComponent<UICtlCustomzeItemInGame>();
    live->id = kFire;
    live->RecT = rt;
    // Comes last because it places the control from the id and the rect set just above.
    live->Apply();
    return rt;
  }
  float Stored(const char* v) { return ArchiveData::GetInstance().GetCustomButtonSize(kFire, v); }
  // The distance is in screen pixels. Eight equal moves, one per frame, end exactly at the release
  // point; at 1280x720 the canvas scale is 1, so pixels equal canvas units there.
  void DragFire(Vec2 by) {
    const Vec2 from = fire->GetComponent<RectTransform>()->worldRect().center();
    testsupport::FeedPointer(game.services().input, InputEventType::TouchDown, from, 3);
    Step();
    for (int i = 1; i <= 8; ++i) {
      testsupport::FeedPointer(game.services().input, InputEventType::TouchMove, from + by * (i / 8.f), 3);
      Step();
    }
    testsupport::FeedPointer(game.services().input, InputEventType::TouchUp, from + by, 3);
    Step(2);
  }

  GameObject* root = nullptr;
  GameObject* panel = nullptr;
  GameObject* editorObj = nullptr;
  UICtlCustomize* editor = nullptr;
  UICtlCustomizeItem* fire = nullptr;
};

TEST_F(Layout, FirstStartStoresTheDefaultsAndTheFlagLast) {
  Open();
  const CtlCustomizeDataRecord* r = CtlCustomize::Instance->GetCustomRecord(kFire);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(Prefs::GetInt(CtlCustomize::kFlagKey, 0), 1);
  // The player's values start as copies of the record's default position with a factor of 1, and
  // the handle must stand at the same spot.
  EXPECT_FLOAT_EQ(Stored("PX"), r->DefaultPosition.x);
  EXPECT_FLOAT_EQ(Stored("PY"), r->DefaultPosition.y);
  EXPECT_FLOAT_EQ(Stored("Scale"), 1.f);
  EXPECT_EQ(fire->GetComponent<RectTransform>()->anchoredPosition, Vec2(r->DefaultPosition.x, r->DefaultPosition.y));
  // Every record of the content has a handle in the editor and a live control id.
  EXPECT_EQ(editor->ctlItems.size(), CtlCustomize::Instance->CtlCustomizeDataList.size());
}

TEST_F(Layout, AStoredScaleOfZeroOrLessOrNotANumberReadsAsTheDefault) {
  for (float bad : {0.f, -2.f, std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(bad);
    // With the flag set the store counts as already filled, so the values written below are read
    // and not replaced by the first start's defaults.
    Prefs::SetInt(CtlCustomize::kFlagKey, 1);
    ArchiveData::GetInstance().SetCustomButtonSize(kFire, "PX", -500);
    ArchiveData::GetInstance().SetCustomButtonSize(kFire, "PY", 300);
    ArchiveData::GetInstance().SetCustomButtonSize(kFire, "Scale", bad);
    GameObject* g = world().CreateObject("Store");
    auto* store = g->AddComponent<CtlCustomize>();
    ASSERT_EQ(CtlCustomize::Instance.get(), store);
    const CtlCustomizeDataRecord* r = store->GetCustomRecord(kFire);
    EXPECT_FLOAT_EQ(r->Scale, 1.f);
    EXPECT_FLOAT_EQ(r->PX, -500.f) << "the position is the player's";
    RectTransform* live = LiveControl();
    // A scale of zero or less would make the button vanish or flip, and NaN fails this comparison
    // too.
    EXPECT_GT(live->localScale().x, 0.f);
    // The next round expects its own new store to be the Instance, so this one is removed at once.
    world().DestroyImmediate(g);
  }
}

TEST_F(Layout, DragAndSizeThenSaveMoveTheLiveControlAndStoreTheFactor) {
  Open();
  // Made before the save, and Apply is not called on it again, so any later move must come from
  // Save itself.
  RectTransform* live = LiveControl();
  const float px = Stored("PX"), py = Stored("PY");
  DragFire(Vec2(40, -25));
  auto* slider = GameUtility::FindDeepChild<Slider>(editorObj->transform(), "SizeSlider");
  ASSERT_TRUE(slider && slider->gameObject()->activeSelf()) << "the slider shows for the picked handle";
  slider->SetValue(1.25f);
  EXPECT_EQ(GameUtility::FindDeepChild<Text>(editorObj->transform(), "SizeValue")->text, "125%");
  EXPECT_FLOAT_EQ(fire->GetComponent<RectTransform>()->localScale().x, 1.25f);
  editor->Save();
  EXPECT_FALSE(editorObj->activeSelf());
  // The drag was 40 to the right and 25 down, and y grows upwards, hence the minus. Positions are
  // compared with a small tolerance because they pass through screen coordinates.
  EXPECT_NEAR(Stored("PX"), px + 40, 0.01f);
  EXPECT_NEAR(Stored("PY"), py - 25, 0.01f);
  EXPECT_FLOAT_EQ(Stored("Scale"), 1.25f);
  EXPECT_NEAR(live->anchoredPosition.x, px + 40, 0.01f);
  EXPECT_FLOAT_EQ(live->localScale().x, 1.25f);
}

TEST_F(Layout, SavingKeepsThePlayersFactorWhenTheBaseScaleIsNotOne) {
  Open();
  CtlCustomizeDataRecord* r = CtlCustomize::Instance->GetCustomRecord(kFire);
  r->SX = r->SY = r->SZ = 2.f;  // a control authored at twice the size
  // Hiding and showing the editor makes it take up the changed base scale.
  editorObj->SetActive(false);
  editor->Show();
  Step();
  fire->SetScale(1.25f);
  // The shown scale is base times factor: 2 x 1.25 = 2.5.
  EXPECT_FLOAT_EQ(fire->GetComponent<RectTransform>()->localScale().x, 2.5f);
  // Repeated because a mistake here would build up: if Save stored the shown 2.5 as the factor,
  // the next Show would give 2 x 2.5 = 5.
  for (int save = 0; save < 3; ++save) {
    editor->Save();
    editor->Show();
    Step();
    EXPECT_FLOAT_EQ(Stored("Scale"), 1.25f) << "save " << save;
    EXPECT_FLOAT_EQ(fire->GetComponent<RectTransform>()->localScale().x, 2.5f);
  }
}

TEST_F(Layout, CancelKeepsTheStoredLayoutAndDefaultPutsTheDesignBack) {
  Open();
  const Vec2 stored(Stored("PX"), Stored("PY"));
  DragFire(Vec2(100, 60));
  // Cancel must drop the drag from both sides: the store stays as it was, and the handle is back
  // in place on the next Show.
  editor->Cancel();
  EXPECT_EQ(Vec2(Stored("PX"), Stored("PY")), stored);
  editor->Show();
  Step();
  EXPECT_EQ(fire->GetComponent<RectTransform>()->anchoredPosition, stored) << "reopened: the stored layout";

  DragFire(Vec2(-80, 40));
  fire->SetScale(0.6f);
  // A changed position and size are saved first, so that going back to the default has something
  // to undo.
  editor->Save();
  editor->Show();
  Step();
  editor->SetDefault();
  const CtlCustomizeDataRecord* r = CtlCustomize::Instance->GetCustomRecord(kFire);
  EXPECT_EQ(fire->GetComponent<RectTransform>()->anchoredPosition, Vec2(r->DefaultPosition.x, r->DefaultPosition.y));
  EXPECT_FLOAT_EQ(fire->GetComponent<RectTransform>()->localScale().x, 1.f);
  // SetDefault has been checked on the handle; the stored values are checked after this save.
  editor->Save();
  EXPECT_FLOAT_EQ(Stored("PX"), r->DefaultPosition.x);
  EXPECT_FLOAT_EQ(Stored("Scale"), 1.f) << "the default size is a factor of 1";
}

// Saved at 1280x720, used at 1024x768: the canvas scales by height, so positions are canvas
// units and a finger's screen pixels are divided by the canvas scale.
TEST_F(Layout, ALayoutSavedAt1280x720FollowsTheFingerAndAppliesAt1024x768) {
  Open();
  DragFire(Vec2(60, 30));
  editor->Save();
  const Vec2 saved(Stored("PX"), Stored("PY"));
  // Only the panel goes. The root canvas stays and has to adapt to the new screen size.
  world().DestroyImmediate(panel);

  Screen::SetSize(1024, 768);
  // Gives the canvas a frame to take up the new scale before the panel is built under it.
  Step();
  Open();
  EXPECT_EQ(fire->GetComponent<RectTransform>()->anchoredPosition, saved);
  const float scale = 768.f / 720.f;
  // 80 canvas units are about 85.3 pixels at this scale, so the handle should move by 80 and not
  // by 85.3.
  DragFire(Vec2(80, 0) * scale);
  EXPECT_NEAR(fire->GetComponent<RectTransform>()->anchoredPosition.x, saved.x + 80, 0.05f);
  // The screen size is static state, so it is put back for the tests that follow.
  Screen::SetSize(1280, 720);
}

}  // namespace
