/*
 * Holds the shared match session and two recursive walks over an object tree: one stops at the
 * first player implementation it meets, the other visits the whole tree and counts.
 */
#include "engine/core/Transform.h"
#include "game/match/HealthBonus.h"
#include "game/startup/MatchSession.h"
#include "game/fps/player/ZombieLevelPlayer.h"

namespace outbreak {

MatchSession& MatchSession::Instance() {
  // Built on the first call and kept until the program ends, so callers share one state.
  static MatchSession s;
  return s;
}

IZombieLevelPlayer* FindZombieLevelPlayer(eng::GameObject* obj) {
  if (!obj) return nullptr;
  for (auto& c : obj->components())
    if (auto* p = dynamic_cast<IZombieLevelPlayer*>(c.get())) return p;
  // Children are searched only after the object's own components, so the implementation nearest
  // the root on a branch wins.
  for (eng::Transform* ch : obj->transform()->children())
    if (IZombieLevelPlayer* p = FindZombieLevelPlayer(ch->gameObject())) return p;
  return nullptr;
}

int ApplyHealthBonus(eng::GameObject* obj, float add) {
  if (!obj) return 0;
  int n = 0;
  for (auto& c : obj->components())
    if (auto* h = dynamic_cast<IHealthBonus*>(c.get())) {
      h->UpdateAddHP(add);
      ++n;
    }
  for (eng::Transform* ch : obj->transform()->children()) n += ApplyHealthBonus(ch->gameObject(), add);
  return n;
}

}  // namespace outbreak
