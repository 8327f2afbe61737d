// Toggle, slider, input field, scroll view, images and the draw list.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/log/Log.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Utf8.h"
#include "tests/engine/ui/UiFixture.h"

using namespace eng;
using uitest::ExpectRect;

namespace {

using Widgets = uitest::UiFixture;

// The group is strict at first and lenient later in the same test, so the order of the taps
// matters: each one starts from the state the last one left.
TEST_F(Widgets, ToggleGroupKeepsOneOn) {
  auto* group = canvasObj->AddComponent<ToggleGroup>();
  Toggle* t[3];
  std::vector<std::pair<int, bool>> changes;
  for (int i = 0; i < 3; ++i) {
    // Left edges at 100, 250 and 400, each 100 wide. A tap at x = 300 therefore falls only on
    // toggle 1, which covers 250 to 350.
    GameObject* g = Element("Toggle" + std::to_string(i), {100.f + 150 * i, 100}, {100, 100});
    t[i] = g->AddComponent<Toggle>();
    t[i]->SetGroup(group);
    t[i]->onValueChanged.AddListener([&changes, i](bool on) { changes.push_back({i, on}); });
  }
  t[0]->SetIsOn(true);
  // Drops what switching toggle 0 on from code reported, so the list below holds the tap's changes
  // alone.
  changes.clear();
  Tap({300, 150});  // toggle 1
  EXPECT_FALSE(t[0]->isOn());
  EXPECT_TRUE(t[1]->isOn());
  // The order counts as well: listeners hear the old toggle go off before the new one comes on.
  EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{0, false}, {1, true}}));
  Tap({300, 150});  // the last one on stays on
  EXPECT_TRUE(t[1]->isOn());
  // Set after the toggles have joined, and it takes effect on the next tap: the same press that
  // was refused above now leaves the group with none on.
  group->allowSwitchOff = true;
  Tap({300, 150});
  EXPECT_FALSE(t[1]->isOn());
  EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(Widgets, SliderFollowsThePointerAndClamps) {
  GameObject* g = Element("Slider", {100, 100}, {400, 40});  // its background takes the touches
  auto* slider = g->AddComponent<Slider>();
  // Ten units over 400 pixels, so one pixel is worth 0.025.
  slider->minValue = 10;
  slider->maxValue = 20;
  GameObject* fillArea = Element("FillArea", {0, 0}, {400, 40}, g, false);
  GameObject* fill = Element("Fill", {0, 0}, {0, 0}, fillArea);
  slider->fillRect = fill->GetComponent<RectTransform>();
  std::vector<float> values;
  slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
  // (400 - 100) / 400 = 0.75 of the width, and 10 + 0.75 * 10 = 17.5. The press alone sets the
  // value, before any move.
  TouchDown(0, {400, 120});  // three quarters along
  Frame();
  EXPECT_NEAR(slider->value(), 17.5f, 1e-4f);
  // Drags need no threshold: a small move already moves the value.
  TouchMove(0, {404, 120});
  Frame();
  // 304 / 400 = 0.76 of the way, which gives 17.6.
  EXPECT_NEAR(slider->value(), 17.6f, 1e-4f);
  // The slider ends at x = 500; a finger beyond it holds the value at the maximum.
  TouchMove(0, {900, 120});
  Frame();
  EXPECT_FLOAT_EQ(slider->value(), 20.f);
  TouchUp(0, {900, 120});
  Frame();
  // 17.5, 17.6 and 20. Lifting the finger where it already was reports nothing more.
  EXPECT_EQ(values.size(), 3u);
  // The fill covers the slider up to the value.
  ExpectRect(fill->GetComponent<RectTransform>()->worldRect(), 100, 100, 400, 40);
  slider->wholeNumbers = true;
  slider->SetValue(12.4f);
  // SetValue rounds at once, with no frame in between. The fill then covers (12 - 10) / 10 = 0.2
  // of 400, which is 80 pixels.
  EXPECT_FLOAT_EQ(slider->value(), 12.f);
  Frame();
  ExpectRect(fill->GetComponent<RectTransform>()->worldRect(), 100, 100, 80, 40);
}

