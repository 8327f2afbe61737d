#pragma once
// Makes an object a target for bots: a participant of the match with its
// team. Bots and the player carry one; it is listed while enabled, so
// disabling it (the player's death) takes the participant out of every bot's
// sight until it is enabled again.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace eng {
class ComponentRegistry;
}  // namespace eng

namespace outbreak {

class BotTarget : public eng::Component {
 public:
  int myTeamID = 0;        // team match: 1 the player's team, 0 the other
  int participantId = -1;  // the participant's id (0 the player)
  float eyeHeight = 1.6f;  // where bots look for it, above its feet
  float aimHeight = 1.25f;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  eng::Vec3 eye() const;
  eng::Vec3 aimPoint() const;

 public:
  static void Reflect(eng::ComponentRegistry& r);
};

// The listed targets of one World.
class BotRegistry final : public eng::EngineSystem {
 public:
  static BotRegistry& Get(eng::World& world);
  const std::vector<BotTarget*>& targets() const { return targets_; }
  void Add(BotTarget* t);
  void Remove(BotTarget* t);
  // The enabled target of a participant, or null.
  BotTarget* Find(int participantId) const;
  void OnSceneActivated(eng::World&, const std::string&) override {}

 private:
  std::vector<BotTarget*> targets_;
};

}  // namespace outbreak
