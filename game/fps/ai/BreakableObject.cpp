#include "game/fps/ai/BreakableObject.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

void BreakableObject::ApplyDamage(float damage, int, eng::GameObject*, bool, KillType) {
  if (broken_ || damage <= 0) return;
  hitPoints -= damage;
  if (hitPoints > 0) return;
  hitPoints = 0;
  Break();
}

void BreakableObject::Break() {
  if (broken_) return;
  broken_ = true;
  eng::Vec3 pos = transform()->position();
  if (!brokenTemplate.empty()) {
    eng::TemplatePtr t = eng::Resources::LoadTemplate(brokenTemplate);
    eng::GameObject* g = t ? eng::Resources::Instantiate(*world(), t, nullptr, pos, transform()->rotation()) : nullptr;
    if (!g) {
      eng::Log::Warning(
          eng::Str("BreakableObject ", gameObject()->path(), ": no broken pieces \"", brokenTemplate, "\""));
    } else {
      pieces_ = g;
      for (eng::Rigidbody* rb : g->GetComponentsInChildren<eng::Rigidbody>())
        rb->AddExplosionForce(breakForce * rb->mass, pos, 0.f, 0.5f, eng::ForceMode::Impulse);
    }
  }
  if (breakSound) eng::AudioSource::PlayClipAtPoint(breakSound, pos);
  world()->Destroy(gameObject());
}

DamageResult BreakableObject::TakeDamage(const DamageInfo& info) {
  if (info.source == DamageSource::Shot) {
    const int layer = info.hitCollider ? info.hitCollider->layer() : -1;
    if (layer != kDamageBreakableLayer && layer != kDamageDefaultLayer) return {};
    ApplyDamage(info.amount, 0, info.attacker, false, KillType::ShotGun);
    DamageResult r{true, info.amount};
    r.hitMarker = true;
    return r;
  }
  ApplyDamage(info.amount, info.attackerId, info.attacker, info.isMelee, info.killType);
  return {true, info.amount};
}

namespace {
// A template names a clip by its path; "" for none.
std::shared_ptr<eng::AudioClip> ClipAt(const std::string& path) {
  return path.empty() ? nullptr : eng::Audio::Load(path);
}
}  // namespace

void BreakableObject::Reflect(eng::ComponentRegistry& r) {
  r.Register<BreakableObject>("BreakableObject")
      .Field("hitPoints", &BreakableObject::hitPoints)
      .Field("brokenTemplate", &BreakableObject::brokenTemplate)
      .Field("breakForce", &BreakableObject::breakForce)
      .Property<std::string>("breakSound", [](BreakableObject& b, std::string p) { b.breakSound = ClipAt(p); });
}

}  // namespace outbreak
