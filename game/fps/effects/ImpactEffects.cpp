#include "game/fps/effects/ImpactEffects.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/time/Time.h"
#include "game/data/ArchiveData.h"
#include "game/fps/effects/ObjectPool.h"
#include "game/fps/player/CameraControl.h"
#include "game/fps/player/FPSRigidBodyWalker.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

eng::Ref<ImpactEffects> ImpactEffects::instance;

namespace {

// A rotation whose +Z runs along dir (any roll), safe for straight up and down.
eng::Quat Facing(const eng::Vec3& dir) {
  float len = glm::length(dir);
  // Written as a negated comparison so that a NaN length also ends up here and gives the identity
  // rotation.
  if (!(len > 1e-6f)) return eng::Quat(1, 0, 0, 0);
  eng::Vec3 f = dir / len;
  // Up cannot serve as the reference when the direction is nearly vertical, as the two would be
  // almost parallel. Beyond 0.99, within about 8 degrees of vertical, forward is used instead.
  eng::Vec3 up = std::abs(f.y) > 0.99f ? eng::VecForward() : eng::VecUp();
  return eng::LookRotation(f, up);
}

// True when the three axes agree within 1% of the largest, ignoring sign. A scale of (2, 2, 1.99)
// passes, since 0.01 is below 0.02, while (2, 1, 2) fails, as does a scale of zero.
bool UniformScale(const eng::Transform* t) {
  eng::Vec3 s = t->lossyScale();
  float m = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
  if (!(m > 1e-6f)) return false;
  return std::abs(std::abs(s.x) - m) < 0.01f * m && std::abs(std::abs(s.y) - m) < 0.01f * m &&
         std::abs(std::abs(s.z) - m) < 0.01f * m;
}

bool InPool(const eng::GameObject* g) {
  auto* tag = g->GetComponent<PooledObject>();
  return tag && tag->inPool();
}

bool Gone(const eng::Ref<eng::GameObject>& m) { return !m || m->destroyQueued() || InPool(m.get()); }

// Takes the oldest of `list` back to the pool until one more fits under `limit`.
void MakeRoom(std::deque<eng::Ref<eng::GameObject>>& list, int limit) {
  std::erase_if(list, Gone);
  while (static_cast<int>(list.size()) >= std::max(1, limit)) {
    eng::Ref<eng::GameObject> oldest = list.front();
    list.pop_front();
    if (oldest) ReturnToPool(oldest.get());
  }
}

// A white splat with ragged edges and a few drops round it; the decal's
// colour tints it. Made once, shared by every splat.
std::shared_ptr<const eng::TextureData> SplatTexture() {
  static std::shared_ptr<const eng::TextureData> tex = [] {
    auto t = std::make_shared<eng::TextureData>();
    const int n = 64;
    t->width = t->height = n;
    t->rgba.assign(n * n * 4, 255);
    struct Drop {
      float x, y, r;
    };
    const Drop drops[] = {{0.72f, 0.30f, 0.09f}, {0.24f, 0.70f, 0.07f}, {0.80f, 0.72f, 0.06f},
                          {0.18f, 0.26f, 0.05f}, {0.55f, 0.86f, 0.05f}, {0.88f, 0.50f, 0.04f}};
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        float u = (x + 0.5f) / n, v = (y + 0.5f) / n;
        float dx = u - 0.5f, dy = v - 0.5f;
        float ang = std::atan2(dy, dx);
        // The main blot: a radius that wobbles round the centre.
        float rad = 0.26f + 0.05f * std::sin(ang * 5.f + 0.7f) + 0.03f * std::sin(ang * 9.f + 2.1f);
        float d = std::sqrt(dx * dx + dy * dy);
        float a = eng::Clamp01((rad - d) / 0.03f);
        for (const Drop& p : drops) {
          float dd = std::hypot(u - p.x, v - p.y);
          a = std::max(a, eng::Clamp01((p.r - dd) / 0.02f));
        }
        // Thicker in the middle, as a splash dries from its rim.
        float core = eng::Clamp01(1.f - d / 0.3f);
        t->rgba[(y * n + x) * 4 + 3] = static_cast<uint8_t>(a * (0.75f + 0.25f * core) * 255.f + 0.5f);
      }
    return t;
  }();
  return tex;
}

}  // namespace