class InputFields : public Widgets {
 protected:
  // Builds a 300x50 field with its label and records what its listeners hear. A limit of 0 leaves
  // the length free, as the Escape test relies on when it types a third character.
  InputField* MakeField(int limit) {
    GameObject* g = Element("Name", {100, 100}, {300, 50});
    auto* f = g->AddComponent<InputField>();
    GameObject* label = Element("Text", {0, 0}, {300, 50}, g, false);
    f->textComponent = label->AddComponent<Text>();
    f->characterLimit = limit;
    f->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
    f->onEndEdit.AddListener([this](const std::string& s) { ended.push_back(s); });
    return f;
  }
  std::vector<std::string> changes, ended;
};

TEST_F(InputFields, LimitCountsCharactersNotBytes) {
  InputField* f = MakeField(4);
  // Typed text and keys go to the focused field, so the tap has to come first.
  Tap({150, 120});
  ASSERT_TRUE(f->isFocused());
  Type("日本語テスト");  // six characters of three bytes each
  Frame();
  // Four characters but twelve bytes; the last two typed are dropped.
  EXPECT_EQ(f->text(), "日本語テ");
  EXPECT_EQ(f->characterCount(), 4u);
  // Backspace takes off one whole character, all three bytes of it, which makes room under the
  // limit for the two-byte letter typed next.
  Key(InputEventType::KeyDown, eng::Key::Backspace);
  Key(InputEventType::KeyUp, eng::Key::Backspace);
  Type("é");
  Frame();
  EXPECT_EQ(f->text(), "日本語é");
  EXPECT_TRUE(utf8::IsValid(f->text()));
  Frame();
  EXPECT_EQ(f->textComponent->text, "日本語é");  // shown by the text element
  // Return ends the edit: focus goes and onEndEdit reports the final text once.
  Key(InputEventType::KeyDown, eng::Key::Return);
  Frame();
  EXPECT_FALSE(f->isFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"日本語é"}));
  // Set from code: cut to the limit, broken bytes repaired, no half characters.
  f->SetText(
      "ação\xff"
      "xyz");
  // These four characters take six bytes and already fill the limit, so nothing from the bad byte
  // onwards is left.
  EXPECT_EQ(f->text(), "ação");
  // The new limit applies to the next text that is set: three characters are cut to two.
  f->characterLimit = 2;
  f->SetText("中文字");
  EXPECT_EQ(f->text(), "中文");
}

TEST_F(InputFields, EscapeRestoresAndEditingKeysWorkByCharacter) {
  InputField* f = MakeField(0);
  // Set before the field has focus, so this is the text Escape must bring back.
  f->SetText("ab");
  Tap({150, 120});
  // Home puts the caret at 0 and the typed character makes three, with the caret at 1. Right steps
  // over the "a" to 2, and Delete then removes the "b" after it.
  Key(InputEventType::KeyDown, eng::Key::Home);
  Type("中");
  Key(InputEventType::KeyDown, eng::Key::Right);
  Key(InputEventType::KeyDown, eng::Key::Delete);
  Frame();
  EXPECT_EQ(f->text(), "中a");
  // Counted in characters; in bytes the same place would be 3 + 1 = 4.
  EXPECT_EQ(f->caretPosition(), 2);
  Key(InputEventType::KeyDown, eng::Key::Escape);
  Frame();
  EXPECT_EQ(f->text(), "ab");
  EXPECT_FALSE(f->isFocused());
}

