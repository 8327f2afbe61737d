// Rect transforms, canvas scaling and the layout groups.
#include "engine/ui/Layout.h"

#include <cmath>

#include "tests/engine/ui/UiFixture.h"

using namespace eng;
using uitest::ExpectRect;

namespace {

// Checks screen rectangles worked out by hand against what the layout computes for anchored
// elements, scaled canvases, stacked groups and grids. The tests build elements on the fixture's
// canvas, set anchors or group properties, then step the world before reading worldRect() or
// rect(), because the step is what brings transforms and layouts up to date. Positions have y up,
// so rows counted from the top are found by subtracting from the upper edge. The case structs
// carry both the settings and the expected result, and the fixture restores the 1280x720 screen
// between tests.
struct ScalerCase {
  int width, height;
  float match;
  float scale;  // expected canvas scale
};

// UiFixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class ScalerLayout : public uitest::UiFixture, public ::testing::WithParamInterface<ScalerCase> {};

// A HUD laid out for 1280x720: a panel in the top right corner, a bar stretched
// along the bottom, and a child scaled by its Transform. Every rectangle must
// follow from the anchors, pivot and the canvas scale on any screen.
TEST_P(ScalerLayout, AnchorsPivotAndScaleGiveScreenRects) {
  const ScalerCase c = GetParam();
  Screen::SetSize(c.width, c.height);
  auto* scaler = canvasObj->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1280, 720};
  scaler->matchWidthOrHeight = c.match;
  // Read before any step, so the scale must follow the scaler's settings and the screen size
  // without waiting for a frame.
  EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
  const float s = c.scale;
  // The canvas in its own units: 1024x768 at scale 0.8 is 1280x960, so the matched width keeps its
  // reference size and the height gains room.
  const Vec2 canvasSize = Vec2(c.width, c.height) / s;

  GameObject* panel = w.CreateObject("Panel", canvasObj);
  auto* prt = RectTransform::Of(panel);
  prt->anchorMin = prt->anchorMax = {1, 1};
  prt->pivot = {1, 1};
  prt->anchoredPosition = {-20, -10};
  prt->sizeDelta = {200, 100};

  GameObject* bar = w.CreateObject("Bar", canvasObj);
  auto* brt = RectTransform::Of(bar);
  brt->anchorMin = {0, 0};
  brt->anchorMax = {1, 0};
  brt->pivot = {0.5f, 0};
  // Offsets count from the anchors, here the bottom left and bottom right corners: 10 in from the
  // left, 30 in from the right, and from 20 to 60 up. That gives the width of canvas minus 40 and
  // the height of 40 expected below.
  brt->SetOffsetMin({10, 20});
  brt->SetOffsetMax({-30, 60});

  // Centred in the panel, pivot at its lower left, doubled by the Transform.
  GameObject* icon = w.CreateObject("Icon", panel);
  auto* irt = RectTransform::Of(icon);
  irt->pivot = {0, 0};
  irt->sizeDelta = {20, 10};
  icon->transform()->localScale = {2, 2, 1};
  w.Step(1 / 60.f);

  // At 1024x768 with match 0 the panel's lower left is (1060, 850) in canvas units, which is (848,
  // 680) in pixels, and its size is 160x80 pixels.
  float panelLeft = canvasSize.x - 20 - 200, panelBottom = canvasSize.y - 10 - 100;
  ExpectRect(prt->worldRect(), panelLeft * s, panelBottom * s, 200 * s, 100 * s);
  ExpectRect(brt->worldRect(), 10 * s, 20 * s, (canvasSize.x - 40) * s, 40 * s);
  // The doubling grows the icon right and up from its pivot, which stays at the panel's centre;
  // rect() below stays unscaled.
  ExpectRect(irt->worldRect(), (panelLeft + 100) * s, (panelBottom + 50) * s, 40 * s, 20 * s);
  EXPECT_EQ(irt->rect(), (Rect{0, 0, 20, 10}));
  // The drawn quad of the panel's image sits where the rect says (draw list is y down).
  Vec3 corners[4];
  prt->GetWorldCorners(corners);
  EXPECT_NEAR(corners[1].y, c.height - 10 * s, 1e-3f);  // top left
}

INSTANTIATE_TEST_SUITE_P(Screens, ScalerLayout,
                         ::testing::Values(ScalerCase{1280, 720, 0.f, 1.f}, ScalerCase{1024, 768, 0.f, 0.8f},
                                           ScalerCase{1024, 768, 1.f, 768.f / 720.f},
                                           // Half way blends in log space: the geometric mean.
                                           ScalerCase{1024, 768, 0.5f, std::sqrt(0.8f * 768.f / 720.f)}),
                         [](const auto& info) {
                           // The match is part of the name because three cases share 1024x768 and
                           // test names must be unique; it is written as a whole percentage since
                           // a dot is not allowed there.
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "Match" +
                                  std::to_string(static_cast<int>(info.param.match * 100));
                         });