void ImpactEffects::Awake() {
  if (instance && instance.get() != this)
    eng::Log::Warning(
        eng::Str("ImpactEffects: \"", gameObject()->path(), "\" replaces \"", instance->gameObject()->path(), "\""));
  instance = this;
}

void ImpactEffects::OnDestroy() {
  // A newer component may already have taken over in Awake, and its registration must survive this
  // one's destruction.
  if (instance.get() == this) instance.reset();
}

eng::Color ImpactEffects::BloodColorOf(int setting) {
  switch (setting) {
    case 0: return {0.30f, 0.62f, 0.08f, 1.f};  // green
    case 1: return {0.10f, 0.32f, 0.88f, 1.f};  // blue
    case 2: return {0.62f, 0.03f, 0.03f, 1.f};  // red
    default: {
      static int lastBad = INT_MIN;
      if (setting != lastBad) {
        lastBad = setting;
        eng::Log::Warning(eng::Format("BloodColor {0} is not 0, 1 or 2; showing green", setting));
      }
      return BloodColorOf(0);
    }
  }
}

eng::Color ImpactEffects::BloodColor() { return BloodColorOf(ArchiveData::GetInstance().GetBloodColor()); }

SurfaceKind ImpactEffects::SurfaceOf(const eng::Collider* c) {
  if (!c) return SurfaceKind::Default;
  // The tag is tried before the layer, so a collider tagged "Metal" on the character layer still
  // counts as metal.
  const std::string& tag = c->tag();
  if (tag == "Flesh") return SurfaceKind::Flesh;
  if (tag == "Metal") return SurfaceKind::Metal;
  if (tag == "Wood") return SurfaceKind::Wood;
  if (tag == "Dirt") return SurfaceKind::Dirt;
  if (tag == "Water") return SurfaceKind::Water;
  if (tag == "Glass") return SurfaceKind::Glass;
  // Body parts of zombies and soldiers bleed even when a template forgot the tag.
  if (c->layer() == kCharacterLayer) return SurfaceKind::Flesh;
  return SurfaceKind::Default;
}

int ImpactEffects::SlotFor(SurfaceKind kind, bool melee) const {
  switch (kind) {
    case SurfaceKind::Flesh: return fleshImpactIndex;
    case SurfaceKind::Water: return waterImpactIndex;
    default: break;
  }
  if (melee) return meleeImpactIndex;
  switch (kind) {
    case SurfaceKind::Metal: return metalImpactIndex;
    case SurfaceKind::Wood: return woodImpactIndex;
    case SurfaceKind::Dirt: return dirtImpactIndex;
    case SurfaceKind::Glass: return glassImpactIndex;
    default: return defaultImpactIndex;
  }
}

void ImpactEffects::Impact(eng::Collider* hitCollider, const eng::Vec3& point, bool enemyAttack, bool melee,
                           const eng::Vec3& normal) {
  ObjectPool* pool = ObjectPool::instance.get();
  if (!pool) return;
  SurfaceKind kind = SurfaceOf(hitCollider);
  eng::GameObject* g = pool->Spawn(SlotFor(kind, melee || enemyAttack), point, Facing(normal));
  if (!g) return;
  // Without an EffectLifetime nothing would send the object back. The added component stays on it,
  // so later spawns of the same object skip this.
  if (!g->GetComponent<EffectLifetime>()) g->AddComponent<EffectLifetime>()->lifetime = impactLifetime;
  if (kind != SurfaceKind::Flesh) return;
  // Read the setting on every hit: it may change in the pause menu.
  eng::Color blood = BloodColor();
  for (eng::ParticleSystem* ps : g->GetComponentsInChildren<eng::ParticleSystem>(true)) {
    // Only the template's alpha is kept. Particles vary between 60% and full strength of the blood
    // colour; for red, the red channel runs from 0.372 to 0.62.
    float a = ps->settings().startColor.max.a;
    eng::Color dark{blood.r * 0.6f, blood.g * 0.6f, blood.b * 0.6f, a};
    eng::Color bright{blood.r, blood.g, blood.b, a};
    ps->settings().startColor = eng::MinMaxColor(dark, bright);
  }
}

