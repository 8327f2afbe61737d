// The static Physics API (on the current World's PhysicsWorld) and layer names.
#include "engine/physics/Physics.h"

#include <array>

#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

namespace {

// Forwards static calls to the PhysicsWorld of the running World, which is looked up anew on each
// call, so results follow a change of World. Queries and getters take PhysicsWorld::Current() and
// fall back to an empty result or a default when it is null. Setters for world-wide settings go
// through SettingsWorld(), which warns and drops the change when no World runs. The one piece of
// state kept here is the layer name table, which belongs to the process and not to a World, so
// names outlast scene and World changes.
std::array<std::string, 32>& LayerNames() {
  // Filled on the first call, so it is ready even for code that runs during static initialisation.
  // Slots 3 and 6 to 31 stay empty, and an empty string means the layer has no name.
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}

// Settings need a scene to live in; queries do without one.
PhysicsWorld* SettingsWorld() {
  World* w = World::current();
  if (!w) {
    Log::Warning("Physics settings changed with no World running; ignored");
    // Callers test for this null and skip the change; nothing is stored for a World that starts
    // later.
    return nullptr;
  }
  return PhysicsWorld::Get(*w);
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed layers hold "", so without this check an empty name would match the first unnamed
  // slot, layer 3 at the start.
  if (name.empty()) return -1;
  auto& n = LayerNames();
  // Scans upwards, so when two layers share a name the lowest index wins.
  for (int i = 0; i < kLayerCount; ++i)
    if (n[static_cast<size_t>(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return "";
  return LayerNames()[static_cast<size_t>(layer)];
}

void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= kLayerCount) {
    Log::Warning(Str("Layer ", layer, " is out of range 0 to 31; its name '", name, "' is not kept"));
    return;
  }
  // Replaces the old name, which NameToLayer then no longer finds for this layer. Uniqueness is
  // not checked, and an empty name makes the layer unnamed again.
  LayerNames()[static_cast<size_t>(layer)] = std::move(name);
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  // Unsigned so that layer 31 can set the top bit. "Default" and "Water" give 1<<0 | 1<<4 = 17; an
  // empty list, or one with only unknown names, gives 0.
  unsigned mask = 0;
  for (std::string_view n : names) {
    int l = NameToLayer(n);
    if (l < 0) {
      Log::Warning(Str("No layer is named '", n, "'"));
      // The -1 of an unknown name must not reach the shift below, where a negative count is
      // undefined.
      continue;
    }
    mask |= 1u << l;
  }
  return static_cast<int>(mask);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
  PhysicsWorld* p = PhysicsWorld::Current();
  // Without a physics world the call ends at the null test and `hit` keeps whatever the caller had
  // in it, so read it only after a true result.
  return p && p->Raycast(origin, direction, &hit, maxDistance, layerMask, q);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
  PhysicsWorld* p = PhysicsWorld::Current();
  return p && p->Raycast(origin, direction, nullptr, maxDistance, layerMask, q);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                                            QueryTriggerInteraction q) {
  PhysicsWorld* p = PhysicsWorld::Current();
  return p ? p->RaycastAll(origin, direction, maxDistance, layerMask, q) : std::vector<RaycastHit>{};
}

bool Physics::Linecast(const Vec3& start, const Vec3& end, RaycastHit& hit, int layerMask, QueryTriggerInteraction q) {
  PhysicsWorld* p = PhysicsWorld::Current();
  Vec3 d = end - start;
  float len = glm::length(d);
  // The order of the tests matters: the length is checked before the division, so coincident
  // points return false instead of dividing by zero. The direction is passed at unit length with
  // the segment length as the maximum distance. From (0,0,0) to (0,0,4) that is direction (0,0,1)
  // and distance 4.
  return p && len > 1e-9f && p->Raycast(start, d / len, &hit, len, layerMask, q);
}

bool Physics::Linecast(const Vec3& start, const Vec3& end, int layerMask, QueryTriggerInteraction q) {
  PhysicsWorld* p = PhysicsWorld::Current();
  Vec3 d = end - start;
  float len = glm::length(d);
  return p && len > 1e-9f && p->Raycast(start, d / len, nullptr, len, layerMask, q);
}

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit, float maxDistance,
                         int layerMask, QueryTriggerInteraction q) {
  PhysicsWorld* p = PhysicsWorld::Current();
  return p && p->SphereCast(origin, radius, direction, &hit, maxDistance, layerMask, q);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                               float maxDistance, int layerMask, QueryTriggerInteraction q) {
  PhysicsWorld* p = PhysicsWorld::Current();
  return p ? p->SphereCastAll(origin, radius, direction, maxDistance, layerMask, q) : std::vector<RaycastHit>{};
}

bool Physics::CapsuleCast(const Vec3& p1, const Vec3& p2, float radius, const Vec3& direction, RaycastHit& hit,
                          float maxDistance, int layerMask, QueryTriggerInteraction q) {
  PhysicsWorld* p = PhysicsWorld::Current();
  return p && p->CapsuleCast(p1, p2, radius, direction, &hit, maxDistance, layerMask, q);
}

std::vector<RaycastHit> Physics::CapsuleCastAll(const Vec3& p1, const Vec3& p2, float radius, const Vec3& direction,
                                                float maxDistance, int layerMask, QueryTriggerInteraction q) {
  PhysicsWorld* p = PhysicsWorld::Current();
  return p ? p->CapsuleCastAll(p1, p2, radius, direction, maxDistance, layerMask, q) : std::vector<RaycastHit>{};
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, int layerMask,
                                              QueryTriggerInteraction q) {
  std::vector<Collider*> out;
  if (PhysicsWorld* p = PhysicsWorld::Current())
    p->OverlapSphere(center, radius, layerMask, q, [&](Collider* c) {
      out.push_back(c);
      // Returning true asks for the next collider; the callbacks that need no more return false.
      return true;
    });
  return out;
}

int Physics::OverlapSphereNonAlloc(const Vec3& center, float radius, std::span<Collider*> results, int layerMask,
                                   QueryTriggerInteraction q) {
  size_t n = 0;
  PhysicsWorld* p = PhysicsWorld::Current();
  // The callback writes before it compares sizes, so an empty span has to be kept out here.
  if (p && !results.empty())
    p->OverlapSphere(center, radius, layerMask, q, [&](Collider* c) {
      results[n++] = c;
      // Stops the query once the span is full. With two slots the first collider gives 1 < 2 and
      // goes on, the second gives 2 < 2 and ends it. A return value equal to the span size can
      // therefore mean that more colliders overlapped.
      return n < results.size();
    });
  return static_cast<int>(n);
}

std::vector<Collider*> Physics::OverlapCapsule(const Vec3& p0, const Vec3& p1, float radius, int layerMask,
                                               QueryTriggerInteraction q) {
  std::vector<Collider*> out;
  if (PhysicsWorld* p = PhysicsWorld::Current())
    p->OverlapCapsule(p0, p1, radius, layerMask, q, [&](Collider* c) {
      out.push_back(c);
      return true;
    });
  return out;
}

std::vector<Collider*> Physics::OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& orientation,
                                           int layerMask, QueryTriggerInteraction q) {
  std::vector<Collider*> out;
  if (PhysicsWorld* p = PhysicsWorld::Current())
    p->OverlapBox(center, halfExtents, orientation, layerMask, q, [&](Collider* c) {
      out.push_back(c);
      return true;
    });
  return out;
}