TEST_F(Widgets, ScrollViewDragsGlidesAndSpringsBack) {
  GameObject* viewObj = Element("View", {100, 100}, {300, 200});
  viewObj->AddComponent<RectMask2D>();
  auto* scroll = viewObj->AddComponent<ScrollRect>();
  scroll->horizontal = false;
  GameObject* contentObj = Element("Content", {0, 0}, {300, 1000}, viewObj, false);
  auto* content = contentObj->GetComponent<RectTransform>();
  // Anchors and pivot all sit at the top left, so y = 0 means the tops line up and y grows as the
  // content moves up. The furthest scroll is 1000 - 200 = 800.
  content->anchorMin = content->anchorMax = {0, 1};
  content->pivot = {0, 1};
  content->anchoredPosition = {0, 0};
  scroll->content = content;
  Frame();
  // The normalized position runs from 1 at the top to 0 at the bottom, against the direction of
  // anchoredPosition.y.
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.f, 1e-4f);  // at the top

  // Drag up by 150 over a few frames: the content follows the finger exactly.
  TouchDown(0, {200, 150});
  Frame();
  // Five moves of 30 take the finger from 150 to 300. Spreading them over frames gives the drag a
  // speed to glide on with after release.
  for (int i = 1; i <= 5; ++i) {
    TouchMove(0, {200, 150.f + 30 * i});
    Frame();
  }
  EXPECT_NEAR(content->anchoredPosition.y, 150, 1e-3f);
  TouchUp(0, {200, 300});
  Frame();
  // Taken after the release has been handled, so the distance checked next comes from the glide
  // and not from the drag.
  float released = content->anchoredPosition.y;
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_GT(content->anchoredPosition.y, released + 1);  // inertia carries it on
  for (int i = 0; i < 600; ++i) Frame();
  float y = content->anchoredPosition.y;
  EXPECT_GE(y, 0.f);
  EXPECT_LE(y, 800.f + 1e-3f);  // never beyond the bottom once settled
  // The glide has to stop completely, not just become very slow.
  EXPECT_FLOAT_EQ(scroll->velocity.y, 0.f);

  // Pulled down past the top, it springs back.
  scroll->SetVerticalNormalizedPosition(1.f);
  EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3f);
  // Starts at the top and pulls down by 100, where there is no more content to show. Negative y
  // means the content's top has dropped below the view's.
  TouchDown(0, {200, 250});
  Frame();
  TouchMove(0, {200, 150});
  Frame();
  EXPECT_LT(content->anchoredPosition.y, 0.f);
  EXPECT_GT(content->anchoredPosition.y, -100.f);  // rubber band: less than the finger
  TouchUp(0, {200, 150});
  for (int i = 0; i < 120; ++i) Frame();
  EXPECT_NEAR(content->anchoredPosition.y, 0.f, 0.5f);
  scroll->SetVerticalNormalizedPosition(0.f);
  // Position 0 is the bottom, 800 up, and it is in place without running a frame.
  EXPECT_NEAR(content->anchoredPosition.y, 800, 1e-3f);
}

TEST_F(Widgets, DrawListFollowsSiblingOrderAlphaAndFill) {
  GameObject* panel = Element("Panel", {0, 0}, {400, 300});
  panel->GetComponent<Image>()->color = Color(0, 0, 1, 1);
  // The group's alpha multiplies into everything below the panel: 1 * 0.5 for the panel itself,
  // 0.8 * 0.5 = 0.4 for the bar.
  panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
  GameObject* bar = Element("Bar", {100, 100}, {200, 20}, panel);
  auto* img = bar->GetComponent<Image>();
  img->sprite = Sprite::Solid(Color::Red(), 8, 2);
  img->type = Image::Type::Filled;
  img->fillAmount = 0.25f;
  img->color = Color(1, 1, 1, 0.8f);
  GameObject* off = Element("Off", {0, 0}, {10, 10}, panel);
  off->GetComponent<Image>()->SetEnabled(false);
  GameObject* badge = Element("Badge", {500, 500}, {10, 10});
  Frame();
  const auto& q = drawList().quads();
  // Four elements but three quads, since a disabled image adds none. They come parent before
  // child, then the next sibling: panel, bar, badge.
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[0].color, Color(0, 0, 1, 0.5f));
  EXPECT_NEAR(q[1].color.a, 0.4f, 1e-6f);  // its own alpha times the group's
  EXPECT_EQ(q[2].color, Color::White());   // outside the group
  // A quarter from the left: screen y runs down in the list.
  EXPECT_NEAR(q[1].pos[0].x, 100, 1e-3f);
  // 0.25 of the bar's 200 pixels is 50, so the quad ends at 150.
  EXPECT_NEAR(q[1].pos[1].x, 150, 1e-3f);
  // The bar's top edge is at 120 counted from below, which is 600 counted from the top of a
  // 720-pixel screen.
  EXPECT_NEAR(q[1].pos[0].y, 720 - 120, 1e-3f);
  // The picture is cut along with the quad instead of being squeezed into it.
  EXPECT_NEAR(q[1].uv[1].x, 0.25f, 1e-6f);
  // From the right: the right quarter of the picture. The badge moved first
  // among the canvas' children draws first.
  img->fillOrigin = 1;
  // Moving the badge to the front shifts the panel to index 1 and the bar to 2, so the list is
  // read afresh after the frame.
  badge->transform()->SetAsFirstSibling();
  Frame();
  ASSERT_EQ(drawList().quads().size(), 3u);
  EXPECT_NEAR(drawList().quads()[0].pos[0].x, 500, 1e-3f);
  const Quad2D& fillQuad = drawList().quads()[2];
  // The bar ends at x = 300; its last 50 pixels start at 250 and show the picture from 0.75 on.
  EXPECT_NEAR(fillQuad.pos[0].x, 250, 1e-3f);
  EXPECT_NEAR(fillQuad.uv[0].x, 0.75f, 1e-6f);
}

