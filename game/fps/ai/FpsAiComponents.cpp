/*
 * Makes the AI-side components known to the component registry under the names that templates use.
 * Most types register themselves through their own Reflect; ExplosiveObject and Mine are
 * registered here directly and share one helper for their common fields. The name strings are the
 * contract with the template data, so renaming one breaks the templates that set it.
 */
#include "game/fps/ai/FpsAiComponents.h"

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavMeshAgent.h"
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

namespace {
// An empty path yields null, which Explosion::Effect takes as no sound.
std::shared_ptr<eng::AudioClip> Clip(const std::string& path) {
  return path.empty() ? nullptr : eng::Audio::Load(path);
}

// T is the registered type, so the same list binds to both builders. The blast's kill type is not
// among the keys and can't be set by a template.
template <class T>
void ExplosiveFields(eng::ComponentTypeBuilder<T>& b) {
  b.Field("hitPoints", &T::hitPoints)
      .template Property<float>("radius", [](T& e, float v) { e.blast.radius = v; })
      .template Property<float>("explosionDamage", [](T& e, float v) { e.blast.damage = v; })
      .template Property<float>("blastForce", [](T& e, float v) { e.blast.force = v; })
      .template Property<float>("upwardsModifier", [](T& e, float v) { e.blast.upwardsModifier = v; })
      .template Property<int>("blastMask", [](T& e, int v) { e.blast.mask = v; })
      .Field("chainDelay", &T::chainDelay)
      .Field("burstParticles", &T::burstParticles)
      .Field("effectLifetime", &T::effectLifetime)
      .Field("destroyOnExplode", &T::destroyOnExplode)
      .template Property<std::string>("explosionSound", [](T& e, std::string p) { e.explosionSound = Clip(p); });
}
}  // namespace

// A new component has to be added here before templates can hold it.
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
  auto explosive = r.Register<ExplosiveObject>("ExplosiveObject");
  ExplosiveFields(explosive);
  auto mine = r.Register<Mine>("Mine");
  ExplosiveFields(mine);
  // Added after the shared list because only Mine has this field.
  mine.Field("triggerDelay", &Mine::triggerDelay);
  BreakableObject::Reflect(r);
}

}  // namespace outbreak
