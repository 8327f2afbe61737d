// The screen canvases reach the renderer's overlay through the bridge, every
// frame, in the order the canvas pass drew them.
#include "tests/engine/ui/UiFixture.h"

#include "engine/render/RenderSystem.h"
#include "engine/ui/UiOverlay.h"

namespace uitest {
namespace {

class Overlay : public UiFixture {};

TEST_F(Overlay, TheBridgeHandsEachFramesCanvasQuadsToTheRenderer) {
  Element("A", {10, 10}, {50, 50});
  Element("B", {100, 10}, {50, 50});
  auto render = RenderSystem::CreateNull();
  UiOverlayBridge* bridge = InstallUiOverlay(w, sys.ui, render.get());
  ASSERT_NE(bridge, nullptr);
  Frame();  // the bridge copies after the canvas pass; the renderer is not in this world, so nothing clears it
  ASSERT_EQ(render->overlay().quads().size(), drawList().quads().size());
  ASSERT_EQ(drawList().quads().size(), 2u);
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(render->overlay().quads()[i].pos[0], drawList().quads()[i].pos[0]);
  UiOverlayBridge idle(nullptr, render.get());
  idle.AfterLateUpdate(w);  // no canvas pass: nothing added, nothing breaks
  EXPECT_EQ(render->overlay().quads().size(), 2u);
}

}  // namespace
}  // namespace uitest
