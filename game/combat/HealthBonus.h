#pragma once
// Receives the health a level adds to every zombie and partner it spawns. The
// character damage model implements it next to eng::Component.
#include "engine/core/GameObject.h"

namespace outbreak {

class IHealthBonus {
 public:
  virtual ~IHealthBonus() = default;
  virtual void UpdateAddHP(float add) = 0;
};

// Calls UpdateAddHP on every receiver of the object and its children; returns
// how many there were.
int ApplyHealthBonus(eng::GameObject* obj, float add);

}  // namespace outbreak
