/*
 * Keeps two lists for a world, the registered AIs and the possible targets, and hands out filtered
 * copies of them. Both lists hold engine references that go null when their object dies, so null
 * entries can linger and each query skips them. Get reuses the static instance only while it
 * belongs to the asked world, and otherwise finds or creates a registry.
 */
#include "game/fps/ai/NPCRegistry.h"

#include <algorithm>

#include "engine/core/World.h"
#include "game/fps/ai/AI.h"
#include "game/fps/ai/AITarget.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

NPCRegistry* NPCRegistry::instance = nullptr;

NPCRegistry* NPCRegistry::Get(eng::World& world) {
  // The cached pointer may belong to another world or to an object about to be destroyed, and
  // neither may be handed out.
  if (instance && instance->gameObject() && instance->world() == &world && !instance->gameObject()->destroyQueued())
    return instance;
  if (auto* r = world.FindObjectOfType<NPCRegistry>(true)) {
    instance = r;
    return r;
  }
  eng::GameObject* g = world.CreateObject("NPCRegistry");
  return g->AddComponent<NPCRegistry>();
}

void NPCRegistry::Awake() {
  instance = this;
  // Takes in targets that woke before the registry; AddTarget drops duplicates, so one that also
  // signs in itself is stored once.
  for (AITarget* t : world()->FindObjectsOfType<AITarget>(true)) AddTarget(t);
}

void NPCRegistry::AddTarget(AITarget* t) {
  if (!t) return;
  for (auto& r : targets_)
    if (r.get() == t) return;
  targets_.emplace_back(t);
}

void NPCRegistry::RemoveTarget(AITarget* t) {
  std::erase_if(targets_, [t](const eng::Ref<AITarget>& r) { return !r || r.get() == t; });
}

std::vector<AITarget*> NPCRegistry::Targets() const {
  std::vector<AITarget*> out;
  for (auto& r : targets_) {
    AITarget* t = r.get();
    if (t && !t->gameObject()->destroyQueued() && t->gameObject()->activeInHierarchy()) out.push_back(t);
  }
  return out;
}

void NPCRegistry::OnDestroy() {
  // A newer registry may already have taken over the static pointer and must keep it.
  if (instance == this) instance = nullptr;
}

bool NPCRegistry::Register(AI* ai) {
  if (!ai || Contains(ai)) return false;
  npcs_.emplace_back(ai);
  return true;
}

bool NPCRegistry::Unregister(AI* ai) {
  if (!ai) return false;
  auto it = std::find_if(npcs_.begin(), npcs_.end(), [ai](const eng::Ref<AI>& r) { return r.get() == ai; });
  if (it == npcs_.end()) return false;
  // Erased before the hook runs, so the hook sees counts without the dead character, and a nested
  // Unregister for it returns false.
  npcs_.erase(it);
  if (ai->factionNum != 1 && onEnemyDeath) onEnemyDeath(*ai);
  return true;
}

void NPCRegistry::Forget(AI* ai) {
  std::erase_if(npcs_, [ai](const eng::Ref<AI>& r) { return !r || r.get() == ai; });
}

bool NPCRegistry::Contains(const AI* ai) const {
  return std::any_of(npcs_.begin(), npcs_.end(), [ai](const eng::Ref<AI>& r) { return r && r.get() == ai; });
}

std::vector<AI*> NPCRegistry::Npcs() const {
  std::vector<AI*> out;
  for (auto& r : npcs_)
    if (r) out.push_back(r.get());
  return out;
}

std::vector<AI*> NPCRegistry::NpcsOfFaction(int faction) const {
  std::vector<AI*> out;
  for (auto& r : npcs_)
    if (r && r->factionNum == faction) out.push_back(r.get());
  return out;
}

// Counts through Npcs rather than the size of npcs_, which may include null entries.
int NPCRegistry::Count() const { return static_cast<int>(Npcs().size()); }

int NPCRegistry::CountFaction(int faction) const { return static_cast<int>(NpcsOfFaction(faction).size()); }

void NPCRegistry::Reflect(eng::ComponentRegistry& r) { r.Register<NPCRegistry>("NPCRegistry"); }

}  // namespace outbreak
