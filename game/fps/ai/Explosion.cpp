/*
 * Turns one blast into impulses, damage calls and a timed effect object. Blast works in two
 * stages: a sphere query fills a list of receivers and a list of bodies, then the bodies are
 * pushed and each receiver is charged DamageAt of its distance. Collecting first is what keeps an
 * object with several colliders from being hurt or pushed more than once. Effect is separate, so a
 * caller invokes both.
 */
#include "game/fps/ai/Explosion.h"

#include <algorithm>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/fps/ai/IDamageable.h"

namespace outbreak {

float Explosion::DamageAt(const BlastSettings& s, float distance) {
  if (s.radius <= 0) return 0;
  // With damage 200 and radius 7, a distance of 3.5 gives 100; the clamp keeps distances past the
  // radius from giving a negative amount.
  return s.damage * eng::Clamp01(1.f - distance / s.radius);
}

int Explosion::Blast(const eng::Vec3& center, const BlastSettings& s, eng::GameObject* source) {
  struct Hit {
    IDamageable* receiver;
    eng::Ref<eng::Component> owner;  // the receiver as a component, to see it die
    float distance;
  };
  std::vector<Hit> hits;
  std::vector<eng::Ref<eng::Rigidbody>> bodies;
  eng::Transform* src = source ? source->transform() : nullptr;
  for (eng::Collider* c : eng::Physics::OverlapSphere(center, s.radius, s.mask, eng::QueryTriggerInteraction::Ignore)) {
    eng::GameObject* g = c->gameObject();
    if (src && g->transform()->IsChildOf(src)) continue;
    // Measured to the collider's node, not its surface, so a large collider can overlap the sphere
    // and still come out at 0 damage.
    float d = glm::distance(center, g->transform()->position());
    if (IDamageable* r = FindDamageable(g)) {
      auto it = std::find_if(hits.begin(), hits.end(), [r](const Hit& h) { return h.receiver == r; });
      if (it == hits.end())
        hits.push_back({r, eng::Ref<eng::Component>(dynamic_cast<eng::Component*>(r)), d});
      else
        it->distance = std::min(it->distance, d);
    }
    if (eng::Rigidbody* rb = c->attachedRigidbody())
      if (std::none_of(bodies.begin(), bodies.end(), [rb](const eng::Ref<eng::Rigidbody>& b) { return b.get() == rb; }))
        bodies.emplace_back(rb);
  }
  // Scaling by mass gives light and heavy bodies at the same spot the same change of speed: at
  // force 15 a 10 kg body gets 150.
  for (auto& b : bodies)
    if (b) b->AddExplosionForce(s.force * b->mass, center, s.radius, s.upwardsModifier, eng::ForceMode::Impulse);
  int hurt = 0;
  for (Hit& h : hits) {
    float dmg = DamageAt(s, h.distance);
    // An earlier TakeDamage in this loop may have destroyed this receiver; its owner is then null
    // and the raw pointer must not be used.
    if (dmg < 1.f || !h.owner) continue;
    DamageInfo info;
    info.amount = dmg;
    info.point = center;
    info.attackerPosition = center;
    info.attacker = source;
    info.killType = s.killType;
    h.receiver->TakeDamage(info);
    ++hurt;
  }
  return hurt;
}

eng::GameObject* Explosion::Effect(const eng::Vec3& center, int particles, float lifetime,
                                   const std::shared_ptr<eng::AudioClip>& clip) {
  eng::World* w = eng::World::current();
  if (!w) return nullptr;
  if (clip) eng::AudioSource::PlayClipAtPoint(clip, center);
  if (particles <= 0) return nullptr;
  eng::GameObject* g = w->CreateObject("Explosion");
  g->transform()->SetPosition(center);
  auto* ps = g->AddComponent<eng::ParticleSystem>();
  ps->playOnAwake = false;
  ps->settings().looping = false;
  ps->settings().rateOverTime = 0;
  ps->settings().duration = lifetime;
  // Half the object's lifetime: with 2 seconds the particles end after 1, before the object is
  // removed.
  ps->settings().startLifetime = eng::MinMax{lifetime * 0.5f};
  ps->Emit(particles);
  w->Destroy(g, lifetime);
  return g;
}

}  // namespace outbreak
