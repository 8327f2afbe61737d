#pragma once
// The views of one weapon, first-person, alternate and back-mounted, with the
// points its muzzle smoke and shells come from. A plain record: templates and
// tools fill it, nothing here acts on it.
#include "engine/core/Object.h"

namespace eng {
class GameObject;
class MeshRenderer;
class Transform;
}  // namespace eng

namespace outbreak {

struct MultiDimensionalWeapons {
  eng::Ref<eng::GameObject> weaponObject;
  eng::Ref<eng::GameObject> weaponObject2;
  eng::Ref<eng::GameObject> weaponObjectBack;
  eng::Ref<eng::MeshRenderer> muzzleFlashRenderer;
  eng::Ref<eng::Transform> muzzleSmokePos;
  eng::Ref<eng::Transform> shellEjectPos;
};

}  // namespace outbreak
