#pragma once
// The attack of a character: a melee strike at most once per attackRate
// seconds on a target within attackRange, dealt through the target's damage
// receiver. The AI decides when to strike.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class AudioClip;
class GameObject;
}  // namespace eng

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class NPCAttack : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  float damage = 10.f;
  float attackRange = 1.8f;               // metres between the two characters' positions
  float attackRate = 1.2f;                // seconds between strikes
  std::string attackTrigger = "Attack";   // animator trigger fired on each strike
  eng::Ref<eng::GameObject> muzzleFlash;  // shown flashTime on each strike, hidden while the attack is off
  float flashTime = 0.05f;
  std::shared_ptr<eng::AudioClip> attackSound;

  bool Ready() const;
  // Strikes when ready and the target is in range. True when it struck.
  bool Strike(eng::GameObject* target);
  int strikeCount() const { return strikes_; }

  void OnDisable() override;

 private:
  double nextStrike_ = -1e9;
  int strikes_ = 0;
};

}  // namespace outbreak
