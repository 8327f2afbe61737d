#pragma once
// The live characters of a scene, by faction. A character is registered when
// its AI comes up and unregistered once when it dies; unregistering a
// character that is not on the player's side (faction 1) reports the death
// through onEnemyDeath (the zombie-level controller sets it).
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class World;
}

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class AI;
class AITarget;

class NPCRegistry : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  static NPCRegistry* instance;
  // The registry of that world, created on an object "NPCRegistry" when it has none.
  static NPCRegistry* Get(eng::World& world);

  std::function<void(AI&)> onEnemyDeath;

  // Idempotent; false for null or an already registered AI.
  bool Register(AI* ai);
  // Removes the AI; the enemy-death hook runs only when it was registered and
  // its faction is not 1, so a death is reported at most once.
  bool Unregister(AI* ai);
  // Drops an AI without reporting a death (its object is being destroyed).
  void Forget(AI* ai);

  bool Contains(const AI* ai) const;
  std::vector<AI*> Npcs() const;
  std::vector<AI*> NpcsOfFaction(int faction) const;
  int Count() const;
  int CountFaction(int faction) const;

  // The AITargets of this world that are active and not being destroyed, in
  // the order they came up. Targets sign in when they wake (and the registry
  // takes those already there when it wakes), so the AI need not scan the
  // scene for them.
  std::vector<AITarget*> Targets() const;
  void AddTarget(AITarget* t);
  void RemoveTarget(AITarget* t);

  void Awake() override;
  void OnDestroy() override;

 private:
  std::vector<eng::Ref<AI>> npcs_;
  std::vector<eng::Ref<AITarget>> targets_;
};

}  // namespace outbreak
