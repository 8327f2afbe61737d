#pragma once
// Clips the element's children to its rectangle (the screen-aligned box
// around it), for drawing and for hit testing. Mask may hide its own graphic;
// RectMask2D never draws anything itself.
#include "engine/core/Component.h"

namespace eng {

class Mask : public Component {
 public:
  bool showMaskGraphic = true;
};

class RectMask2D : public Component {};

}  // namespace eng
