/*
 * Keeps a per-world list of enabled bot targets that can be searched by participant id. Targets
 * add themselves on enable and leave on disable or destroy; the list holds plain pointers, so a
 * target must leave it before it is freed.
 */
#include "game/bots/BotTarget.h"

#include "engine/resources/ComponentRegistry.h"
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace outbreak {

BotRegistry& BotRegistry::Get(eng::World& world) {
  if (auto* r = world.GetSystem<BotRegistry>()) return *r;
  return *world.AddOwnedSystem(std::make_unique<BotRegistry>());
}

void BotRegistry::Add(BotTarget* t) {
  if (std::find(targets_.begin(), targets_.end(), t) == targets_.end()) targets_.push_back(t);
}

void BotRegistry::Remove(BotTarget* t) { std::erase(targets_, t); }

// With a shared id the earliest added wins; null means no enabled target has it.
BotTarget* BotRegistry::Find(int participantId) const {
  for (BotTarget* t : targets_)
    if (t->participantId == participantId) return t;
  return nullptr;
}

void BotTarget::OnEnable() {
  if (world()) BotRegistry::Get(*world()).Add(this);
}

// Looks the registry up without creating it, so a world being torn down does not gain a new one.
void BotTarget::OnDisable() {
  if (world())
    if (auto* r = world()->GetSystem<BotRegistry>()) r->Remove(this);
}

void BotTarget::OnDestroy() { OnDisable(); }

eng::Vec3 BotTarget::eye() const { return transform()->position() + eng::Vec3(0, eyeHeight, 0); }
eng::Vec3 BotTarget::aimPoint() const { return transform()->position() + eng::Vec3(0, aimHeight, 0); }

void BotTarget::Reflect(eng::ComponentRegistry& r) {
  r.Register<BotTarget>("BotTarget")
      .Field("myTeamID", &BotTarget::myTeamID)
      .Field("participantId", &BotTarget::participantId)
      .Field("eyeHeight", &BotTarget::eyeHeight)
      .Field("aimHeight", &BotTarget::aimHeight);
}

}  // namespace outbreak