int ImpactEffects::activeMarkCount() const {
  return static_cast<int>(std::count_if(marks_.begin(), marks_.end(), [](const auto& m) { return !Gone(m); }));
}

int ImpactEffects::activeBloodDecalCount() const {
  return static_cast<int>(
      std::count_if(bloodDecals_.begin(), bloodDecals_.end(), [](const auto& m) { return !Gone(m); }));
}

eng::GameObject* ImpactEffects::BloodDecal(const eng::Vec3& point, const eng::Vec3& direction) {
  ObjectPool* pool = ObjectPool::instance.get();
  if (!pool) return nullptr;
  eng::RaycastHit hit;
  auto surface = [&](const eng::Vec3& dir, float reach) {
    return reach > 0 && glm::length(dir) > 1e-6f &&
           eng::Physics::Raycast(point, glm::normalize(dir), hit, reach, bloodDecalMask,
                                 eng::QueryTriggerInteraction::Ignore) &&
           hit.collider && !hit.collider->isTrigger;
  };
  // Sprayed on through the body, else dripped on the floor.
  if (!surface(direction, bloodDecalReach) && !surface(-eng::VecUp(), bloodDecalDrop)) return nullptr;

  MakeRoom(bloodDecals_, maxBloodDecals);
  eng::Vec3 n = glm::length(hit.normal) > 1e-6f ? glm::normalize(hit.normal) : eng::VecUp();
  eng::Quat rot = Facing(-n) * eng::AngleAxis(eng::Random::Range(0.f, 360.f), eng::VecForward());
  // A little above the bullet marks, so a splat over a hole still shows.
  eng::GameObject* g = pool->Spawn(bloodDecalIndex, hit.point + n * (markOffset * 1.5f), rot);
  if (!g) return nullptr;
  const float size = eng::Random::Range(0.75f, 1.3f);
  g->transform()->localScale = eng::Vec3(size, size, 1);
  // The picture goes on once per pooled splat; no list is made per hit.
  if (eng::MeshRenderer* r = g->GetComponentInChildren<eng::MeshRenderer>(true))
    if (eng::Material* m = r->material(); m && !m->mainTexture) m->mainTexture = SplatTexture();
  eng::Color blood = BloodColor();
  eng::Color dried{blood.r * 0.75f, blood.g * 0.75f, blood.b * 0.75f, 0.92f};
  auto* life = g->GetComponent<EffectLifetime>();
  if (!life) {
    life = g->AddComponent<EffectLifetime>();
    life->lifetime = 20.f;
    life->fadeTime = 3.f;
  }
  life->SetTint(dried);
  bloodDecals_.emplace_back(g);
  return g;
}

void ImpactEffects::BulletMark(const eng::RaycastHit& hit, bool melee) {
  eng::Collider* c = hit.collider;
  if (!c || c->isTrigger) return;
  SurfaceKind kind = SurfaceOf(c);
  if (kind == SurfaceKind::Flesh || kind == SurfaceKind::Water) return;
  ObjectPool* pool = ObjectPool::instance.get();
  if (!pool) return;

  // Forget marks that went back by themselves or went with what they were on.
  MakeRoom(marks_, maxBulletMarks);

  eng::Vec3 n = glm::length(hit.normal) > 1e-6f ? glm::normalize(hit.normal) : eng::VecUp();
  // The quad faces -Z: turn its back to the surface, with a random roll.
  eng::Quat rot = Facing(-n) * eng::AngleAxis(eng::Random::Range(0.f, 360.f), eng::VecForward());
  eng::GameObject* g = pool->Spawn(melee ? meleeMarkIndex : bulletMarkIndex, hit.point + n * markOffset, rot);
  if (!g) return;
  // Ride along with what was hit, unless its scale would shear the mark.
  eng::Transform* onto = c->transform();
  if (onto && onto->gameObject()->activeInHierarchy() && UniformScale(onto)) g->transform()->SetParent(onto, true);
  marks_.emplace_back(g);
}

