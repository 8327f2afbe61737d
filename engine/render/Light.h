#pragma once
// A light. Directional lights shine along their transform's forward axis; the
// first one with shadows on is the sun and casts the shadow map. Point and
// spot lights reach `range` metres with a smooth falloff; a spot's cone is
// `spotAngle` degrees wide, pointing along forward.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

enum class LightType { Directional, Point, Spot };

class Light : public Component {
 public:
  LightType type = LightType::Point;
  Color color = Color::White();
  float intensity = 1.f;
  float range = 10.f;
  float spotAngle = 30.f;
  bool shadows = true;  // directional lights only

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace eng
