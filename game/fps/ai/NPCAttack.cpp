/*
 * Carries out a melee strike and paces it. Strike checks the target, the cooldown and the range
 * before it changes anything, then starts the cooldown, plays the animation, sound and flash, and
 * deals the damage through DamageObject. A refused strike therefore costs nothing and can be tried
 * again on the next call.
 */
#include "game/fps/ai/NPCAttack.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "game/core/EventManager.h"
#include "game/core/EventStringEnum.h"
#include "game/core/EventDispatcher.h"
#include "game/fps/ai/AI.h"
#include "game/fps/ai/AITarget.h"
#include "game/fps/ai/IDamageable.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

// nextStrike_ starts far in the past, so the first strike needs no wait.
bool NPCAttack::Ready() const { return eng::Time::timeAsDouble() >= nextStrike_; }

bool NPCAttack::Strike(eng::GameObject* target) {
  if (!target || !isActiveAndEnabled() || !Ready()) return false;
  eng::Vec3 me = transform()->position();
  // The distance is taken in all three dimensions, so a difference in height counts against
  // attackRange too.
  if (glm::distance(me, target->transform()->position()) > attackRange) return false;
  // A strike at time 10 with attackRate 1.2 blocks the next until 11.2.
  nextStrike_ = eng::Time::timeAsDouble() + attackRate;
  ++strikes_;
  if (auto* anim = gameObject()->GetComponentInChildren<eng::Animator>(); anim && !attackTrigger.empty())
    anim->SetTrigger(attackTrigger);
  if (attackSound) eng::AudioSource::PlayClipAtPoint(attackSound, me);
  if (muzzleFlash) {
    muzzleFlash->SetActive(true);
    // The flash object may be destroyed within flashTime, so the callback tests the reference
    // again.
    Invoke("HideFlash", flashTime, [this] {
      if (muzzleFlash) muzzleFlash->SetActive(false);
    });
  }
  // The melee flag makes DamageObject send this as a Strike rather than a Blast. Its return value
  // is ignored, so a target without a receiver still uses up the cooldown.
  DamageObject(target, damage, -1, gameObject(), true, KillType::Melee);
  // The player's screen shows where the blow came from.
  if (auto* t = target->GetComponentInParent<AITarget>(); t && t->factionNum == 1 && !target->GetComponent<AI>())
    Events().TriggerEvent<eng::Transform*, bool>(EventStringEnum::OnDamageEffect, transform(), true);
  return true;
}

void NPCAttack::OnDisable() {
  if (muzzleFlash) muzzleFlash->SetActive(false);
}

namespace {
// A template names a clip by its path; "" for none.
std::shared_ptr<eng::AudioClip> ClipAt(const std::string& path) {
  return path.empty() ? nullptr : eng::Audio::Load(path);
}
}  // namespace

void NPCAttack::Reflect(eng::ComponentRegistry& r) {
  r.Register<NPCAttack>("NPCAttack")
      .Field("damage", &NPCAttack::damage)
      .Field("attackRange", &NPCAttack::attackRange)
      .Field("attackRate", &NPCAttack::attackRate)
      .Field("attackTrigger", &NPCAttack::attackTrigger)
      .Field("muzzleFlash", &NPCAttack::muzzleFlash)
      .Field("flashTime", &NPCAttack::flashTime)
      .Property<std::string>("attackSound", [](NPCAttack& a, std::string p) { a.attackSound = ClipAt(p); });
}

}  // namespace outbreak
