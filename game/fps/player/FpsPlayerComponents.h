#pragma once
// Registers the player components (FPSPlayer, FPSRigidBodyWalker,
// InputControl, SmoothMouseLook, CameraControl, Ladder, WaterZone) and their
// tuning fields, so scenes and templates can hold them.
namespace eng {
class ComponentRegistry;
}

namespace outbreak {

void RegisterFpsPlayerComponents(eng::ComponentRegistry& registry);

}  // namespace outbreak
