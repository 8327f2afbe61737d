#pragma once
// What the first-person framework (the aim controller, the shell ejector, the
// touch aim ring) reads of the weapon in hand: its view settings and the few
// flags of its state. The weapon behaviour derives from it.
#include "engine/core/Component.h"

namespace outbreak {

class FpsWeapon : public eng::Component {
 public:
  // ---- view settings ----
  bool canZoom = true;
  bool fpZoomForTp = false;
  float zoomFOV = 55, zoomFOVTp = 55, zoomFOVDz = 53;
  float unzoomXPosition = -0.02f, unzoomYPosition = 0.0127f, unzoomZPosition = 0;
  float zoomXPosition = -0.07f, zoomYPosition = 0.032f, zoomZPosition = 0;
  float backstabXPosition = -0.07f, backstabYPosition = 0.032f, backstabZPosition = 0;
  float crouchWalkYPosition = -0.01f, crouchYPosition = -0.005f, crouchXPosition = -0.005f;
  float walkYPosition = -0.008f;
  float sprintXPosition = 0.075f, sprintYPosition = 0.0075f, sprintZPosition = 0;
  float kickBackAmtUnzoom = -0.025f, kickBackAmtZoom = -0.0175f;
  float swayAmountUnzoomed = 1, swayAmountZoomed = 1;
  float meleeSwingDelay = 0;  // non-zero: a melee weapon
  int shellDuration = 5;

  // ---- state ----
  bool unarmed = false;
  bool zoomIsBlock = false;
  bool shooting = false;
  bool sprintAnimState = false;
  float shootStartTime = -16;

  bool isMeleeWeapon() const { return meleeSwingDelay != 0; }
};

}  // namespace outbreak
