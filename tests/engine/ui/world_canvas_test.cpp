// World-space canvases: laid out in their Transform's plane, drawn into the
// world list (never the overlay), clipped by masks in that plane, never hit by
// pointers.
#include "engine/log/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "tests/engine/ui/UiFixture.h"

using namespace eng;

namespace {

// A character at (3, 0, 10) with a 100x12 health canvas 2 m above its feet at
// scale 0.01, turned half round (its +x runs along the world's -x).
class WorldCanvas : public uitest::UiFixture {
 protected:
  WorldCanvas() {
    holder = w.CreateObject("Zombie");
    holder->transform()->localPosition = {3, 0, 10};
    bar = w.CreateObject("Health Canvas", holder);
    bar->transform()->localPosition = {0, 2, 0};
    bar->transform()->localScale = Vec3(0.01f);
    bar->transform()->SetLocalEulerAngles({0, 180, 0});
    worldCanvas = bar->AddComponent<Canvas>();
    worldCanvas->renderMode = RenderMode::WorldSpace;
    RectTransform::Of(bar)->sizeDelta = {100, 12};
  }
  GameObject* Child(const std::string& name, GameObject* parent, Vec2 aMin, Vec2 aMax, Vec2 pivot, Vec2 pos, Vec2 size,
                    Color c = Color::White()) {
    GameObject* g = w.CreateObject(name, parent);
    auto* rt = RectTransform::Of(g);
    rt->anchorMin = aMin;
    rt->anchorMax = aMax;
    rt->pivot = pivot;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    g->AddComponent<Image>()->color = c;
    return g;
  }
  static void ExpectCorners(RectTransform* rt, Vec3 bottomLeft, Vec3 topRight) {
    Vec3 c[4];
    rt->GetWorldCorners(c);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(c[0][k], bottomLeft[k], 1e-4f) << rt->gameObject()->name << " axis " << k;
      EXPECT_NEAR(c[2][k], topRight[k], 1e-4f) << rt->gameObject()->name << " axis " << k;
    }
  }
  GameObject* holder = nullptr;
  GameObject* bar = nullptr;
  Canvas* worldCanvas = nullptr;
};

