// The control canvas: counters, grenade and medical-kit buttons, the scoped
// layout, the crouch picture, the swipe switches and the layout on 16:9 and 4:3.
#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/hud/ScopeOverlay.h"
#include "game/run/NamedControls.h"
#include "tests/game/input_mapping/ControlsFixture.h"
#include "game/core/EventStringEnum.h"
#include "tests/support/GameHooks.h"

namespace controls_test {
namespace {

// Looks a badge up by its path of child names, so renaming a node in the controls template makes
// it return null. Callers assert on the result before they read the text.
Text* CounterText(GameObject* controls, const char* button) {
  Transform* t = controls->transform()->Find(std::string("ControlsCanvas/Controls/") + button + "/Badge/Count");
  return t ? t->gameObject()->GetComponent<Text>() : nullptr;
}

TEST_F(ControlsTest, GrenadeCounterCountsPickupsAndTheButtonUsesThem) {
  ArchiveData& archive = ArchiveData::GetInstance();
  Text* count = CounterText(controls, "Grenade");
  ASSERT_NE(count, nullptr);
  // 0.2 s is 12 frames of 1/60 s, time for the canvas to fill its counters for the first time.
  Seconds(0.2f);
  EXPECT_EQ(count->text, "1") << "a fresh install holds one grenade";

  struct Case {
    int stored, picked;
    const char* shown;
    bool readies;
  };
  // The badge shows stored plus picked up: 0 and 2 give "2", 3 and 0 give "3". A sum of zero or
  // less, as with 0 and -1, shows an empty text and the button readies nothing.
  const Case cases[] = {{0, 2, "2", true}, {0, 0, "", false}, {3, 0, "3", true}, {0, -1, "", false}};
  for (const Case& c : cases) {
    archive.SetGrenadeNum(c.stored);
    ChangeControlMotion::Instance->pickGrendaNum = c.picked;  // as the pickups count them
    // Cleared by hand because the first row leaves it true and the second expects the tap to leave
    // it false.
    in->grenadeHold = false;
    // The counter refreshes once a second, so each row waits a whole second before its text is
    // read.
    Seconds(1.f);
    EXPECT_EQ(count->text, c.shown) << c.stored << "+" << c.picked;
    Tap(Centre("Grenade"));
    EXPECT_EQ(in->grenadeHold, c.readies) << c.stored << "+" << c.picked;
  }
  // The weapon code spends picked-up grenades through the canvas.
  ChangeControlMotion::Instance->pickGrendaNum = 2;
  // The interface is found through the world, not through the canvas pointer, yet it reads and
  // writes the same pickGrendaNum. That is why the 1 set through it shows up on motion.
  IPickedGrenades* picked = Query<IPickedGrenades>(&w);
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->GetPickGrendaNum(), 2);
  picked->SetPickGrendaNum(1);
  EXPECT_EQ(motion->pickGrendaNum, 1);
}

TEST_F(ControlsTest, GrenadeButtonIdleWhileTheGrenadeIsInHand) {
  // The two weapons given here differ only in the name of their object, so that name decides
  // whether the tap readies a grenade. The second GiveWeapon replaces the first as the weapon in
  // hand.
  GiveWeapon("Frag Grenade", false);
  Tap(Centre("Grenade"));
  EXPECT_FALSE(in->grenadeHold);
  GiveWeapon("M4", false);
  Tap(Centre("Grenade"));
  EXPECT_TRUE(in->grenadeHold);
}

TEST_F(ControlsTest, MedicalKitHealsAndTheCounterCatchesUpOnTheNextRefresh) {
  ArchiveData& archive = ArchiveData::GetInstance();
  int effects = 0;
  // The listener counts into effects by reference. It is declared after the counter, so it is
  // destroyed first and cannot write to a dead variable.
  testsupport::ScopedListener effect(EventStringEnum::OnShowAddHpEffect, [&] { ++effects; });
  Text* count = CounterText(controls, "MedicalKit");
  ASSERT_NE(count, nullptr);
  // Brings the player down to 40 so that the whole effect of the kit can be seen: 50 points,
  // ending at 90.
  fp->ApplyDamage(60, -1, nullptr, false, KillType::ShotGun);
  ASSERT_EQ(fp->hitPoints, 40.f);
  Seconds(1.f);
  ASSERT_EQ(count->text, "1");

  Tap(Centre("MedicalKit"));
  EXPECT_EQ(fp->hitPoints, 90.f);
  EXPECT_EQ(archive.GetHealthNum(), 0);
  EXPECT_EQ(effects, 1);
  EXPECT_EQ(count->text, "1") << "until the once-a-second refresh";
  // 1.05 s is 63 frames, a little over one refresh period, so a refresh is sure to fall within the
  // wait.
  Seconds(1.05f);
  EXPECT_EQ(count->text, "");
  Tap(Centre("MedicalKit"));
  EXPECT_EQ(fp->hitPoints, 90.f) << "no kit left: nothing happens";
  EXPECT_EQ(effects, 1);
}

// The install starts with one stored kit, so a count still at 1 after the tap shows that a dead
// player did not spend it.
TEST_F(ControlsTest, MedicalKitKeptWhenThePlayerIsDead) {
  fp->ApplyDamage(500, -1, nullptr, false, KillType::ShotGun);
  ASSERT_LE(fp->hitPoints, 0.f);
  Tap(Centre("MedicalKit"));
  EXPECT_EQ(ArchiveData::GetInstance().GetHealthNum(), 1);
}

TEST_F(ControlsTest, CrouchPictureFollowsTheStanceAndResetCrouchStandsUp) {
  Image* icon = motion->crouchImg.get();
  ASSERT_NE(icon, nullptr);
  // Both sprites must be set, or the comparisons below could pass by matching one null with
  // another.
  ASSERT_TRUE(motion->crouchOn && motion->crouchOff);
  EXPECT_EQ(icon->sprite, motion->crouchOff);
  // The tap presses and releases, and the stance outlasts the release. The two further frames let
  // the walker crouch and the picture follow it.
  Tap(Centre("Crouch"));
  Frame(2);
  ASSERT_TRUE(walker->crouched);
  EXPECT_EQ(icon->sprite, motion->crouchOn);
  motion->ResetCrouch();  // the match controllers on a respawn
  Frame(2);
  EXPECT_FALSE(walker->crouched);
  EXPECT_EQ(icon->sprite, motion->crouchOff);
}

TEST_F(ControlsTest, SwipeSwitchesOfTheLookPad) {
  Sensitivity(0.5f);
  TouchPad* pad = TouchControls::GetTouchPad("rotatePad");
  ASSERT_NE(pad, nullptr);
  // One thumb fires and, sliding off the button, aims as well.
  auto fireThenSlide = [&](int64_t f) {
    Vec2 fire = Centre("Fire");
    TouchDown(f, fire);
    Frame();
    // The first move carries the finger 130 canvas units left, off the button and onto the pad.
    // Only the second move, 10 units more, is the one whose look value is read.
    Vec2 p = fire + Vec2(-130 * CanvasScale(), 0);
    TouchMove(f, p);
    Frame();
    TouchMove(f, p + Vec2(-10 * CanvasScale(), 0));
    Frame();
    // Look and fire are read before the finger lifts, since the release would end the fire hold.
    // The frames after it settle the controls for the next call.
    float look = in->lookX;
    bool firing = in->fireHold;
    TouchUp(f, p);
    Frame(2);
    return std::pair(look, firing);
  };
  auto [look, firing] = fireThenSlide(1);
  EXPECT_TRUE(firing);
  // Ten canvas units to the left at sensitivity 0.5 give -1, which is 0.1 look units for each
  // canvas unit.
  EXPECT_NEAR(look, -1.f, 1e-3f);

  // The switch moves two things in opposite directions: swipeIn on the pad goes off and the fire
  // image becomes a raycast target. Turning it on again reverts the image.
  motion->TouchPadSwipe(false);
  EXPECT_FALSE(pad->swipeIn);
  EXPECT_TRUE(motion->fireBtnImage->raycastTarget);
  std::tie(look, firing) = fireThenSlide(2);
  EXPECT_TRUE(firing);
  EXPECT_EQ(look, 0.f) << "without swipe-in the pad leaves the fire finger alone";
  motion->TouchPadSwipe(true);
  EXPECT_FALSE(motion->fireBtnImage->raycastTarget);

  // Swipe-out off: a finger leaving the pad lets it go.
  motion->TouchPadSwipeOut(false);
  // The finger starts at 0.6 of the width, on the pad, and goes to 0.3, past the pad's left edge
  // at half width. The extra 20 pixels would turn the view if the pad still followed it.
  Vec2 p = LookSpot();
  TouchDown(3, p);
  Frame();
  TouchMove(3, Vec2(Screen::width() * 0.3f, p.y));
  Frame();
  TouchMove(3, Vec2(Screen::width() * 0.3f - 20, p.y));
  Frame();
  EXPECT_EQ(in->lookX, 0.f);
  EXPECT_FALSE(pad->tracking());
}

// A run's --hold and --press find a match control (a touch control, not a button) too.
TEST_F(ControlsTest, TheRunsHoldAndPressReachAMatchControl) {
  // A press lets go after the next frame (the driver uses one finger).
  ControlPresser presser;
  EXPECT_FALSE(presser.Press(w, "NoSuchControl"));
  ASSERT_TRUE(presser.Press(w, "Crouch"));
  Frame();
  EXPECT_TRUE(in->crouchHold);
  // Step lifts the presser's finger, and the frame after it carries the release to InputControl.
  // Without the call crouchHold would stay true.
  presser.Step();
  Frame();
  EXPECT_FALSE(in->crouchHold);

  EXPECT_FALSE(presser.Hold(w, "NoSuchControl"));
  ASSERT_TRUE(presser.Hold(w, "Fire"));
  Frame(2);
  EXPECT_TRUE(in->fireHold);
}

TEST_F(ControlsTest, DestroyedCanvasLeavesNoInstanceBehind) {
  // Covers both ways to reach the canvas, the static Instance and the world query. The fixture's
  // controls and motion pointers must not be used after this; its destructor touches neither.
  w.Destroy(controls);
  Frame();
  EXPECT_FALSE(ChangeControlMotion::Instance);
  EXPECT_FALSE(Query<IPickedGrenades>(&w));
}

// ---- window shapes --------------------------------------------------------

struct Size {
  int w, h;
};

// Runs the fixture once for each window size. The size goes to the base constructor because the
// screen must have it before the controls are instantiated. GetParam is static, so it can be
// called before the parameter base is built.
class LayoutTest : public ControlsTest, public ::testing::WithParamInterface<Size> {
 protected:
  LayoutTest() : ControlsTest(GetParam().w, GetParam().h) {}
  Rect ScreenRect() const { return {0, 0, static_cast<float>(GetParam().w), static_cast<float>(GetParam().h)}; }
};

void ExpectRectNear(const Rect& got, const Rect& want) {
  EXPECT_NEAR(got.x, want.x, 1.f);
  EXPECT_NEAR(got.y, want.y, 1.f);
  EXPECT_NEAR(got.width, want.width, 1.f);
  EXPECT_NEAR(got.height, want.height, 1.f);
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: spans 0 to 100
// and 100 to 200 give 100 > 100, which is false.
bool Overlap(const Rect& a, const Rect& b) {
  return std::min(a.xMax(), b.xMax()) > std::max(a.x, b.x) && std::min(a.yMax(), b.yMax()) > std::max(a.y, b.y);
}
// Half a pixel of slack on each side absorbs rounding from the canvas scale.
bool Inside(const Rect& in, const Rect& out) {
  return in.x >= out.x - 0.5f && in.y >= out.y - 0.5f && in.xMax() <= out.xMax() + 0.5f &&
         in.yMax() <= out.yMax() + 0.5f;
}

TEST_P(LayoutTest, ControlsKeepApartAndOnScreen) {
  const char* buttons[] = {"Fire", "FireLeft", "Zoom", "Crouch", "Reload", "Jump", "Grenade", "MedicalKit"};
  const Rect screen = ScreenRect();
  std::vector<std::pair<std::string, Rect>> rects;
  rects.emplace_back("moveJoystick", RectOf("moveJoystick")->worldRect());
  for (const char* b : buttons) {
    ASSERT_NE(RectOf(b), nullptr) << b;
    rects.emplace_back(b, RectOf(b)->worldRect());
  }
  for (size_t i = 0; i < rects.size(); ++i) {
    EXPECT_TRUE(Inside(rects[i].second, screen)) << rects[i].first;
    for (size_t j = i + 1; j < rects.size(); ++j)
      EXPECT_FALSE(Overlap(rects[i].second, rects[j].second)) << rects[i].first << " and " << rects[j].first;
  }
  // Stick bottom left, the look pad over the right half, fire on both sides,
  // and no button smaller than a thumb (about 9 mm at 160 dpi, in pixels of
  // a 720-high phone screen).
  Rect stick = RectOf("moveJoystick")->worldRect();
  EXPECT_LT(stick.xMax(), screen.width * 0.5f);
  EXPECT_LT(stick.yMax(), screen.height * 0.6f);
  Rect pad = RectOf("rotatePad")->worldRect();
  EXPECT_NEAR(pad.x, screen.width * 0.5f, 1.f);
  EXPECT_NEAR(pad.xMax(), screen.width, 1.f);
  EXPECT_GT(pad.height, screen.height * 0.8f);
  EXPECT_LT(Centre("FireLeft").x, screen.width * 0.5f);
  EXPECT_GT(Centre("Fire").x, screen.width * 0.5f);
  for (const char* b : {"Fire", "Zoom", "Crouch", "Reload", "Jump", "Grenade", "MedicalKit"})
    EXPECT_TRUE(Inside(RectOf(b)->worldRect(), pad)) << b << " sits on the look pad";
  // The limit is 90 canvas units, turned into pixels by the scale: 90 at a height of 720, 75 at
  // 600 and 135 at 1080. The stick is in the list too.
  for (auto& [name, r] : rects) EXPECT_GE(std::min(r.width, r.height), 90 * CanvasScale()) << name;
}

// The view's centre (the crosshair and what it is on: the middle third each
// way) and every gun's sights (the screen box of its sight line, from the
// top of the gun over the grip to the muzzle, grown by 3% of the height) stay
// clear of every control. The weapon sits in the lower right.
TEST_P(LayoutTest, NoControlCoversTheViewsCentreOrAWeaponsSights) {
  const float w = static_cast<float>(GetParam().w), h = static_cast<float>(GetParam().h);
  // At 1280x720 the centre box runs from about 427 to 853 across and from 240 to 480 up.
  std::vector<std::pair<std::string, Rect>> keepClear = {{"the centre", Rect{w / 3, h / 3, w / 3, h / 3}}};
  Transform* eye = player->transform()->Find("Eye/Camera");
  ASSERT_NE(eye, nullptr);
  Camera* cam = eye->gameObject()->GetComponent<Camera>();
  ASSERT_NE(cam, nullptr);
  Transform* pivot = player->transform()->Find("Weapons/Pivot");
  ASSERT_NE(pivot, nullptr);
  int guns = 0;
  for (Transform* weapon : pivot->children()) {
    Transform* sway = weapon->Find("Sway");
    Transform* muzzle = weapon->Find("Sway/Muzzle");
    Transform* sight = weapon->Find("Sway/Sight");
    // Weapons without all three points have no sight line to check and are skipped. The count of
    // guns below keeps the test from passing when nearly all are skipped.
    if (!sway || !muzzle || !sight) continue;
    // The pivot holds the weapons at the eye, turned with the view.
    auto onScreen = [&](Transform* point) {
      // Takes the point from Sway's space through Sway's own local matrix and treats the result as
      // eye space. The transforms of the weapon and the pivot do not enter into it.
      const Vec3 local = Vec3(sway->localMatrix() * Vec4(point->localPosition, 1.f));
      return cam->WorldToScreenPoint(eye->TransformPoint(local));
    };
    const Vec3 a = onScreen(muzzle), b = onScreen(sight);
    // z is the depth in front of the camera. A point at or behind the eye has no meaningful screen
    // position, so the box below would be wrong.
    ASSERT_GT(std::min(a.z, b.z), 0.f) << weapon->gameObject()->name << " is behind the eye";
    // The margin goes on every side, hence twice in the width and height: 21.6 pixels a side at
    // 720. It also gives a box with some area to a sight line that is exactly upright or level.
    const float m = 0.03f * h;
    const Rect sights{std::min(a.x, b.x) - m, std::min(a.y, b.y) - m, std::abs(a.x - b.x) + 2 * m,
                      std::abs(a.y - b.y) + 2 * m};
    EXPECT_GT(sights.center().x, w * 0.5f) << weapon->gameObject()->name << " is not on the right";
    EXPECT_LT(sights.center().y, h * 0.5f) << weapon->gameObject()->name << " is not low";
    keepClear.emplace_back(weapon->gameObject()->name + "'s sights", sights);
    ++guns;
  }
  EXPECT_GE(guns, 10) << "the guns carry no Sight point: run tools/gen_weapon_templates.py";
  // What is drawn: the stick's ring (its touch zone, wider, is not seen) and the buttons.
  Transform* stick = controls->transform()->Find("ControlsCanvas/Controls/moveJoystick/Base");
  ASSERT_NE(stick, nullptr);
  std::vector<std::pair<std::string, Rect>> shown = {
      {"the stick", RectTransform::Of(stick->gameObject())->worldRect()}};
  for (const char* c : {"Fire", "FireLeft", "Zoom", "Crouch", "Reload", "Jump", "Grenade", "MedicalKit"}) {
    ASSERT_NE(RectOf(c), nullptr) << c;
    shown.emplace_back(c, RectOf(c)->worldRect());
  }
  for (const auto& [c, r] : shown)
    for (const auto& [what, clear] : keepClear) EXPECT_FALSE(Overlap(r, clear)) << c << " covers " << what;
}

TEST_P(LayoutTest, ScopedWeaponTakesTheWholeScreenForLooking) {
  Sensitivity(0.5f);
  // The true sets cantMoveOnZoom, the flag that makes a zoom switch to the scoped layout.
  // OrdinaryZoomKeepsTheLayout passes false and sees the layout stay.
  GiveWeapon("AWP", true);
  const Rect screen = ScreenRect();
  // Copied before the zoom, to prove at the end that unzooming restores the same rectangle.
  const Rect pad = RectOf("rotatePad")->worldRect();
  Transform* aim = controls->transform()->Find("ScopeCanvas/SniperAim");
  ASSERT_NE(aim, nullptr);
  EXPECT_FALSE(aim->gameObject()->activeSelf());

  Tap(Centre("Zoom"));
  ASSERT_TRUE(fp->zoomed);
  Frame();
  EXPECT_TRUE(motion->scoped());
  ExpectRectNear(RectOf("rotatePad")->worldRect(), screen);
  EXPECT_FALSE(TouchControls::IsActive("moveJoystick"));
  EXPECT_TRUE(aim->gameObject()->activeSelf());
  // The lens is round and whole on this window.
  Rect lens = aim->gameObject()->GetComponent<ScopeOverlay>()->LensRect(RectTransform::Of(aim->gameObject())->rect());
  EXPECT_FLOAT_EQ(lens.width, lens.height);
  // The lens is measured in canvas units and the screen in pixels, so its height is scaled first.
  // At 1024x768 the scale is about 1.07, which allows a lens of up to 720 units.
  EXPECT_LE(lens.height * CanvasScale(), screen.height);
  // Where the stick was, a thumb now turns the view.
  Vec2 left(screen.width * 0.15f, screen.height * 0.3f);
  TouchDown(1, left);
  Frame();
  TouchMove(1, left + Vec2(10 * CanvasScale(), 0));
  Frame();
  EXPECT_NEAR(in->lookX, 1.f, 1e-3f);
  EXPECT_EQ(in->moveInput, Vec2(0));
  TouchUp(1, left);
  Frame();

  // Zoom is a toggle, so the same tap leaves the scope. It also shows that the button still gets
  // its touch while the pad fills the screen.
  Tap(Centre("Zoom"));
  ASSERT_FALSE(fp->zoomed);
  Frame();
  EXPECT_FALSE(motion->scoped());
  ExpectRectNear(RectOf("rotatePad")->worldRect(), pad);
  EXPECT_TRUE(TouchControls::IsActive("moveJoystick"));
  EXPECT_FALSE(aim->gameObject()->activeSelf());
}

TEST_P(LayoutTest, OrdinaryZoomKeepsTheLayout) {
  GiveWeapon("M4", false);
  const Rect pad = RectOf("rotatePad")->worldRect();
  Tap(Centre("Zoom"));
  ASSERT_TRUE(fp->zoomed);
  Frame();
  EXPECT_FALSE(motion->scoped());
  ExpectRectNear(RectOf("rotatePad")->worldRect(), pad);
  EXPECT_TRUE(TouchControls::IsActive("moveJoystick"));
}

// Two 16:9 and two 4:3 windows, with canvas scales of 1, 1.07, 1.5 and 0.83, so sizes are checked
// both above and below the 720 reference height.
INSTANTIATE_TEST_SUITE_P(Windows, LayoutTest,
                         ::testing::Values(Size{1280, 720}, Size{1024, 768}, Size{1920, 1080}, Size{800, 600}),
                         [](const auto& info) {
                           // Names each case by its size, such as 800x600. GoogleTest accepts only
                           // letters, digits and underscores here, and the names must be unique.
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
}  // namespace controls_test
