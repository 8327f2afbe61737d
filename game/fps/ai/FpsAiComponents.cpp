/*
 * Binds the type names and field names used in templates to the C++ components and their members.
 * Plain members are bound directly; a sound path or a value inside the blast settings goes through
 * a setter. The fields that ExplosiveObject and Mine have in common are bound by one shared
 * helper, so both accept the same names. The strings are what templates refer to: changing one
 * breaks the templates that use it, while a C++ member can be renamed freely.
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
// An empty path means no sound and gives a null clip without asking the audio library; the
// components test the clip before playing it.
std::shared_ptr<eng::AudioClip> Clip(const std::string& path) {
  return path.empty() ? nullptr : eng::Audio::Load(path);
}

// Takes the component type as a parameter because each builder is tied to its own type; T must
// have the members of ExplosiveObject, which Mine inherits.
template <class T>
void ExplosiveFields(eng::ComponentTypeBuilder<T>& b) {
  // The blast values sit inside the nested settings struct, which a plain member pointer of T
  // can't reach, so they use setters. The word template in these calls is needed because the
  // builder's type depends on T.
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

void RegisterFpsAiComponents(eng::ComponentRegistry& r) {
  // An AITarget is one of the two things that set off a mine, and the one NPCAttack looks for,
  // with factionNum 1, before it reports a blow to the player's screen.
  r.Register<AITarget>("AITarget")
      .Field("factionNum", &AITarget::factionNum)
      .Field("eyeHeight", &AITarget::eyeHeight)
      .Field("alive", &AITarget::alive);
  // Two of these values matter outside the AI: NPCSpawner hands over its waypoint group only when
  // firstWaypoint is 1 or more, and NPCRegistry reports a death only when factionNum is not 1.
  r.Register<AI>("AI")
      .Field("factionNum", &AI::factionNum)
      .Field("eyeHeight", &AI::eyeHeight)
      .Field("targetEyeHeight", &AI::targetEyeHeight)
      .Field("sightRange", &AI::sightRange)
      .Field("fieldOfView", &AI::fieldOfView)
      .Field("sightMask", &AI::sightMask)
      .Field("searchInterval", &AI::searchInterval)
      .Field("noticeTime", &AI::noticeTime)
      .Field("loseTargetTime", &AI::loseTargetTime)
      .Field("walkSpeed", &AI::walkSpeed)
      .Field("runSpeed", &AI::runSpeed)
      .Field("repathInterval", &AI::repathInterval)
      .Field("waypointRadius", &AI::waypointRadius)
      .Field("waypointGroup", &AI::waypointGroup)
      .Field("firstWaypoint", &AI::firstWaypoint)
      .Field("followPlayer", &AI::followPlayer)
      .Field("followDistance", &AI::followDistance)
      .Field("needBlast", &AI::needBlast)
      .Field("blastRange", &AI::blastRange)
      .Field("huntPlayer", &AI::huntPlayer)
      .Field("vocalFx", &AI::vocalFx)
      .Field("attackComponent", &AI::attackComponent)
      .Field("agent", &AI::agent)
      .Field("playerObj", &AI::playerObj);
  // The strike count and the time of the next strike are running state and are not offered to
  // templates.
  r.Register<NPCAttack>("NPCAttack")
      .Field("damage", &NPCAttack::damage)
      .Field("attackRange", &NPCAttack::attackRange)
      .Field("attackRate", &NPCAttack::attackRate)
      .Field("attackTrigger", &NPCAttack::attackTrigger)
      .Field("muzzleFlash", &NPCAttack::muzzleFlash)
      .Field("flashTime", &NPCAttack::flashTime)
      .Property<std::string>("attackSound", [](NPCAttack& a, std::string p) { a.attackSound = Clip(p); });
  // Neither this type nor the registry below has fields to set; a template names them by type
  // alone.
  r.Register<WaypointGroup>("WaypointGroup");
  r.Register<NPCRegistry>("NPCRegistry");
  // The spawner's npcTemplate is kept as a path and loaded on each spawn, so a wrong path shows up
  // as a warning then and not here.
  r.Register<NPCSpawner>("NPCSpawner")
      .Field("npcTemplate", &NPCSpawner::npcTemplate)
      .Field("spawnPoint", &NPCSpawner::spawnPoint)
      .Field("waypointGroup", &NPCSpawner::waypointGroup)
      .Field("maxAlive", &NPCSpawner::maxAlive);
  // On a corpse made by CorpseReplacement the bodyStayTime given here is overwritten with the one
  // of the character that died.
  r.Register<RemoveBody>("RemoveBody")
      .Field("bodyStayTime", &RemoveBody::bodyStayTime)
      .Field("sinkSpeed", &RemoveBody::sinkSpeed)
      .Field("sinkTime", &RemoveBody::sinkTime);
  // removeBody and bodyStayTime are passed on to the corpse's RemoveBody; they have no effect if
  // the corpse has none.
  r.Register<CorpseReplacement>("CorpseReplacement")
      .Field("deadReplacement", &CorpseReplacement::deadReplacement)
      .Field("removeBody", &CorpseReplacement::removeBody)
      .Field("bodyStayTime", &CorpseReplacement::bodyStayTime)
      .Field("notParent", &CorpseReplacement::notParent)
      .Field("hitImpulse", &CorpseReplacement::hitImpulse);
  r.Register<Ragdoll>("Ragdoll")
      .Field("height", &Ragdoll::height)
      .Field("totalMass", &Ragdoll::totalMass)
      .Field("limbLayer", &Ragdoll::limbLayer)
      .Field("buildOnAwake", &Ragdoll::buildOnAwake);
  // The builder is kept in a variable so that the shared helper can add the fields to it.
  auto explosive = r.Register<ExplosiveObject>("ExplosiveObject");
  ExplosiveFields(explosive);
  auto mine = r.Register<Mine>("Mine");
  ExplosiveFields(mine);
  // Separate from chainDelay: a character stepping on the mine waits triggerDelay, while a killing
  // hit waits chainDelay.
  mine.Field("triggerDelay", &Mine::triggerDelay);
  // The sound is loaded when the field is set, whereas brokenTemplate stays a path until the
  // object breaks.
  r.Register<BreakableObject>("BreakableObject")
      .Field("hitPoints", &BreakableObject::hitPoints)
      .Field("brokenTemplate", &BreakableObject::brokenTemplate)
      .Field("breakForce", &BreakableObject::breakForce)
      .Property<std::string>("breakSound", [](BreakableObject& b, std::string p) { b.breakSound = Clip(p); });
}

}  // namespace outbreak