TEST_F(WorldCanvas, LayoutUsesItsOwnSizeAndTransformNotTheScreen) {
  // A scaler would double an overlay; it must leave a world canvas alone.
  bar->AddComponent<CanvasScaler>()->scaleFactor = 2;
  GameObject* back = Child("Back", bar, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  // Anchored at the left edge, 2 units in, 96x8.
  GameObject* value = Child("Value", bar, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {2, 0}, {96, 8});
  // A row laid out across the canvas' own 100 units.
  GameObject* row = w.CreateObject("Row", bar);
  RectTransform::Of(row)->StretchToParent();
  auto* layout = row->AddComponent<HorizontalLayoutGroup>();
  layout->childControlWidth = layout->childControlHeight = true;
  GameObject* left = Child("Left", row, {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {10, 10});
  Child("Right", row, {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {10, 10});

  for (Vec2 screen : {Vec2(1280, 720), Vec2(640, 360)}) {
    Screen::SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    Frame();
    EXPECT_EQ(worldCanvas->scaleFactor(), 1.f);
    EXPECT_EQ(RectTransform::Of(bar)->rect(), (Rect{-50, -6, 100, 12}));
    // Half round: canvas x = -50 lands at world x = 3.5, and z flips too (z = 0 here).
    ExpectCorners(RectTransform::Of(back), {3.5f, 1.94f, 10}, {2.5f, 2.06f, 10});
    ExpectCorners(RectTransform::Of(value), {3.48f, 1.96f, 10}, {2.52f, 2.04f, 10});
    ExpectCorners(RectTransform::Of(left), {3.5f, 1.94f, 10}, {3.f, 2.06f, 10});
    // Layout never moves the canvas itself.
    EXPECT_EQ(bar->transform()->localPosition, Vec3(0, 2, 0));
    EXPECT_EQ(bar->transform()->localScale, Vec3(0.01f));
  }

  // A pivot at the lower left puts the canvas' origin there.
  RectTransform::Of(bar)->pivot = {0, 0};
  Frame();
  ExpectCorners(RectTransform::Of(back), {3, 2, 10}, {2, 2.12f, 10});
}

TEST_F(WorldCanvas, DrawsIntoTheWorldListNotTheOverlay) {
  Element("HudIcon", {10, 10}, {50, 50});  // on the screen canvas
  bar->layer = 13;
  Child("Back", bar, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, Color(0, 0, 0, 0.5f));
  GameObject* value = Child("Value", bar, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {2, 0}, {96, 8}, Color::Red());
  value->GetComponent<Image>()->type = Image::Type::Filled;
  value->GetComponent<Image>()->fillAmount = 0.25f;
  Frame();

  ASSERT_EQ(drawList().quads().size(), 1u) << "only the screen canvas' icon is an overlay quad";
  const WorldUiList& list = sys.ui->worldUi();
  ASSERT_EQ(list.canvases().size(), 1u);
  const WorldUiCanvas& c = list.canvases()[0];
  EXPECT_EQ(c.layer, 13);
  EXPECT_NEAR(glm::distance(c.pivot, Vec3(3, 2, 10)), 0, 1e-5f);
  ASSERT_EQ(list.triangleCount(), 4u);
  // Back first, then the quarter-filled value: x from 3.48 down to 3.48 - 0.24.
  const auto& v = list.vertices();
  EXPECT_EQ(v[0].rgba[3], 128);
  EXPECT_EQ(v[6].rgba[0], 255);
  float lo = 1e9f, hi = -1e9f;
  for (size_t i = 6; i < 12; ++i) {
    lo = std::min(lo, v[i].position.x);
    hi = std::max(hi, v[i].position.x);
    EXPECT_NEAR(v[i].position.z, 10, 1e-5f);
  }
  EXPECT_NEAR(hi, 3.48f, 1e-4f);
  EXPECT_NEAR(lo, 3.48f - 0.24f, 1e-4f);
  EXPECT_NEAR(c.bounds.max().x, 3.5f, 1e-4f);
  EXPECT_NEAR(c.bounds.min().y, 1.94f, 1e-4f);

  // Text draws there too, from its glyph pages, inside the panel.
  GameObject* name = w.CreateObject("Name", bar);
  RectTransform::Of(name)->StretchToParent();
  auto* text = name->AddComponent<Text>();
  text->text = "Rookie";
  text->fontSize = 10;
  text->alignment = TextAnchor::MiddleCenter;
  text->verticalOverflow = VerticalWrapMode::Overflow;  // a line is taller than the 12-unit bar
  Frame();
  ASSERT_EQ(list.canvases().size(), 1u);
  const WorldUiCanvas& named = list.canvases()[0];
  ASSERT_EQ(named.batchCount, 2u);
  const WorldUiBatch& glyphs = list.batches()[named.firstBatch + 1];
  EXPECT_TRUE(glyphs.texture);
  EXPECT_GE(glyphs.vertexCount, 6u * 6u);
  for (uint32_t i = glyphs.firstVertex; i < glyphs.firstVertex + glyphs.vertexCount; ++i) {
    EXPECT_LE(std::abs(list.vertices()[i].position.x - 3), 0.5f);
    EXPECT_LE(std::abs(list.vertices()[i].position.y - 2), 0.1f);
  }
  EXPECT_EQ(drawList().quads().size(), 1u);

  // Disabled, it draws nothing.
  worldCanvas->SetEnabled(false);
  Frame();
  EXPECT_TRUE(sys.ui->worldUi().canvases().empty());
  EXPECT_EQ(drawList().quads().size(), 1u);
}

TEST_F(WorldCanvas, MasksClipInItsPlaneAndNestedOrdersSortItsContent) {
  bar->transform()->SetLocalEulerAngles({0, 0, 0});
  holder->transform()->localPosition = {0, 0, 0};
  RectTransform::Of(bar)->sizeDelta = {100, 100};
  // A 40x40 mask in the middle; its child pokes 30 units out to the right.
  GameObject* view = Child("View", bar, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40});
  view->AddComponent<RectMask2D>();
  Child("Content", view, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, 0}, {40, 20}, Color::Green());
  Child("Outside", view, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {10, 10}, Color::Blue());
  // A nested canvas listed last but ordered below the rest.
  GameObject* under = Child("Under", bar, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, Color::Red());
  under->AddComponent<Canvas>()->sortingOrder = -1;
  Frame();

  const WorldUiList& list = sys.ui->worldUi();
  ASSERT_EQ(list.canvases().size(), 1u);
  const WorldUiCanvas& c = list.canvases()[0];
  ASSERT_GE(c.batchCount, 2u);
  const auto& batches = list.batches();
  const auto& v = list.vertices();
  // The red one is first; then the view (white) and the clipped content (green).
  const WorldUiBatch& first = batches[c.firstBatch];
  EXPECT_EQ(first.order, -1);
  EXPECT_EQ(v[first.firstVertex].rgba[1], 0);
  int green = 0, blue = 0;
  for (uint32_t b = c.firstBatch + 1; b < c.firstBatch + c.batchCount; ++b)
    for (uint32_t i = batches[b].firstVertex; i < batches[b].firstVertex + batches[b].vertexCount; ++i) {
      const WorldUiVertex& p = v[i];
      if (p.rgba[2] == 255 && p.rgba[0] == 0) ++blue;
      if (p.rgba[1] == 255 && p.rgba[0] == 0) {
        ++green;
        // Content spans canvas x 10..50, the mask ends at 20: 0.1..0.2 m.
        EXPECT_GE(p.position.x, 0.1f - 1e-5f);
        EXPECT_LE(p.position.x, 0.2f + 1e-5f);
        // Its texture coordinates are cut with it (a quarter of the width shows).
        EXPECT_LE(p.uv.x, 0.25f + 1e-5f);
      }
    }
  EXPECT_GE(green, 6) << "the visible part of the content is drawn";
  EXPECT_EQ(blue, 0) << "wholly outside the mask";
}

TEST_F(WorldCanvas, PointersPassThroughToTheScreenUi) {
  // A screen button, and a world canvas enabled after it whose panel, read in
  // screen pixels or in its own units, lies right over the button.
  GameObject* buttonObj = Element("Button", {600, 300}, {80, 80});
  auto* button = buttonObj->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  holder->transform()->localPosition = {0, 0, 0};
  bar->transform()->localPosition = {0, 0, 0};
  bar->transform()->localScale = Vec3(1);
  bar->transform()->SetLocalEulerAngles({0, 0, 0});
  RectTransform::Of(bar)->pivot = {0, 0};
  RectTransform::Of(bar)->sizeDelta = {2000, 2000};
  GameObject* panel = Child("Panel", bar, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  panel->AddComponent<Button>();
  Frame();

  Vec2 local;
  EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform::Of(panel), {640, 340}, local));
  auto hits = sys.events->RaycastAll({640, 340});
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].gameObject.get(), buttonObj);
  Tap({640, 340});
  EXPECT_EQ(clicks, 1);
}

TEST(WorldCanvasContent, RenderModeIsReadByName) {
  ComponentRegistry registry;
  RegisterUiComponents(registry);
  Canvas canvas;
  std::vector<std::string> errors;
  auto good = Json::Parse(R"({"renderMode": "WorldSpace", "sortingOrder": 2})");
  ASSERT_TRUE(good);
  EXPECT_TRUE(registry.Fill(canvas, *registry.Find("Canvas"), *good, errors));
  EXPECT_EQ(canvas.renderMode, RenderMode::WorldSpace);
  EXPECT_EQ(canvas.sortingOrder, 2);
  auto bad = Json::Parse(R"({"renderMode": "World"})");
  ASSERT_TRUE(bad);
  EXPECT_FALSE(registry.Fill(canvas, *registry.Find("Canvas"), *bad, errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("renderMode"), std::string::npos);
}

}  // namespace
