#pragma once
// Creates characters from a template at a point and keeps the list of those
// still alive; each is marked `spawned`, knows its spawner and is registered
// with the NPC registry. The damage model unregisters a dead one here too.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class AI;
class WaypointGroup;

class NPCSpawner : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  std::string npcTemplate;                // resource path of the character template
  eng::Ref<eng::GameObject> spawnPoint;   // the spawner's own place when not set
  eng::Ref<WaypointGroup> waypointGroup;  // given to spawned AIs with a first waypoint of 1 or more
  int maxAlive = 0;                       // 0: no limit

  // One character of npcTemplate; null (logged) when it can't or the limit is reached.
  eng::GameObject* Spawn();
  eng::GameObject* SpawnAt(const std::string& templatePath, const eng::Vec3& position, const eng::Quat& rotation);
  // False when the AI was not spawned here (or already unregistered).
  bool UnregisterSpawn(AI* ai);
  int aliveCount() const;
  std::vector<AI*> spawnedNpcs() const;

 private:
  std::vector<eng::Ref<AI>> alive_;
};

}  // namespace outbreak
