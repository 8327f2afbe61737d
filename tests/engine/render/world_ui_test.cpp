// World-space canvases in the 3D pass: planned per camera (layers, view,
// far-to-near with other see-through things, neighbouring bars in one draw),
// and with OpenGL hidden behind walls yet drawn over what lies behind them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "engine/log/Log.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace eng {
namespace {

// A world canvas of size x size canvas units at scale 0.01 facing the camera
// (which looks along +z), filled by one plain image.
GameObject* Panel(World& w, const char* name, Vec3 at, Color c, float size = 100, int layer = 0) {
  GameObject* g = w.CreateObject(name);
  g->layer = layer;
  g->transform()->localPosition = at;
  g->transform()->localScale = Vec3(0.01f);
  g->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
  RectTransform::Of(g)->sizeDelta = {size, size};
  GameObject* img = w.CreateObject("Image", g);
  RectTransform::Of(img)->StretchToParent();
  img->AddComponent<Image>()->color = c;
  return g;
}

MeshRenderer* Box(World& w, Vec3 at, float size, Color c, ShaderKind shader = ShaderKind::Unlit) {
  GameObject* g = w.CreateObject("Box");
  g->transform()->localPosition = at;
  g->transform()->localScale = Vec3(size);
  return g->AddComponent<MeshRenderer>(Mesh::Box(), Material::Create(c, shader));
}

class WorldUiPlan : public ::testing::Test {
 protected:
  WorldUiPlan() {
    Screen::SetSize(1280, 720);
    InstallUi(world);
    render = world.AddOwnedSystem(RenderSystem::CreateNull());
    render->settings().shadows = false;
    cam = world.CreateObject("Cam")->AddComponent<Camera>();
    cam->gameObject()->tag = "MainCamera";
    cam->clearFlags = CameraClear::SolidColor;
  }
  World world;
  RenderSystem* render = nullptr;
  Camera* cam = nullptr;
};

TEST_F(WorldUiPlan, BarsAreDrawnPerCameraLayerAndViewInFewDraws) {
  LogCapture logs;
  // Twenty bars in a row ahead, one behind the camera, one on a layer the camera skips.
  std::vector<GameObject*> bars;
  for (int i = 0; i < 20; ++i) bars.push_back(Panel(world, "Bar", {i - 10.f, 1, 12}, Color::Red()));
  GameObject* behind = Panel(world, "Behind", {0, 1, -12}, Color::Red());
  GameObject* skipped = Panel(world, "Skipped layer", {0, 1, 12}, Color::Red(), 100, 7);
  cam->cullingMask = ~(1u << 7);
  world.Step(1 / 60.f);
  const RenderStats& st = render->stats();
  EXPECT_EQ(st.worldCanvases, 20);
  EXPECT_EQ(st.overlayQuads, 0) << "world canvases never reach the overlay";
  EXPECT_EQ(st.drawCalls, 1) << "plain bars in a row share one draw";
  EXPECT_EQ(st.triangles, 40);

  // A see-through box between two bars splits them: far bar, box, near bar.
  for (GameObject* g : bars) g->SetActive(false);
  behind->SetActive(false);
  skipped->SetActive(false);
  bars[0]->SetActive(true);
  bars[1]->SetActive(true);
  bars[0]->transform()->localPosition = {0, 1, 20};
  bars[1]->transform()->localPosition = {0, 1, 10};
  Box(world, {0, 1, 15}, 0.5f, Color(1, 1, 1, 0.5f), ShaderKind::Transparent);
  world.Step(1 / 60.f);
  EXPECT_EQ(render->stats().worldCanvases, 2);
  EXPECT_EQ(render->stats().drawCalls, 3);

  // A second camera draws them again.
  world.CreateObject("Second")->AddComponent<Camera>()->depth = 1;
  world.Step(1 / 60.f);
  EXPECT_EQ(render->stats().worldCanvases, 4);
  EXPECT_TRUE(logs.lines().empty()) << logs.lines().front().text;
}

// ---- OpenGL ------------------------------------------------------------------

bool HasDisplay() {
  const char* d = std::getenv("DISPLAY");
  return d && *d;
}

// The GL driver keeps allocations for the context's life (see window_test.cpp).
struct NoLeakCheckInScope {
  NoLeakCheckInScope() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
  }
  ~NoLeakCheckInScope() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
  }
};

