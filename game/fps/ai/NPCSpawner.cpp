/*
 * Instantiates character templates and tracks the resulting AIs against a limit. Spawn supplies
 * the configured template and place, and SpawnAt does the work: check the limit, load,
 * instantiate, link the AI to this spawner, then enter it in the NPC registry and in alive_. An AI
 * leaves the count through UnregisterSpawn or when its reference goes null.
 */
#include "game/fps/ai/NPCSpawner.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "game/fps/ai/AI.h"
#include "game/fps/ai/NPCRegistry.h"
#include "game/fps/ai/WaypointGroup.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

eng::GameObject* NPCSpawner::Spawn() {
  eng::Transform* at = spawnPoint ? spawnPoint->transform() : transform();
  return SpawnAt(npcTemplate, at->position(), at->rotation());
}

eng::GameObject* NPCSpawner::SpawnAt(const std::string& templatePath, const eng::Vec3& position,
                                     const eng::Quat& rotation) {
  // With maxAlive 3 and three alive this returns null without a log line, since a full spawner is
  // a normal state and not an error.
  if (maxAlive > 0 && aliveCount() >= maxAlive) return nullptr;
  if (templatePath.empty()) {
    eng::Log::Warning(eng::Str("NPCSpawner ", gameObject()->path(), ": no template to spawn"));
    return nullptr;
  }
  eng::TemplatePtr t = eng::Resources::LoadTemplate(templatePath);
  eng::GameObject* g = t ? eng::Resources::Instantiate(*world(), t, nullptr, position, rotation) : nullptr;
  if (!g) {
    eng::Log::Warning(eng::Str("NPCSpawner ", gameObject()->path(), ": could not spawn \"", templatePath, "\""));
    return nullptr;
  }
  AI* ai = g->GetComponentInChildren<AI>();
  // An object without an AI is still returned, but it is not tracked and doesn't count towards
  // maxAlive.
  if (!ai) {
    eng::Log::Warning(eng::Str("NPCSpawner ", gameObject()->path(), ": \"", templatePath, "\" has no AI"));
    return g;
  }
  ai->spawned = true;
  ai->spawner = this;
  // An AI with a firstWaypoint below 1 keeps whatever group its template gave it.
  if (waypointGroup && ai->firstWaypoint >= 1) ai->waypointGroup = waypointGroup;
  // Register ignores an AI that is already listed, so one that registered itself on waking is not
  // entered twice.
  NPCRegistry::Get(*world())->Register(ai);
  alive_.emplace_back(ai);
  return g;
}

bool NPCSpawner::UnregisterSpawn(AI* ai) {
  auto it = std::find_if(alive_.begin(), alive_.end(), [ai](const eng::Ref<AI>& r) { return r && r.get() == ai; });
  if (it == alive_.end()) return false;
  alive_.erase(it);
  return true;
}

// Counts live references only, so a character destroyed without UnregisterSpawn still frees its
// place.
int NPCSpawner::aliveCount() const {
  return static_cast<int>(std::count_if(alive_.begin(), alive_.end(), [](const eng::Ref<AI>& r) { return !!r; }));
}

std::vector<AI*> NPCSpawner::spawnedNpcs() const {
  std::vector<AI*> out;
  for (auto& r : alive_)
    if (r) out.push_back(r.get());
  return out;
}

void NPCSpawner::Reflect(eng::ComponentRegistry& r) {
  r.Register<NPCSpawner>("NPCSpawner")
      .Field("npcTemplate", &NPCSpawner::npcTemplate)
      .Field("spawnPoint", &NPCSpawner::spawnPoint)
      .Field("waypointGroup", &NPCSpawner::waypointGroup)
      .Field("maxAlive", &NPCSpawner::maxAlive);
}

}  // namespace outbreak
