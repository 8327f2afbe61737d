#pragma once
// Death without a ragdoll: the character is swapped for a corpse template
// spawned in its pose (limbs matched by name), the corpse is pushed away from
// the attack, handed to its body remover, and the character removed.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {
class Transform;
}

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class CorpseReplacement : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  std::string deadReplacement;  // corpse template path
  bool removeBody = true;       // run the corpse's body remover
  float bodyStayTime = 15.f;
  bool notParent = false;                                // remove the parent object instead of this one
  float hitImpulse = 10.f;                               // on the "Chest" body, from the attacker
  float blastImpulseMin = 4.5f, blastImpulseMax = 7.5f;  // on every body, explosions

  // Gives dst the world pose of src, then recurses into every child of dst
  // that has a namesake among src's children.
  static void CopyTransformsRecurse(eng::Transform* src, eng::Transform* dst);

  // Spawns the corpse and removes the character (at the end of the frame).
  // Null when there is no corpse template or it can't be made (logged); the
  // character then stays where it is.
  eng::GameObject* Replace(const eng::Vec3& attackerPos, bool explosion);
};

}  // namespace outbreak
