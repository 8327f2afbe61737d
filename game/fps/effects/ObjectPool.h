#pragma once
// The object pool: numbered slots, each a template created `size` times up
// front under the pool's node and handed out again and again, so shots never
// create objects. Spawn takes a waiting object (growing the slot by one, with
// one warning per slot, when none is left), places and activates it; Return
// deactivates it and puts it back under the pool's node.
//
// Slots are child objects of the pool holding a PoolSlot:
//   { "name": "Slot06_DamageNumber",
//     "components": [ { "type": "PoolSlot", "slot": 6, "prefab": "Effects/DamageNumber", "size": 20 } ] }
// The game's pool is the template "Effects/ObjectPool". Its slots:
//    0 pistol shell        1 rifle shell          2 shotgun shell      3 sniper shell
//    4 bullet mark         5 melee mark           6 floating damage number
//    7 flesh impact        8 default (concrete)   9 metal             10 wood
//   11 dirt               12 water               13 glass             14 melee impact
//   15 visual bullet (NormalBullet)               16 thrown frag grenade (GrenadeObject)
//   17 explosion burst    18 launcher grenade (M79BulletObject)
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/resources/ObjectTree.h"

namespace eng {
class GameObject;
}

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class ObjectPool;

// Configures one slot of the ObjectPool on the same or a parent object.
class PoolSlot : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  int slot = -1;
  std::string prefab;  // template path below content/templates
  int size = 10;       // objects created when the pool wakes up
};

// Added by the pool to every object it makes; tells Return where it belongs.
class PooledObject : public eng::Component {
 public:
  int slot() const { return slot_; }
  ObjectPool* pool() const { return pool_.get(); }
  // True while the object waits in the pool (between Return and Spawn).
  bool inPool() const { return inPool_; }

  void OnDestroy() override;

 private:
  friend class ObjectPool;
  eng::Ref<ObjectPool> pool_;
  int slot_ = -1;
  bool inPool_ = false;
  eng::Vec3 scale_{1};  // the template's, restored on every return
};

class ObjectPool : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  static eng::Ref<ObjectPool> instance;

  // Sets up a slot now (tests, code-built pools); refuses (logged) a negative
  // slot, a slot already set up, a missing template or a size below 0.
  bool ConfigureSlot(int slot, const std::string& prefab, int size);
  bool ConfigureSlot(int slot, eng::TemplatePtr prefab, int size);

  // A waiting object of the slot, placed in world space and activated. When
  // the slot is empty it grows by one (one warning per slot). nullptr, with
  // one log line per slot, when the slot is not set up.
  eng::GameObject* Spawn(int slot, const eng::Vec3& position, const eng::Quat& rotation);
  // Deactivates a pooled object and puts it back under the pool's node. An
  // object already waiting is left alone; one not made by this pool is
  // refused with a warning (and deactivated, so it stops acting).
  void Return(eng::GameObject* pooled);
  // The same, for callers that name the slot; an object made elsewhere is
  // taken into that slot (a scene-placed projectile joins the pool).
  void Return(int slot, eng::GameObject* pooled);

  bool HasSlot(int slot) const;
  int Capacity(int slot) const;        // live objects the slot owns
  int AvailableCount(int slot) const;  // of them, waiting to be spawned
  int ActiveCount(int slot) const { return Capacity(slot) - AvailableCount(slot); }
  int createdCount() const { return created_; }  // objects ever made by this pool
  eng::Transform* node() const { return transform(); }

  void Awake() override;
  void OnDestroy() override;

 private:
  struct Slot {
    int index = -1;
    std::string prefabPath;
    eng::TemplatePtr prefab;
    std::vector<eng::Ref<eng::GameObject>> all;
    std::vector<eng::Ref<eng::GameObject>> free;  // last in, first out
    bool warnedGrow = false;
  };
  Slot* Find(int slot);
  const Slot* Find(int slot) const;
  eng::GameObject* Make(Slot& s);
  void Park(Slot& s, eng::GameObject* obj, PooledObject* tag);
  void Forget(PooledObject* tag);

  friend class PooledObject;
  std::deque<Slot> slots_;  // stable addresses: spawning may set up slots
  std::vector<int> missingLogged_;
  int created_ = 0;
};

// Returns an object to the pool it came from; when that pool is gone (or it
// never was pooled) the object is destroyed instead, so nothing lingers.
void ReturnToPool(eng::GameObject* obj);
// The same for callers that know their slot: an object the pool did not make
// joins that slot of ObjectPool::instance; destroyed when there is no pool.
void ReturnToPool(eng::GameObject* obj, int slot);

}  // namespace outbreak