bool Physics::CheckSphere(const Vec3& center, float radius, int layerMask, QueryTriggerInteraction q) {
  bool any = false;
  if (PhysicsWorld* p = PhysicsWorld::Current())
    p->OverlapSphere(center, radius, layerMask, q, [&](Collider*) {
      any = true;
      // One overlap settles the answer, so the query ends at the first collider.
      return false;
    });
  return any;
}

bool Physics::CheckCapsule(const Vec3& start, const Vec3& end, float radius, int layerMask, QueryTriggerInteraction q) {
  bool any = false;
  if (PhysicsWorld* p = PhysicsWorld::Current())
    p->OverlapCapsule(start, end, radius, layerMask, q, [&](Collider*) {
      any = true;
      return false;
    });
  return any;
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
  // The world of `a` comes first, so the pair is recorded where that collider lives even if
  // another World is current. A null `a`, or one without a world, falls back to the running World;
  // `b` is not consulted.
  World* w = a && a->world() ? a->world() : World::current();
  if (!w) return;
  PhysicsWorld::Get(*w)->IgnoreCollision(a, b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider* a, const Collider* b) {
  World* w = a && a->world() ? a->world() : World::current();
  // Picks the world by the same rule as IgnoreCollision, so both look in the same place. A World
  // without physics reports false.
  PhysicsWorld* p = w ? w->GetSystem<PhysicsWorld>() : nullptr;
  return p && p->GetIgnoreCollision(a, b);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (PhysicsWorld* p = SettingsWorld()) p->IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  PhysicsWorld* p = PhysicsWorld::Current();
  return p && p->GetIgnoreLayerCollision(layer1, layer2);
}

Vec3 Physics::gravity() {
  PhysicsWorld* p = PhysicsWorld::Current();
  // With no physics world callers still get a usable downward gravity instead of zero.
  return p ? p->gravity() : Vec3(0, -9.81f, 0);
}

void Physics::SetGravity(const Vec3& g) {
  if (PhysicsWorld* p = SettingsWorld()) p->SetGravity(g);
}

bool Physics::queriesHitTriggers() {
  PhysicsWorld* p = PhysicsWorld::Current();
  // True here matches the documented default of UseGlobal; queriesHitBackfaces and
  // autoSyncTransforms fall back to false instead.
  return p ? p->queriesHitTriggers : true;
}

void Physics::SetQueriesHitTriggers(bool on) {
  if (PhysicsWorld* p = SettingsWorld()) p->queriesHitTriggers = on;
}

bool Physics::queriesHitBackfaces() {
  PhysicsWorld* p = PhysicsWorld::Current();
  return p && p->queriesHitBackfaces;
}

void Physics::SetQueriesHitBackfaces(bool on) {
  if (PhysicsWorld* p = SettingsWorld()) p->queriesHitBackfaces = on;
}

void Physics::SyncTransforms() {
  // Does nothing, and logs nothing, when there is no physics world, unlike the setters.
  if (PhysicsWorld* p = PhysicsWorld::Current()) p->SyncTransforms();
}

bool Physics::autoSyncTransforms() {
  PhysicsWorld* p = PhysicsWorld::Current();
  return p && p->autoSyncTransforms;
}

void Physics::SetAutoSyncTransforms(bool on) {
  if (PhysicsWorld* p = SettingsWorld()) p->autoSyncTransforms = on;
}

}  // namespace eng
