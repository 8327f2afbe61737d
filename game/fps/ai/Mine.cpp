/*
 * Adds a proximity trigger to the explosive: a character entering the trigger arms it, and the
 * inherited Arm and Explode do the rest.
 */
#include "game/fps/ai/Mine.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/fps/ai/AI.h"
#include "game/fps/ai/AITarget.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

// With 1 hit point, any hit of 1 or more sets it off.
Mine::Mine() {
  hitPoints = 1.f;
  blast.radius = 5.f;
  blast.damage = 150.f;
}

void Mine::Awake() {
  if (!GetComponentInParent<eng::Rigidbody>()) {
    auto* rb = gameObject()->AddComponent<eng::Rigidbody>();
    rb->isKinematic = true;
    rb->useGravity = false;
  }
}

void Mine::OnTriggerEnter(eng::Collider& other) {
  if (!isActiveAndEnabled() || armed() || exploded()) return;
  eng::GameObject* g = other.gameObject();
  // A limb's collider may sit on a child, so the search for a character starts at the body that
  // owns it.
  if (eng::Rigidbody* rb = other.attachedRigidbody()) g = rb->gameObject();
  if (!g->GetComponentInParent<AI>() && !g->GetComponentInParent<AITarget>()) return;
  Arm(triggerDelay);
}

void Mine::Reflect(eng::ComponentRegistry& r) {
  auto mine = r.Register<Mine>("Mine");
  ReflectFields(mine);
  mine.Field("triggerDelay", &Mine::triggerDelay);
}

}  // namespace outbreak
