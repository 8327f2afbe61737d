#pragma once
// Marks objects the navigation mesh leaves out: characters, barrels, doors and
// anything else that moves or goes away. It covers the object's children too.
// Objects with a non-kinematic rigid body or a NavMeshAgent are left out
// without one.
#include "engine/core/Component.h"

namespace eng {

class NavMeshModifier : public Component {
 public:
  bool ignoreFromBuild = true;
};

}  // namespace eng