bool ImpactEffects::EyesUnderWater() {
  if (!FPSWalkerComponent) {
    if (eng::Camera* cam = eng::Camera::main())
      if (auto* cc = cam->GetComponentInParent<CameraControl>()) {
        FPSWalkerComponent = cc->FPSWalkerComponent;
        if (!FPSWalkerComponent && cc->playerObj)
          FPSWalkerComponent = cc->playerObj->GetComponent<FPSRigidBodyWalker>();
      }
  }
  return FPSWalkerComponent && FPSWalkerComponent->holdingBreath;
}

void ImpactEffects::Tracer(const eng::Vec3& direction, const eng::Vec3& start, float length, float swimLength,
                           bool isPlayer) {
  lastTracer_.reset();
  eng::World* w = world();
  if (!w || !(glm::length(direction) > 1e-6f)) return;
  eng::TracerStyle style = isPlayer ? playerTracer : npcTracer;
  float range = length > 0 ? length : tracerRange;
  if (isPlayer && EyesUnderWater()) range = swimLength > 0 ? swimLength : swimTracerRange;
  if (!(range > 0)) return;
  // style is a copy, so fitting it to this shot leaves the configured tracer unchanged. The streak
  // is also kept no longer than the distance it may fly.
  style.maxDistance = range;
  style.length = std::min(style.length, range);
  // A done tracer (inactive) from the ring, else a new one while the ring is small.
  constexpr size_t kMaxTracers = 32;
  eng::Tracer* t = nullptr;
  for (size_t i = 0; i < tracers_.size() && !t; ++i) {
    // The search starts after the last tracer used and wraps round. nextTracer_ may equal the size
    // afterwards, which the modulo here and below takes care of.
    size_t k = (nextTracer_ + i) % tracers_.size();
    if (eng::GameObject* g = tracers_[k].get(); g && !g->activeSelf()) {
      t = g->GetComponent<eng::Tracer>();
      nextTracer_ = k + 1;
    }
  }
  if (!t) {
    // Dead references are dropped before the size test, so they do not use up places and the entry
    // picked below refers to a live object.
    std::erase_if(tracers_, [](const eng::Ref<eng::GameObject>& g) { return !g; });
    if (tracers_.size() >= kMaxTracers) {
      // All in flight: the oldest starts over.
      nextTracer_ %= tracers_.size();
      t = tracers_[nextTracer_++]->GetComponent<eng::Tracer>();
    } else {
      eng::GameObject* g = eng::Tracer::Spawn(*w, start, direction, style);
      t = g->GetComponent<eng::Tracer>();
      // A finished tracer must stay around, inactive, for the search above to find and reuse it.
      t->destroyWhenDone = false;
      tracers_.emplace_back(g);
      lastTracer_ = g;
      return;
    }
  }
  t->Restart(start, direction, style);
  lastTracer_ = t->gameObject();
}

void ImpactEffects::ZombieExplosionEffect(const eng::Vec3& center) {
  ObjectPool* pool = ObjectPool::instance.get();
  if (!pool) return;
  if (eng::GameObject* g = pool->Spawn(explosionIndex, center, eng::Quat(1, 0, 0, 0)))
    if (!g->GetComponent<EffectLifetime>()) g->AddComponent<EffectLifetime>()->lifetime = 2.f;
}

// ---- EffectLifetime ---------------------------------------------------------

void EffectLifetime::Scan() {
  if (scanned_) return;
  scanned_ = true;
  for (eng::MeshRenderer* r : gameObject()->GetComponentsInChildren<eng::MeshRenderer>(true))
    if (r->activeMaterial()) tints_.push_back({eng::Ref<eng::MeshRenderer>(r), r->activeMaterial()->color()});
}

void EffectLifetime::OnEnable() {
  age_ = 0;
  Scan();
  if (alpha_ != 1.f) Fade(1.f);
}

void EffectLifetime::SetTint(const eng::Color& c) {
  Scan();
  for (Tint& t : tints_) t.color = c;
  Fade(alpha_);
}

void EffectLifetime::Fade(float alpha) {
  alpha_ = alpha;
  for (Tint& t : tints_)
    if (eng::MeshRenderer* r = t.renderer.get()) {
      eng::Color c = t.color;
      c.a *= alpha;
      r->material()->SetColor(c);
    }
}

