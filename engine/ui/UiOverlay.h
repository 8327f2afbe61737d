#pragma once
// The canvas pass fills its own draw list after LateUpdate; the renderer
// draws its 2D overlay in Render. This system hands one to the other each
// frame. Add it after the UI systems and before the renderer's Render runs.
#include "engine/core/World.h"

namespace eng {

class RenderSystem;
class UiSystem;

class UiOverlayBridge : public EngineSystem {
 public:
  UiOverlayBridge(UiSystem* ui, RenderSystem* render) : ui_(ui), render_(render) {}
  void AfterLateUpdate(World&) override;

 private:
  UiSystem* ui_;
  RenderSystem* render_;
};

// Adds the bridge to the world (owned by it) and returns it.
UiOverlayBridge* InstallUiOverlay(World& world, UiSystem* ui, RenderSystem* render);

}  // namespace eng