TEST(WorldUiGL, HiddenBehindWallsDrawnOverWhatIsBehindAndFarToNear) {
  if (!HasDisplay()) GTEST_SKIP() << "no DISPLAY";
  NoLeakCheckInScope driverAllocations;
  std::string error;
  WindowOptions opts;
  opts.width = 640;
  opts.height = 360;
  opts.vsync = false;
  opts.title = "world ui test";
  std::unique_ptr<Window> window = Window::Create(opts, &error);
  ASSERT_TRUE(window) << error;
  {
    World world;
    world.AddSystem(window.get());
    InstallUi(world);
    std::unique_ptr<RenderSystem> owned = RenderSystem::CreateGL(*window, &error);
    ASSERT_TRUE(owned) << error;
    RenderSystem* render = world.AddOwnedSystem(std::move(owned));
    render->settings().shadows = false;
    Camera* cam = world.CreateObject("Cam")->AddComponent<Camera>();
    cam->clearFlags = CameraClear::SolidColor;
    cam->backgroundColor = Color::Black();

    const Color blue(0, 0, 1, 1);
    // Left: a red panel behind a blue wall. Right: a red panel before a blue wall.
    Panel(world, "Behind", {-1.f, 0, 10}, Color::Red());
    Box(world, {-1.f, 0, 5}, 2, blue);
    Panel(world, "Before", {1.5f, 0, 3}, Color::Red(), 40);
    Box(world, {1.5f, 0, 6}, 2, blue);
    // Above them: a green panel near, enabled first, over a larger yellow one
    // twice as far in the same direction (no depth is written, so only the
    // far-to-near order keeps the near one on top).
    Panel(world, "Near", {0, 1.6f, 4}, Color::Green(), 40);
    Panel(world, "Far", {0, 3.2f, 8}, Color::Yellow(), 150);
    for (int i = 0; i < 3; ++i) world.Step(1 / 60.f);
    EXPECT_EQ(render->stats().worldCanvases, 4);

    TextureData img;
    ASSERT_TRUE(render->ReadPixels(img));
    auto at = [&](const char* name) {
      Vec3 s = cam->WorldToScreenPoint(world.Find(name)->transform()->position());
      int x = std::clamp(static_cast<int>(s.x), 0, img.width - 1);
      int y = std::clamp(img.height - 1 - static_cast<int>(s.y), 0, img.height - 1);
      const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
      return std::array<int, 3>{p[0], p[1], p[2]};
    };
    auto behind = at("Behind"), before = at("Before"), near = at("Near");
    EXPECT_LT(behind[0], 40) << "the wall hides the panel: " << behind[0] << "," << behind[1] << "," << behind[2];
    EXPECT_GT(behind[2], 200);
    EXPECT_GT(before[0], 200) << "drawn over the wall behind it: " << before[0] << "," << before[2];
    EXPECT_LT(before[2], 40);
    EXPECT_GT(near[1], 200) << "the near panel is drawn last: " << near[0] << "," << near[1] << "," << near[2];
    EXPECT_LT(near[0], 40);
    // The far panel shows around the near one.
    Vec3 s = cam->WorldToScreenPoint({0.6f, 3.2f, 8});
    const uint8_t* p =
        &img.rgba[(static_cast<size_t>(img.height - 1 - static_cast<int>(s.y)) * img.width + static_cast<int>(s.x)) *
                  4];
    EXPECT_GT(p[0], 200);
    EXPECT_GT(p[1], 200);
  }
  window.reset();
  Screen::SetSize(1280, 720);
}

}  // namespace
}  // namespace eng
