/*
 * Passes one registry to the static Reflect of each player component class in turn. A new tuning
 * field goes into its own class's Reflect; a new component type needs its call added here.
 */
#include "game/fps/player/FpsPlayerComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "game/fps/player/CameraControl.h"
#include "game/fps/player/FPSPlayer.h"
#include "game/fps/player/FPSRigidBodyWalker.h"
#include "game/fps/player/InputControl.h"
#include "game/fps/player/Ladder.h"
#include "game/fps/player/SmoothMouseLook.h"
#include "game/fps/player/WaterZone.h"

namespace outbreak {

void RegisterFpsPlayerComponents(eng::ComponentRegistry& r) {
  FPSPlayer::Reflect(r);

  FPSRigidBodyWalker::Reflect(r);

  InputControl::Reflect(r);

  SmoothMouseLook::Reflect(r);

  CameraControl::Reflect(r);

  Ladder::Reflect(r);

  WaterZone::Reflect(r);
}

}  // namespace outbreak