using RectTransformTest = uitest::UiFixture;

TEST_F(RectTransformTest, MovingTheTransformMovesTheElement) {
  GameObject* g = Element("E", {100, 100}, {50, 50});
  auto* rt = g->GetComponent<RectTransform>();
  Frame();
  EXPECT_FLOAT_EQ(g->transform()->localPosition.x, 100 - 640);  // relative to the canvas centre
  // Writing the Transform directly must be carried back into anchoredPosition by the next step:
  // -540 + 15 is -525 from the centre, or 115 from the left edge.
  g->transform()->localPosition.x += 15;
  Frame();
  EXPECT_FLOAT_EQ(rt->anchoredPosition.x, 115);
  ExpectRect(rt->worldRect(), 115, 100, 50, 50);
  // A resize of the screen moves it with its anchor, not with the stale Transform.
  Screen::SetSize(1000, 600);
  Frame();
  ExpectRect(rt->worldRect(), 115, 100, 50, 50);
  // The centre is now at 500, so the local x becomes -385. Taking the old -525 for a fresh move
  // would have put the element at -25.
  EXPECT_FLOAT_EQ(g->transform()->localPosition.x, 115 - 500);
}

TEST_F(RectTransformTest, SetInsetAndSizeFromParentEdge) {
  GameObject* g = Element("E", {0, 0}, {10, 10});
  auto* rt = g->GetComponent<RectTransform>();
  rt->pivot = {0.5f, 0.5f};
  rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 30, 80);
  // Each call sets one axis and must leave the other alone. The expected rectangle is 120x80 at
  // (1120, 610), whatever the pivot and the earlier size.
  rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 40, 120);
  Frame();
  ExpectRect(rt->worldRect(), 1280 - 40 - 120, 720 - 30 - 80, 120, 80);
}

class LayoutGroups : public uitest::UiFixture {
 protected:
  GameObject* Group(Vec2 pos, Vec2 size) { return Element("Group", pos, size, nullptr, false); }
};

TEST_F(LayoutGroups, VerticalStacksActiveChildrenFromTheTop) {
  GameObject* group = Group({100, 100}, {300, 400});
  auto* v = group->AddComponent<VerticalLayoutGroup>();
  // The order is left, right, top, bottom, as the expected edges below show.
  v->padding = {8, 12, 10, 0};
  v->spacing = 5;
  v->childControlWidth = true;
  v->childForceExpandWidth = true;
  v->childForceExpandHeight = false;
  std::vector<RectTransform*> kids;
  for (float h : {30.f, 50.f, 20.f}) {
    GameObject* k = Element("K", {0, 0}, {40, h}, group);
    kids.push_back(k->GetComponent<RectTransform>());
  }
  // Hidden and Free are 500 high, so counting either one would visibly shift the rows and raise
  // the preferred height.
  GameObject* hidden = Element("Hidden", {0, 0}, {40, 500}, group);
  hidden->SetActive(false);
  GameObject* free = Element("Free", {7, 9}, {40, 500}, group);
  free->AddComponent<LayoutElement>()->ignoreLayout = true;
  Frame();
  // Works out to top 490, left 108 and width 280; the rows' lower edges then fall at 460, 405 and
  // 380.
  const float top = 100 + 400 - 10, left = 100 + 8, width = 300 - 8 - 12;
  ExpectRect(kids[0]->worldRect(), left, top - 30, width, 30);
  ExpectRect(kids[1]->worldRect(), left, top - 30 - 5 - 50, width, 50);
  ExpectRect(kids[2]->worldRect(), left, top - 30 - 5 - 50 - 5 - 20, width, 20);
  ExpectRect(free->GetComponent<RectTransform>()->worldRect(), 107, 109, 40, 500);
  EXPECT_FLOAT_EQ(v->preferredHeight(), 10 + 30 + 5 + 50 + 5 + 20);

  // Centred alignment moves the whole block down by half the spare height.
  v->childAlignment = TextAnchor::MiddleCenter;
  Frame();
  // 390 minus the 110 of rows and gaps leaves 280, so the first row's top drops by 140, from 490
  // to 350.
  float spare = 400 - 10 - (30 + 5 + 50 + 5 + 20);
  EXPECT_NEAR(kids[0]->worldRect().yMax(), top - spare * 0.5f, 0.01f);
}

