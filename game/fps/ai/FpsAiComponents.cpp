#include "game/fps/ai/FpsAiComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "game/fps/ai/AI.h"
#include "game/fps/ai/AITarget.h"
#include "game/fps/ai/BreakableObject.h"
#include "game/fps/ai/CorpseReplacement.h"
#include "game/fps/ai/ExplosiveObject.h"
#include "game/fps/ai/Mine.h"
#include "game/fps/ai/NPCAttack.h"
#include "game/fps/ai/NPCRegistry.h"
#include "game/fps/ai/NPCSpawner.h"
#include "game/fps/ai/Ragdoll.h"
#include "game/fps/ai/RemoveBody.h"
#include "game/fps/ai/WaypointGroup.h"

namespace outbreak {

void RegisterFpsAiComponents(eng::ComponentRegistry& r) {
  AITarget::Reflect(r);
  AI::Reflect(r);
  NPCAttack::Reflect(r);
  WaypointGroup::Reflect(r);
  NPCRegistry::Reflect(r);
  NPCSpawner::Reflect(r);
  RemoveBody::Reflect(r);
  CorpseReplacement::Reflect(r);
  Ragdoll::Reflect(r);
  ExplosiveObject::Reflect(r);
  Mine::Reflect(r);
  BreakableObject::Reflect(r);
}

}  // namespace outbreak
