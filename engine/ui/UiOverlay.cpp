/*
 * Appends the canvas pass's screen quads to the renderer's overlay in draw list order, and does
 * nothing while either system pointer is null.
 */
#include "engine/ui/UiOverlay.h"

#include <memory>

#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"

namespace eng {

void UiOverlayBridge::AfterLateUpdate(World&) {
  if (!ui_ || !render_) return;
  for (const auto& q : ui_->drawList().quads()) render_->overlay().Add(q);
}

UiOverlayBridge* InstallUiOverlay(World& world, UiSystem* ui, RenderSystem* render) {
  return world.AddOwnedSystem(std::make_unique<UiOverlayBridge>(ui, render));
}

}  // namespace eng