TEST_F(Widgets, SlicedImageKeepsCornersAndMasksClipQuads) {
  GameObject* view = Element("View", {0, 0}, {300, 300}, nullptr, false);
  view->AddComponent<RectMask2D>();
  GameObject* g = Element("Frame", {50, 50}, {200, 100}, view);
  auto* img = g->GetComponent<Image>();
  img->sprite = Sprite::RoundedRect(32, 32, 8, Color::White());
  img->type = Image::Type::Sliced;
  Element("Outside", {400, 400}, {50, 50}, view);  // wholly clipped: not drawn
  Frame();
  const auto& q = drawList().quads();
  // Three rows of three pieces, from the bottom left up, which puts the centre at index 4. Neither
  // the view nor the clipped element adds a quad.
  ASSERT_EQ(q.size(), 9u);
  // Bottom left corner piece: 8x8 at the rectangle's corner, the sprite's corner texels.
  const Quad2D& corner = q[0];
  EXPECT_NEAR(corner.pos[2].x - corner.pos[3].x, 8, 1e-3f);
  EXPECT_NEAR(corner.pos[3].y - corner.pos[0].y, 8, 1e-3f);
  EXPECT_NEAR(corner.uv[3].y, 1.f, 1e-6f);
  // The border is 8 of the sprite's 32 pixels, so the corner reaches a quarter of the way across.
  EXPECT_NEAR(corner.uv[1].x, 8.f / 32, 1e-6f);
  // The centre stretches.
  EXPECT_NEAR(q[4].pos[1].x - q[4].pos[0].x, 200 - 16, 1e-3f);
  // The image lies wholly inside the 300x300 mask, yet its quads still carry the clip rectangle.
  for (const Quad2D& k : q) {
    EXPECT_TRUE(k.clipped);
    EXPECT_NEAR(k.clip.w, 300, 1e-3f);
  }
}

TEST(Sprites, SvgIsRasterisedAndCachedAndMissingFilesShowMagenta) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "outbreak_ui_sprite_test";
  fs::create_directories(dir);
  fs::path file = dir / "half.svg";
  {
    // The inner block closes the stream, so the whole picture is on disk before the sprite is
    // read.
    std::ofstream out(file);
    out << R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10">)"
        << R"(<rect x="0" y="0" width="10" height="10" fill="#ff0000"/></svg>)";
  }
  // A height of 0 is worked out from the 20x10 picture: 40 * 10 / 20 = 20.
  auto s = Sprite::FromSvg(file.string(), 40, 0);  // height from the aspect
  ASSERT_TRUE(s && s->texture);
  EXPECT_EQ(s->texture->width, 40);
  EXPECT_EQ(s->texture->height, 20);
  // Four bytes per pixel, row by row; the 40 is the width checked just above.
  auto px = [&](int x, int y) { return &s->texture->rgba[(static_cast<size_t>(y) * 40 + x) * 4]; };
  EXPECT_EQ(px(5, 10)[0], 255);  // red left half
  EXPECT_EQ(px(5, 10)[3], 255);
  EXPECT_EQ(px(35, 10)[3], 0);  // transparent right half
  // Same path and size give the very same sprite, not an equal copy.
  EXPECT_EQ(Sprite::FromSvg(file.string(), 40, 0), s);

  // Has to exist before the failing load, or the error would go unrecorded.
  LogCapture log;
  auto missing = Sprite::FromSvg((dir / "nope.svg").string(), 16, 16);
  ASSERT_TRUE(missing && missing->texture);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "nope.svg"));
  const uint8_t* m = &missing->texture->rgba[(2 * 16 + 8) * 4];  // off the dark cross
  EXPECT_EQ(m[0], 255);
  EXPECT_EQ(m[1], 0);
  EXPECT_EQ(m[2], 255);
  // Unparsable markup also gives a sprite with a texture, so callers get something to draw and not
  // null.
  auto broken = Sprite::FromSvgText("<svg", 8, 8, "broken");
  EXPECT_TRUE(broken && broken->texture);
  fs::remove_all(dir);
  // The cache outlives this test, so sprites of the files just deleted are dropped.
  Sprite::ClearCache();
}

}  // namespace