void EffectLifetime::Update() {
  age_ += eng::Time::deltaTime();
  if (fadeTime > 0) {
    float fadeStart = lifetime - fadeTime;
    // With lifetime 10 and fadeTime 2 the fade starts at 8, and at age 9 alpha is 1 - 1/2 = 0.5.
    // The test on fadeTime keeps the division away from zero.
    if (age_ > fadeStart) Fade(eng::Clamp01(1.f - (age_ - fadeStart) / fadeTime));
  }
  if (age_ >= lifetime) ReturnToPool(gameObject());
}

void EffectLifetime::Reflect(eng::ComponentRegistry& r) {
  r.Register<EffectLifetime>("EffectLifetime")
      .Field("lifetime", &EffectLifetime::lifetime)
      .Field("fadeTime", &EffectLifetime::fadeTime);
}

namespace {

// "<prefix>Length", "<prefix>Speed" ... for one tracer style.
void TracerFields(eng::ComponentTypeBuilder<ImpactEffects>& b, const std::string& prefix,
                  eng::TracerStyle ImpactEffects::*style) {
  b.Property<float>(prefix + "Length", [style](ImpactEffects& e, float v) { (e.*style).length = v; })
      .Property<float>(prefix + "Speed", [style](ImpactEffects& e, float v) { (e.*style).speed = v; })
      .Property<float>(prefix + "Width", [style](ImpactEffects& e, float v) { (e.*style).width = v; })
      .Property<eng::Color>(prefix + "Color", [style](ImpactEffects& e, eng::Color v) { (e.*style).color = v; })
      .Property<float>(prefix + "Lifetime", [style](ImpactEffects& e, float v) { (e.*style).lifetime = v; })
      .Property<bool>(prefix + "Additive", [style](ImpactEffects& e, bool v) { (e.*style).additive = v; });
}

}  // namespace

void ImpactEffects::Reflect(eng::ComponentRegistry& r) {
  auto fx = r.Register<ImpactEffects>("ImpactEffects");
  fx.Field("fleshImpactIndex", &ImpactEffects::fleshImpactIndex)
      .Field("defaultImpactIndex", &ImpactEffects::defaultImpactIndex)
      .Field("metalImpactIndex", &ImpactEffects::metalImpactIndex)
      .Field("woodImpactIndex", &ImpactEffects::woodImpactIndex)
      .Field("dirtImpactIndex", &ImpactEffects::dirtImpactIndex)
      .Field("waterImpactIndex", &ImpactEffects::waterImpactIndex)
      .Field("glassImpactIndex", &ImpactEffects::glassImpactIndex)
      .Field("meleeImpactIndex", &ImpactEffects::meleeImpactIndex)
      .Field("bulletMarkIndex", &ImpactEffects::bulletMarkIndex)
      .Field("meleeMarkIndex", &ImpactEffects::meleeMarkIndex)
      .Field("explosionIndex", &ImpactEffects::explosionIndex)
      .Field("bloodDecalIndex", &ImpactEffects::bloodDecalIndex)
      .Field("maxBloodDecals", &ImpactEffects::maxBloodDecals)
      .Field("bloodDecalReach", &ImpactEffects::bloodDecalReach)
      .Field("bloodDecalDrop", &ImpactEffects::bloodDecalDrop)
      .Field("bloodDecalMask", &ImpactEffects::bloodDecalMask)
      .Field("maxBulletMarks", &ImpactEffects::maxBulletMarks)
      .Field("markOffset", &ImpactEffects::markOffset)
      .Field("impactLifetime", &ImpactEffects::impactLifetime)
      .Field("tracerRange", &ImpactEffects::tracerRange)
      .Field("swimTracerRange", &ImpactEffects::swimTracerRange)
      .Field("FPSWalkerComponent", &ImpactEffects::FPSWalkerComponent);
  TracerFields(fx, "playerTracer", &ImpactEffects::playerTracer);
  TracerFields(fx, "npcTracer", &ImpactEffects::npcTracer);
}

}  // namespace outbreak
