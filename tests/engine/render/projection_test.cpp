// Camera projections: the helpers the game uses (world, viewport, screen,
// rays) must agree with each other and with the matrices the GPU draws with.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"

namespace eng {
namespace {

// Checks that a camera's conversions between world, viewport and screen, and the rays it casts,
// agree with each other and with its draw matrix. The parameterised tests repeat the same points
// for several camera set-ups, giving them in camera space and moving them into the world through
// the camera's transform, so the expected depth is known in advance. The tests after them use
// simple cameras whose results can be worked out by hand, and the last covers which camera counts
// as the main one. Pixel results depend on the Screen size, which is shared by the whole process,
// so tests set it before reading pixels.
struct CamCase {
  const char* name;
  Vec3 position;
  Vec3 euler;
  float fov;
  bool ortho;
  Rect2D rect;
};

class ProjectionTest : public ::testing::TestWithParam<CamCase> {
 protected:
  void SetUp() override {
    Screen::SetSize(1280, 720);
    GameObject* g = world.CreateObject("Cam");
    g->transform()->localPosition = GetParam().position;
    g->transform()->SetLocalEulerAngles(GetParam().euler);
    cam = g->AddComponent<Camera>();
    cam->fieldOfView = GetParam().fov;
    cam->orthographic = GetParam().ortho;
    cam->orthographicSize = 4;
    cam->rect = GetParam().rect;
    // The range from 0.3 to 500 holds every test depth, 1.2 to 120, so no point is clipped and its
    // depth in the draw matrix stays strictly inside -1 to 1.
    cam->nearClipPlane = 0.3f;
    cam->farClipPlane = 500;
  }
  World world;
  Camera* cam = nullptr;
};

// Camera-space points, with z the distance ahead. Some lie outside the view: at depth 6 a 60
// degree camera sees about 6.2 to each side, so x -7 is off screen, and the conversions must hold
// there too.
const Vec3 kPoints[] = {{0, 0, 10}, {3, -2, 25}, {-7, 4, 6}, {0.5f, 0.5f, 1.2f}, {40, 10, 120}};

TEST_P(ProjectionTest, WorldScreenWorldRoundTrip) {
  for (Vec3 local : kPoints) {
    Vec3 p = cam->transform()->TransformPoint(local);
    Vec3 s = cam->WorldToScreenPoint(p);
    EXPECT_NEAR(s.z, local.z, 1e-3f) << "screen z is the distance along the view axis";
    Vec3 back = cam->ScreenToWorldPoint(s);
    // The tolerance grows with depth, since a small error on screen spans more of the world
    // further away: about 0.12 at depth 120.
    EXPECT_NEAR(glm::distance(back, p), 0.f, 1e-3f * (1 + local.z));
    Vec3 v = cam->WorldToViewportPoint(p);
    Vec3 s2 = cam->ViewportToScreenPoint(v);
    // Looser than the viewport checks because the unit is a pixel: 1e-5 of a 1280-pixel width is
    // already about 0.013.
    EXPECT_NEAR(s2.x, s.x, 1e-2f);
    EXPECT_NEAR(s2.y, s.y, 1e-2f);
    Vec3 v2 = cam->ScreenToViewportPoint(s);
    EXPECT_NEAR(v2.x, v.x, 1e-5f);
    EXPECT_NEAR(v2.y, v.y, 1e-5f);
  }
}

// What the GPU computes from viewProjectionMatrix must land on the same pixel.
TEST_P(ProjectionTest, HelpersMatchTheDrawMatrices) {
  Mat4 vp = cam->viewProjectionMatrix();
  for (Vec3 local : kPoints) {
    Vec3 p = cam->transform()->TransformPoint(local);
    Vec4 clip = vp * Vec4(p, 1);
    // Stops before the division below; w is positive for a point in front of the camera.
    ASSERT_GT(clip.w, 0);
    Vec3 ndc = Vec3(clip) / clip.w;
    Vec3 v = cam->WorldToViewportPoint(p);
    // Clip space runs from -1 to 1 and the viewport from 0 to 1, so 0 maps to 0.5 and 1 to 1.
    EXPECT_NEAR(v.x, ndc.x * 0.5f + 0.5f, 1e-4f);
    EXPECT_NEAR(v.y, ndc.y * 0.5f + 0.5f, 1e-4f) << "viewport y runs up";
    EXPECT_GT(ndc.z, -1.f);
    EXPECT_LT(ndc.z, 1.f);
  }
}

TEST_P(ProjectionTest, RayThroughScreenPointHitsTheWorldPoint) {
  for (Vec3 local : kPoints) {
    Vec3 p = cam->transform()->TransformPoint(local);
    Ray r = cam->ScreenPointToRay(cam->WorldToScreenPoint(p));
    EXPECT_NEAR(glm::length(r.direction), 1.f, 1e-5f);
    Vec3 toP = p - r.origin;
    // Length of toP along the ray. Taking that part away leaves the sideways distance from the ray
    // to the point, which should be close to zero.
    float along = glm::dot(toP, r.direction);
    EXPECT_GT(along, 0);
    EXPECT_NEAR(glm::length(toP - r.direction * along), 0.f, 2e-3f * (1 + local.z));
    // Starts on the near plane.
    EXPECT_NEAR(glm::dot(r.origin - cam->transform()->position(), cam->transform()->forward()), cam->nearClipPlane,
                1e-4f);
  }
}

// SubRect covers a camera that fills only part of the screen, and Orthographic looks straight down
// from height 30. The last argument names each run after its case, so the names must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cameras, ProjectionTest,
    ::testing::Values(CamCase{"Identity", {0, 0, 0}, {0, 0, 0}, 60, false, {0, 0, 1, 1}},
                      CamCase{"TurnedAndRaised", {5, 2, -3}, {20, 135, 0}, 75, false, {0, 0, 1, 1}},
                      CamCase{"Rolled", {-1, 8, 2}, {35, -60, 15}, 40, false, {0, 0, 1, 1}},
                      CamCase{"SubRect", {0, 1, 0}, {10, 30, 0}, 60, false, {0.6f, 0.1f, 0.35f, 0.3f}},
                      CamCase{"Orthographic", {2, 30, 0}, {90, 0, 0}, 60, true, {0, 0, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Projection, FrustumEdgesAndCentre) {
  Screen::SetSize(1280, 720);
  World w;
  Camera* cam = w.CreateObject("Cam")->AddComponent<Camera>();
  cam->fieldOfView = 90;  // tan(45) = 1: the top edge at distance z is at height z
  float aspect = 1280.f / 720.f;

  // The camera sits at the origin looking along +Z, so a point on the axis lands in the middle of
  // the screen at any depth.
  Vec3 centre = cam->WorldToScreenPoint({0, 0, 7});
  EXPECT_NEAR(centre.x, 640, 1e-3f);
  EXPECT_NEAR(centre.y, 360, 1e-3f);
  // Screen and viewport y grow upwards, like Input positions and UI rects.
  Vec3 above = cam->WorldToScreenPoint({0, 2, 7});
  // Half the screen height is 360 pixels, so height 2 at depth 7 is 360 x 2 / 7, about 103 pixels
  // above the centre. The point to the left is shifted by the same amount.
  EXPECT_GT(above.y, centre.y + 100) << "a point above the view centre is higher on screen";
  Vec3 leftOf = cam->WorldToScreenPoint({-2, 0, 7});
  EXPECT_LT(leftOf.x, centre.x - 100);
  Vec3 top = cam->WorldToViewportPoint({0, 5, 5});
  EXPECT_NEAR(top.y, 1.f, 1e-5f) << "the top edge of the view is viewport y 1";
  EXPECT_NEAR(cam->WorldToScreenPoint({0, 5, 5}).y, 720, 1e-3f);
  // The half width at a given depth is the half height times the aspect, here 5 x 1.78 = 8.9.
  Vec3 right = cam->WorldToViewportPoint({5 * aspect, 0, 5});
  EXPECT_NEAR(right.x, 1.f, 1e-5f);
  // z is the wanted depth: at 2 the view reaches 2 down and 2 x aspect, about 3.6, to the left.
  Vec3 bottomLeft = cam->ViewportToWorldPoint({0, 0, 2});
  EXPECT_NEAR(bottomLeft.x, -2 * aspect, 1e-4f);
  EXPECT_NEAR(bottomLeft.y, -2, 1e-4f);
  EXPECT_NEAR(bottomLeft.z, 2, 1e-4f);
  Vec3 topPixel = cam->ScreenToWorldPoint({640, 720, 3});
  EXPECT_NEAR(topPixel.y, 3, 1e-4f) << "screen y 720 is the top edge";

  Vec3 behind = cam->WorldToViewportPoint({1, 1, -4});
  EXPECT_LT(behind.z, 0) << "points behind the camera come back with negative depth";

  // Rays through the screen's corners run along the frustum edges: the top-left
  // pixel (x 0, y = height) points up and to the left.
  const struct {
    const char* name;
    Vec3 screen;
    // Not unit length, which is why it is normalized before each comparison.
    Vec3 direction;
  } corners[] = {
      {"top left", {0, 720, 0}, {-aspect, 1, 1}},
      {"bottom left", {0, 0, 0}, {-aspect, -1, 1}},
      {"top right", {1280, 720, 0}, {aspect, 1, 1}},
      {"bottom right", {1280, 0, 0}, {aspect, -1, 1}},
  };
  for (const auto& c : corners) {
    Ray r = cam->ScreenPointToRay(c.screen);
    // The dot product of two unit vectors is 1 only when they point the same way.
    EXPECT_NEAR(glm::dot(r.direction, glm::normalize(c.direction)), 1.f, 1e-5f) << c.name;
    // The same corner taken through viewport space has to give the same ray.
    Ray rv = cam->ViewportPointToRay(cam->ScreenToViewportPoint(c.screen));
    EXPECT_NEAR(glm::dot(rv.direction, glm::normalize(c.direction)), 1.f, 1e-5f) << c.name;
  }
  Ray topLeft = cam->ScreenPointToRay({0, 720, 0});
  EXPECT_GT(topLeft.direction.y, 0.3f);
  EXPECT_LT(topLeft.direction.x, -0.3f);
}

// rect is a viewport rectangle measured from the bottom left: a camera given
// the lower part of the screen maps its view centre into that lower part.
TEST(Projection, CameraRectIsMeasuredFromTheBottomLeft) {
  Screen::SetSize(1000, 500);
  World w;
  Camera* cam = w.CreateObject("Cam")->AddComponent<Camera>();
  cam->rect = {0.5f, 0.1f, 0.4f, 0.2f};
  // Fractions of the 1000 x 500 screen: x 0.5 x 1000 = 500, y 0.1 x 500 = 50, width 0.4 x 1000 =
  // 400 and height 0.2 x 500 = 100.
  Rect2D px = cam->pixelRect();
  EXPECT_NEAR(px.x, 500, 1e-3f);
  EXPECT_NEAR(px.y, 50, 1e-3f);
  EXPECT_NEAR(px.w, 400, 1e-3f);
  EXPECT_NEAR(px.h, 100, 1e-3f);
  Vec3 centre = cam->WorldToScreenPoint({0, 0, 10});
  EXPECT_NEAR(centre.x, 700, 1e-3f);
  EXPECT_NEAR(centre.y, 100, 1e-3f) << "the middle of the rect, 50 + 100 / 2 pixels from the bottom";
  // Viewport coordinates are relative to the rect, not the screen: (500 - 500) / 400 = 0 and (150
  // - 50) / 100 = 1.
  Vec3 v = cam->ScreenToViewportPoint({500, 150, 4});
  EXPECT_NEAR(v.x, 0, 1e-5f);
  EXPECT_NEAR(v.y, 1, 1e-5f) << "the rect's top edge";
  Vec3 s = cam->ViewportToScreenPoint({1, 0, 4});
  EXPECT_NEAR(s.x, 900, 1e-3f);
  EXPECT_NEAR(s.y, 50, 1e-3f);
  // Puts back the shared size so that later tests do not inherit this one.
  Screen::SetSize(1280, 720);
}

TEST(Projection, ResizingTheScreenMovesPixelsNotViewportPoints) {
  World w;
  Camera* cam = w.CreateObject("Cam")->AddComponent<Camera>();
  Screen::SetSize(800, 600);
  Vec3 p{1, 2, 9};
  Vec3 v1 = cam->WorldToViewportPoint(p);
  Vec3 s1 = cam->WorldToScreenPoint(p);
  // Both sizes are 4:3, so the view keeps its shape and only the pixels double. The camera has to
  // pick up the new size by itself, as nothing tells it of the change.
  Screen::SetSize(1600, 1200);
  Vec3 v2 = cam->WorldToViewportPoint(p);
  Vec3 s2 = cam->WorldToScreenPoint(p);
  EXPECT_NEAR(v1.x, v2.x, 1e-6f);
  EXPECT_NEAR(v1.y, v2.y, 1e-6f);
  EXPECT_NEAR(s2.x, 2 * s1.x, 1e-3f);
  EXPECT_NEAR(s2.y, 2 * s1.y, 1e-3f);
  Screen::SetSize(1280, 720);
}

TEST(CameraMain, PrefersTheTaggedEnabledCameraInThisWorld) {
  World w;
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* a = w.CreateObject("A")->AddComponent<Camera>();
  a->depth = 5;
  Camera* b = w.CreateObject("B")->AddComponent<Camera>();
  b->depth = -1;
  // Draw order goes by rising depth, so b at -1 comes before a at 5 although a was created first.
  EXPECT_EQ(Camera::main(), b) << "untagged: the first in draw order";
  a->gameObject()->tag = "MainCamera";
  EXPECT_EQ(Camera::main(), a);
  a->SetEnabled(false);
  EXPECT_EQ(Camera::main(), b);
  a->SetEnabled(true);
  // Switching off the whole object has to rule the camera out just as disabling the component did.
  a->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), b);
  ASSERT_EQ(Camera::allCameras().size(), 1u);
  {
    World other;  // a camera of another world is never this world's
    other.CreateObject("C")->AddComponent<Camera>()->gameObject()->tag = "MainCamera";
    EXPECT_EQ(Camera::CamerasOf(&w).size(), 1u);
  }
  // a is tagged but still inactive, so without b no usable camera is left.
  w.DestroyImmediate(b->gameObject());
  EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace eng
