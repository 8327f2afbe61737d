// The real window and GL renderer. Needs a display (the test script starts
// Xvfb); skipped without one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Png.h"
#include "engine/render/RenderSystem.h"
#include "tests/engine/render/DemoScene.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace eng {
namespace {

// SDL (through D-Bus) and the GL driver keep a few allocations for the life of
// the process; they are not ours, so the leak checker skips what those calls
// allocate.
template <class F>
auto OutsideLeakCheck(F f) {
#if defined(__SANITIZE_ADDRESS__)
  __lsan_disable();
  auto r = f();
  __lsan_enable();
  return r;
#else
  return f();
#endif
}

// The GL driver allocates for the context's whole life while we draw, so the
// whole GL test runs outside the leak check (memory errors are still caught);
// the frame planning it drives is leak-checked by the null-backend tests.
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

TEST(WindowEvents, SdlKeysAndButtonsMapToOurCodes) {
  constexpr int32_t kScan = 1 << 30;  // SDL key codes of keys without a character
  const struct {
    int32_t sdl;
    int ours;
  } keys[] = {
      {'a', 'a'},
      {'z', 'z'},
      {'1', '1'},
      {'/', '/'},
      {13, Key::Return},
      {27, Key::Escape},
      {8, Key::Backspace},
      {9, Key::Tab},
      {' ', Key::Space},
      {127, Key::Delete},
      {kScan | 82, Key::Up},
      {kScan | 81, Key::Down},
      {kScan | 80, Key::Left},
      {kScan | 79, Key::Right},
      {kScan | 58, Key::F1},
      {kScan | 69, Key::F12},
      {kScan | 88, Key::KeypadEnter},
      {kScan | 74, Key::Home},
      {kScan | 77, Key::End},
      {kScan | 75, Key::PageUp},
      {kScan | 78, Key::PageDown},
      {kScan | 225, Key::LeftShift},
      {kScan | 229, Key::RightShift},
      {kScan | 224, Key::LeftCtrl},
      {kScan | 228, Key::RightCtrl},
      {kScan | 226, Key::LeftAlt},
      {kScan | 93, '5'},
      {kScan | 57, 0} /* caps lock: no code */,
  };
  for (const auto& k : keys) EXPECT_EQ(Window::KeyFromSdl(k.sdl), k.ours) << k.sdl;
  EXPECT_EQ(Window::MouseButtonFromSdl(1), 0);
  EXPECT_EQ(Window::MouseButtonFromSdl(3), 1);
  EXPECT_EQ(Window::MouseButtonFromSdl(2), 2);
  EXPECT_EQ(Window::MouseButtonFromSdl(4), 3);
}

// Keys by place: SDL scancodes (USB usage ids) name the US key at that place,
// whatever the layout prints on it.
TEST(WindowEvents, ScancodesNameTheKeyAtThatPlace) {
  const struct {
    int scancode;
    int ours;
  } keys[] = {
      {4, 'a'},
      {26, 'w'},
      {22, 's'},
      {7, 'd'},
      {29, 'z'},
      {20, 'q'},
      {30, '1'},
      {39, '0'},
      {40, Key::Return},
      {41, Key::Escape},
      {44, Key::Space},
      {43, Key::Tab},
      {51, ';'},
      {54, ','},
      {82, Key::Up},
      {80, Key::Left},
      {68, Key::F11},
      {225, Key::LeftShift},
      {226, Key::LeftAlt},
      {230, Key::RightAlt},
      {98, '0'} /* keypad */,
      {57, 0} /* caps lock */,
  };
  for (const auto& k : keys) EXPECT_EQ(Window::KeyFromScancode(k.scancode), k.ours) << k.scancode;
}

TEST(Window, NoDisplayGivesAOneLineReason) {
  std::string saved = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  std::string savedWayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
  setenv("DISPLAY", ":4999", 1);  // nothing listens there
  unsetenv("WAYLAND_DISPLAY");
  std::string error;
  std::unique_ptr<Window> w = OutsideLeakCheck([&] { return Window::Create({}, &error); });
  if (saved.empty())
    unsetenv("DISPLAY");
  else
    setenv("DISPLAY", saved.c_str(), 1);
  if (!savedWayland.empty()) setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
  EXPECT_FALSE(w);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(error.find('\n'), std::string::npos);
  EXPECT_TRUE(error.find("display") != std::string::npos || error.find("OpenGL") != std::string::npos) << error;
}

bool HasDisplay() {
  const char* d = std::getenv("DISPLAY");
  return d && *d;
}

struct Rgb {
  int r, g, b;
};
Rgb PixelAt(const TextureData& img, float x, float y) {
  int ix = std::clamp(static_cast<int>(x), 0, img.width - 1), iy = std::clamp(static_cast<int>(y), 0, img.height - 1);
  const uint8_t* p = &img.rgba[(static_cast<size_t>(iy) * img.width + ix) * 4];
  return {p[0], p[1], p[2]};
}

TEST(GLRender, SandboxFrameIsDrawnAndSaved) {
  if (!HasDisplay()) GTEST_SKIP() << "no DISPLAY";
  NoLeakCheckInScope driverAllocations;
  std::string error;
  WindowOptions opts;
  opts.width = 640;
  opts.height = 360;
  opts.vsync = false;
  opts.title = "render test";
  std::unique_ptr<Window> window = Window::Create(opts, &error);
  ASSERT_TRUE(window) << error;
  EXPECT_EQ(Screen::width(), 640);
  EXPECT_EQ(Screen::height(), 360);
  {
    World world;
    world.AddSystem(window.get());
    std::unique_ptr<RenderSystem> owned = RenderSystem::CreateGL(*window, &error);
    ASSERT_TRUE(owned) << error;
    RenderSystem* render = world.AddOwnedSystem(std::move(owned));
    EXPECT_FALSE(render->isNull());
    TextureData none;
    EXPECT_FALSE(render->ReadPixels(none)) << "nothing drawn yet";

    demo::DemoScene scene = demo::BuildSandbox(world, *render, 30);
    for (int i = 0; i < 12; ++i) {
      demo::FillOverlay(render->overlay(), 640, 360);
      world.Step(1 / 60.f);
    }
    EXPECT_GT(render->stats().shadowCasters, 0);
    EXPECT_GT(render->stats().particles, 0);

    TextureData img;
    ASSERT_TRUE(render->ReadPixels(img));
    ASSERT_EQ(img.width, 640);
    ASSERT_EQ(img.height, 360);
    std::set<int> colours;
    for (size_t i = 0; i < img.rgba.size(); i += 4)
      colours.insert((img.rgba[i] >> 3) << 10 | (img.rgba[i + 1] >> 3) << 5 | (img.rgba[i + 2] >> 3));
    EXPECT_GT(colours.size(), 200u) << "a lit, fogged scene has many shades";

    // The red crate is where the camera says it is (screen y up, image rows down).
    Vec3 s = scene.camera->WorldToScreenPoint(scene.redBox->transform()->position());
    Rgb crate = PixelAt(img, s.x, img.height - 1 - s.y);
    EXPECT_GT(crate.r, crate.g + 30) << crate.r << "," << crate.g << "," << crate.b;
    EXPECT_GT(crate.r, crate.b + 30);
    // Sky above, bluish.
    Rgb sky = PixelAt(img, 320, 4);
    EXPECT_GT(sky.b, sky.r);
    // The overlay's health bar, drawn over everything.
    Rgb bar = PixelAt(img, 100, 360 - 37);
    EXPECT_GT(bar.r, 180);
    EXPECT_LT(bar.g, 70);

    std::string path = std::string(OUTBREAK_TEST_BINARY_DIR) + "/render_sandbox.png";
    ASSERT_TRUE(render->SaveScreenshot(path));
    TextureData back;
    ASSERT_TRUE(LoadPng(path, back, &error)) << error;
    EXPECT_EQ(back.width, img.width);
    EXPECT_EQ(back.height, img.height);
    EXPECT_EQ(back.rgba, img.rgba);

    // A second camera given the bottom-left quarter of the screen draws there.
    Camera* inset = world.CreateObject("Inset")->AddComponent<Camera>();
    inset->depth = 10;
    inset->clearFlags = CameraClear::SolidColor;
    inset->backgroundColor = Color{0, 1, 0, 1};
    inset->cullingMask = 0;
    inset->rect = {0, 0, 0.25f, 0.25f};
    world.Step(1 / 60.f);
    ASSERT_TRUE(render->ReadPixels(img));
    Rgb lowLeft = PixelAt(img, 40, img.height - 1 - 40);
    EXPECT_GT(lowLeft.g, 200) << lowLeft.r << "," << lowLeft.g << "," << lowLeft.b;
    EXPECT_LT(lowLeft.r, 60);
    Rgb highLeft = PixelAt(img, 40, 40);
    EXPECT_FALSE(highLeft.g > 200 && highLeft.r < 60) << "the inset is not at the top";

    // Frames drawn straight into the window can't be read back (no stale
    // picture instead); kept again, the next one is read as drawn.
    render->SetKeepFrames(false);
    world.Step(1 / 60.f);
    EXPECT_FALSE(render->ReadPixels(img));
    EXPECT_FALSE(render->SaveScreenshot(path));
    render->SetKeepFrames(true);
    inset->backgroundColor = Color{0, 0, 1, 1};
    world.Step(1 / 60.f);
    ASSERT_TRUE(render->ReadPixels(img));
    Rgb kept = PixelAt(img, 40, img.height - 1 - 40);
    EXPECT_GT(kept.b, 200) << kept.r << "," << kept.g << "," << kept.b;
    EXPECT_LT(kept.g, 60);
  }
  window.reset();
  Screen::SetSize(1280, 720);
}

TEST(Png, DamagedFileIsRefused) {
  std::string path = std::string(OUTBREAK_TEST_BINARY_DIR) + "/damaged.png";
  TextureData img;
  img.width = img.height = 4;
  img.rgba.assign(64, 200);
  ASSERT_TRUE(SavePng(path, img));
  {
    FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_TRUE(f);
    std::fseek(f, 40, SEEK_SET);
    const char junk[16] = "garbagegarbage!";
    std::fwrite(junk, 1, sizeof(junk), f);
    std::fclose(f);
  }
  TextureData out;
  std::string err;
  EXPECT_FALSE(LoadPng(path, out, &err));
  EXPECT_FALSE(err.empty());
  EXPECT_FALSE(LoadPng(path + ".missing", out, &err));
  EXPECT_FALSE(SavePng("/nonexistent-dir/x.png", img, &err));
}

}  // namespace
}  // namespace eng

