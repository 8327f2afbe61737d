#include "game/fps/player/Ladder.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/fps/player/FPSRigidBodyWalker.h"
#include "game/fps/player/InputControl.h"
#include "game/fps/player/SmoothMouseLook.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

void Ladder::OnTriggerStay(eng::Collider& other) {
  if (!isActiveAndEnabled()) return;
  eng::GameObject* player = other.attachedRigidbody() ? other.attachedRigidbody()->gameObject() : other.gameObject();
  auto* walker = player->GetComponent<FPSRigidBodyWalker>();
  if (!walker || !walker->climbing) return;
  if (ro) {
    if (auto* look = player->GetComponentInChildren<SmoothMouseLook>()) {
      eng::Vec3 d = ro->position() - player->transform()->position();
      if (d.x * d.x + d.z * d.z > 1e-6f) look->SetYaw(std::atan2(d.x, d.z) * eng::kRad2Deg);
    }
  }
  if (target) {
    // Held on the line sideways only: stepping off at the top stays possible.
    eng::Vec3 side = transform()->right();
    side.y = 0;
    if (glm::length(side) > 1e-4f) {
      side = glm::normalize(side);
      eng::Vec3 p = player->transform()->position();
      player->transform()->SetPosition(p - side * glm::dot(p - target->position(), side));
    }
  }
  // Crouching makes no sense on a ladder: a still player holding crouch stands.
  if (InputControl* input = walker->InputComponent.get();
      input && std::fabs(walker->inputY) < 0.1f && input->crouchHold)
    walker->crouched = false;
}

void Ladder::Reflect(eng::ComponentRegistry& r) {
  r.Register<Ladder>("Ladder").Field("target", &Ladder::target).Field("ro", &Ladder::ro);
}

}  // namespace outbreak
