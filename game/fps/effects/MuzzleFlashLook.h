#pragma once
// The look of a gun's muzzle flash: a hot white core facing back along the
// barrel with orange petals that open forward from the muzzle point, drawn
// additive with a soft edge. The flash's node is the muzzle point; whatever
// scale the node carries, the flash keeps its size in metres.
#include "engine/core/Math.h"

namespace eng {
class MeshRenderer;
}

namespace outbreak {

struct MuzzleFlashShape {
  float coreSize = 0.11f;     // the disc seen down the barrel
  float petalLength = 0.24f;  // the petals, forward from the muzzle
  float petalWidth = 0.12f;
  eng::Color color{1.f, 0.86f, 0.55f, 1.f};
};

// Gives the renderer the flash mesh and an additive, double-sided material
// with a soft disc texture (its tint is left to the weapon).
void DressMuzzleFlash(eng::MeshRenderer& renderer, const MuzzleFlashShape& shape = {});

// How bright the flash draws at the weapon's fading flash alpha: full at the
// shot's 0.4 to 0.5 and falling off steeply, so it reads as a brief burst.
float MuzzleFlashBrightness(float alpha);

}  // namespace outbreak