// The lit shader's tone curve and gamma are built from cheap operations; a
// surface of a known colour must still come out as the exact curves say.
using namespace eng;

namespace {

// What the screen shows for an unlit surface of colour `c` (a screen value,
// may pass 1): to linear, the soft shoulder above 0.8, back to the screen.
int Expected(float c) {
  float lin = c <= 0 ? 0 : std::pow(c, 2.2f);
  float over = std::max(lin - 0.8f, 0.f);
  float t = std::min(lin, 0.8f) + 0.2f * (1.f - std::exp(-over / 0.2f));
  return static_cast<int>(std::lround(std::pow(t, 1 / 2.2f) * 255.f));
}

}  // namespace

TEST(GLRender, UnlitAndTexturedSurfacesKeepTheirColourThroughToneAndGamma) {
  const char* d = std::getenv("DISPLAY");
  if (!d || !*d) GTEST_SKIP() << "no DISPLAY";
  eng::NoLeakCheckInScope driverAllocations;
  std::string error;
  WindowOptions opts;
  opts.width = 64;
  opts.height = 64;
  opts.vsync = false;
  opts.title = "tone test";
  std::unique_ptr<Window> window = Window::Create(opts, &error);
  ASSERT_TRUE(window) << error;
  {
    World world;
    world.AddSystem(window.get());
    std::unique_ptr<RenderSystem> owned = RenderSystem::CreateGL(*window, &error);
    ASSERT_TRUE(owned) << error;
    RenderSystem* render = world.AddOwnedSystem(std::move(owned));
    render->settings().fog = false;
    render->settings().shadows = false;
    Camera* cam = world.CreateObject("Camera")->AddComponent<Camera>();
    cam->clearFlags = CameraClear::SolidColor;
    cam->backgroundColor = Color{0, 0, 0, 1};
    GameObject* wall = world.CreateObject("Wall");
    wall->transform()->localPosition = Vec3(0, 0, 3);
    wall->transform()->localScale = Vec3(10, 10, 0.1f);
    auto mat = std::make_shared<Material>(ShaderKind::Unlit, Color::White());
    wall->AddComponent<MeshRenderer>(Mesh::Box(), mat);

    struct Case {
      float value;
      bool textured;
    };
    // Dark, mid and light tones, through the vertex path and the texture
    // path, and two brighter than the screen's white (the shoulder).
    const Case cases[] = {{0.03f, false}, {0.2f, false}, {0.5f, false}, {0.82f, false}, {1.f, false},
                          {1.3f, false},  {0.1f, true},  {0.45f, true}, {0.9f, true}};
    for (const Case& c : cases) {
      if (c.textured) {
        auto tex = std::make_shared<TextureData>();
        tex->width = tex->height = 2;
        uint8_t v = static_cast<uint8_t>(std::lround(c.value * 255.f));
        tex->rgba.assign(16, v);
        for (int i = 3; i < 16; i += 4) tex->rgba[i] = 255;
        mat->mainTexture = tex;
        mat->SetColor(Color::White());
      } else {
        mat->mainTexture = nullptr;
        mat->SetColor(Color{c.value, c.value, c.value, 1});
      }
      world.Step(1 / 60.f);
      TextureData img;
      ASSERT_TRUE(render->ReadPixels(img));
      const uint8_t* p = &img.rgba[(32 * static_cast<size_t>(img.width) + 32) * 4];
      float in = c.textured ? std::lround(c.value * 255.f) / 255.f : c.value;
      int want = Expected(in);
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(p[k], want, 1) << "value " << c.value << (c.textured ? " (texture)" : "") << ", channel " << k;
    }
  }
  window.reset();
  Screen::SetSize(1280, 720);
}