TEST_F(LayoutGroups, ContentSizeFitterGrowsScrollContent) {
  GameObject* content = Element("Content", {0, 0}, {200, 10}, nullptr, false);
  auto* rt = content->GetComponent<RectTransform>();
  rt->anchorMin = {0, 1};
  rt->anchorMax = {0, 1};
  // With the pivot on the top edge, growing from 10 to 260 extends the content downwards and keeps
  // its top in place.
  rt->pivot = {0, 1};
  auto* v = content->AddComponent<VerticalLayoutGroup>();
  v->spacing = 4;
  v->childForceExpandHeight = false;
  auto* fit = content->AddComponent<ContentSizeFitter>();
  fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  for (int i = 0; i < 6; ++i) Element("Row", {0, 0}, {200, 40}, content);
  Frame();
  EXPECT_FLOAT_EQ(rt->rect().height, 6 * 40 + 5 * 4);
}

struct GridCase {
  GridLayoutGroup::Constraint constraint;
  // Zero for Flexible, where the number of columns comes from the width.
  int count;
  GridLayoutGroup::Corner corner;
  GridLayoutGroup::StartAxis axis;
  // Expected column (from the left) and row (from the top) of the fourth child.
  int col, row;
};

class GridLayout : public LayoutGroups, public ::testing::WithParamInterface<GridCase> {};

TEST_P(GridLayout, CellsFillFromTheStartCorner) {
  const GridCase c = GetParam();
  GameObject* group = Group({0, 0}, {340, 400});
  auto* grid = group->AddComponent<GridLayoutGroup>();
  grid->cellSize = {100, 50};
  grid->spacing = {10, 5};
  grid->constraint = c.constraint;
  grid->constraintCount = c.count;
  grid->startCorner = c.corner;
  grid->startAxis = c.axis;
  std::vector<RectTransform*> kids;
  for (int i = 0; i < 5; ++i) kids.push_back(Element("Cell", {0, 0}, {1, 1}, group)->GetComponent<RectTransform>());
  Frame();
  for (auto* k : kids) EXPECT_EQ(k->rect().size(), Vec2(100, 50));
  // Index 3 is the fourth child. The group's lower left is the screen origin, so dividing by cell
  // plus gap (110 across, 55 down) gives column and row. With two columns it sits at x 110 with
  // its top at 345: column 1, row 1. From the upper right with three columns x is 220, so the 320
  // wide block stays at the group's left and only the filling order is mirrored.
  Rect r = kids[3]->worldRect();
  EXPECT_NEAR(r.x / 110, static_cast<float>(c.col), 1e-3f);
  EXPECT_NEAR((400 - r.yMax()) / 55, static_cast<float>(c.row), 1e-3f);
  int cols = 0, rows = 0;
  grid->GridSize(5, {340, 400}, cols, rows);
  // Five cells in two columns need three rows: 3 * 50 + 2 * 5 = 160.
  EXPECT_FLOAT_EQ(grid->preferredHeight(), rows * 50 + (rows - 1) * 5.f);
}

using Grid = GridLayoutGroup;
INSTANTIATE_TEST_SUITE_P(
    Constraints, GridLayout,
    ::testing::Values(
        GridCase{Grid::Constraint::FixedColumnCount, 2, Grid::Corner::UpperLeft, Grid::StartAxis::Horizontal, 1, 1},
        // 340 wide fits three 100+10 columns.
        GridCase{Grid::Constraint::Flexible, 0, Grid::Corner::UpperLeft, Grid::StartAxis::Horizontal, 0, 1},
        // Three rows filled column by column.
        GridCase{Grid::Constraint::FixedRowCount, 3, Grid::Corner::UpperLeft, Grid::StartAxis::Vertical, 1, 0},
        // From the upper right, columns count leftwards.
        GridCase{Grid::Constraint::FixedColumnCount, 3, Grid::Corner::UpperRight, Grid::StartAxis::Horizontal, 2, 1}),
    [](const auto& info) {
      const GridCase& c = info.param;
      std::string name = c.constraint == Grid::Constraint::FixedColumnCount ? "Columns"
                         : c.constraint == Grid::Constraint::FixedRowCount  ? "Rows"
                                                                            : "Flexible";
      // A zero count is left out, giving names such as Columns2FromUpperLeftByRow and
      // FlexibleFromUpperLeftByRow.
      if (c.count > 0) name += std::to_string(c.count);
      name += c.corner == Grid::Corner::UpperRight ? "FromUpperRight" : "FromUpperLeft";
      return name + (c.axis == Grid::StartAxis::Vertical ? "ByColumn" : "ByRow");
    });

}  // namespace
