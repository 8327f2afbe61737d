/*
 * Hands out and takes back ready-made objects by slot number, so that repeated effects reuse them.
 * Awake fills the slots through ConfigureSlot, Make and Park; Spawn pops from a slot's free list,
 * and Return parks the object there again. A PooledObject tag on the object carries its pool, slot
 * and original scale, which is how a bare object finds its way home. Each slot's `all` list holds
 * what it owns and `free` the part that is waiting, so an object must be in `free` at most once.
 */
#include "game/fps/effects/ObjectPool.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

eng::Ref<ObjectPool> ObjectPool::instance;

// Takes a dying object out of its slot's lists. When the pool itself is already gone, there is
// nothing to update.
void PooledObject::OnDestroy() {
  if (ObjectPool* p = pool_.get()) p->Forget(this);
}

// The newest pool to wake becomes the shared one. It has to be in place before callers can use the
// slot form of ReturnToPool for untagged objects. When two PoolSlots carry the same number, the
// first one found wins.
void ObjectPool::Awake() {
  if (instance && instance.get() != this)
    eng::Log::Warning(eng::Str("ObjectPool: \"", gameObject()->path(), "\" replaces the pool \"",
                               instance->gameObject()->path(), "\""));
  instance = this;
  for (PoolSlot* s : gameObject()->GetComponentsInChildren<PoolSlot>(true)) ConfigureSlot(s->slot, s->prefab, s->size);
}

void ObjectPool::OnDestroy() {
  // An older pool that was replaced must not clear the reference to its successor.
  if (instance.get() == this) instance.reset();
  // The parked objects go with the pool's node; the ones out in the scene
  // are destroyed when they are next returned (ReturnToPool).
  slots_.clear();
}

// A linear search, because slot numbers may have gaps and need not match positions in the deque.
ObjectPool::Slot* ObjectPool::Find(int slot) {
  for (Slot& s : slots_)
    if (s.index == slot) return &s;
  return nullptr;
}

const ObjectPool::Slot* ObjectPool::Find(int slot) const {
  for (const Slot& s : slots_)
    if (s.index == slot) return &s;
  return nullptr;
}

bool ObjectPool::ConfigureSlot(int slot, const std::string& prefab, int size) {
  if (prefab.empty()) {
    eng::Log::Error(eng::Format("ObjectPool: slot {0} names no template", slot));
    return false;
  }
  eng::TemplatePtr t = eng::Resources::LoadTemplate(prefab);
  if (!t) {
    eng::Log::Error(eng::Format("ObjectPool: slot {0}: the template \"{1}\" could not be loaded", slot, prefab));
    return false;
  }
  return ConfigureSlot(slot, std::move(t), size);
}

// The checks run before anything is stored, so a refused slot leaves the pool unchanged.
bool ObjectPool::ConfigureSlot(int slot, eng::TemplatePtr prefab, int size) {
  if (slot < 0) {
    eng::Log::Error(eng::Format("ObjectPool: slot {0} is not a slot number", slot));
    return false;
  }
  if (!prefab) {
    eng::Log::Error(eng::Format("ObjectPool: slot {0} has no template", slot));
    return false;
  }
  if (Find(slot)) {
    eng::Log::Error(eng::Format("ObjectPool: slot {0} is set up twice; keeping the first", slot));
    return false;
  }
  // A negative size is logged, but the slot is still set up. It starts with nothing waiting, and
  // the first Spawn creates its first object.
  if (size < 0) {
    eng::Log::Error(eng::Format("ObjectPool: slot {0}: size {1} is below 0; using 0", slot, size));
    size = 0;
  }
  slots_.push_back({});
  Slot& s = slots_.back();
  s.index = slot;
  s.prefab = std::move(prefab);
  s.prefabPath = s.prefab->path();
  s.all.reserve(static_cast<size_t>(size));
  s.free.reserve(static_cast<size_t>(size));
  for (int i = 0; i < size; ++i) {
    eng::GameObject* g = Make(s);
    // The slot stays usable with the objects made so far; Spawn tries again when it runs short.
    if (!g) break;
    Park(s, g, g->GetComponent<PooledObject>());
  }
  return true;
}

// Creates one object under the pool's node and tags it, but does not put it in `free`. The caller
// decides whether it is parked or goes straight out.
eng::GameObject* ObjectPool::Make(Slot& s) {
  eng::World* w = world();
  if (!w) return nullptr;
  eng::GameObject* g = eng::Resources::Instantiate(*w, s.prefab, gameObject());
  if (!g) return nullptr;
  auto* tag = g->AddComponent<PooledObject>();
  tag->pool_ = this;
  tag->slot_ = s.index;
  // Read before any user can rescale the object, so Park has the template's scale to go back to.
  tag->scale_ = g->transform()->localScale;
  s.all.emplace_back(g);
  ++created_;
  return g;
}

void ObjectPool::Park(Slot& s, eng::GameObject* obj, PooledObject* tag) {
  obj->SetActive(false);
  if (obj->transform()->parent() != transform()) obj->transform()->SetParent(transform(), true);
  if (tag) {
    // Set after the reparenting, so that any scale change made while the object was out, or by the
    // move itself, is overwritten.
    obj->transform()->localScale = tag->scale_;
    tag->inPool_ = true;
  }
  s.free.emplace_back(obj);
}

// Takes the most recently returned object first. With a slot of size 2 and nothing returned, the
// third call warns "beyond 2" and makes a third object; a fourth call grows the slot again without
// a warning.
eng::GameObject* ObjectPool::Spawn(int slot, const eng::Vec3& position, const eng::Quat& rotation) {
  Slot* s = Find(slot);
  if (!s) {
    // Remembers which numbers were reported, so a weapon firing into an absent slot logs one line
    // and not one per shot.
    if (std::find(missingLogged_.begin(), missingLogged_.end(), slot) == missingLogged_.end()) {
      missingLogged_.push_back(slot);
      eng::Log::Error(eng::Format("ObjectPool: no slot {0} is set up; nothing spawned", slot));
    }
    return nullptr;
  }
  eng::GameObject* g = nullptr;
  while (!s->free.empty() && !g) {
    eng::Ref<eng::GameObject> r = s->free.back();
    s->free.pop_back();
    // Entries that died or are about to be destroyed while waiting are dropped here, and the loop
    // tries the next one.
    if (r && !r->destroyQueued()) g = r.get();
  }
  if (!g) {
    if (!s->warnedGrow) {
      s->warnedGrow = true;
      eng::Log::Warning(eng::Format("ObjectPool: slot {0} (\"{1}\") ran out of objects; adding more beyond {2}", slot,
                                    s->prefabPath, Capacity(slot)));
    }
    g = Make(*s);
    if (!g) return nullptr;
    // Start from the parked state, as a reused object would.
    g->SetActive(false);
  }
  // The flag is cleared and the object placed before activation, so code that runs on activation
  // sees the final position, and a Return made from there is not ignored as a repeat.
  if (auto* tag = g->GetComponent<PooledObject>()) tag->inPool_ = false;
  g->transform()->SetPosition(position);
  g->transform()->SetRotation(rotation);
  g->SetActive(true);
  return g;
}

void ObjectPool::Return(eng::GameObject* pooled) {
  if (!pooled) return;
  auto* tag = pooled->GetComponent<PooledObject>();
  if (!tag || tag->pool_.get() != this) {
    eng::Log::Warning(
        eng::Str("ObjectPool: \"", pooled->path(), "\" was not made by this pool; it is only deactivated"));
    pooled->SetActive(false);
    return;
  }
  // A second Return would put the object in `free` twice, and two later Spawns would then share
  // it.
  if (tag->inPool_) return;
  Slot* s = Find(tag->slot_);
  if (!s) {
    pooled->SetActive(false);
    return;
  }
  Park(*s, pooled, tag);
}

// The slot number matters only for objects this pool does not own yet. An object made for slot 1
// but returned with slot 3 still goes to slot 1.
void ObjectPool::Return(int slot, eng::GameObject* pooled) {
  if (!pooled) return;
  auto* tag = pooled->GetComponent<PooledObject>();
  if (tag && tag->pool_.get() == this) {
    Return(pooled);  // it knows its own slot
    return;
  }
  Slot* s = Find(slot);
  if (!s) {
    eng::Log::Warning(eng::Format("ObjectPool: \"{0}\" returned to slot {1}, which is not set up; deactivated",
                                  pooled->path(), slot));
    pooled->SetActive(false);
    return;
  }
  // A newcomer's present scale becomes the one restored on later returns. An object that already
  // has a tag keeps the scale recorded there.
  if (!tag) {
    tag = pooled->AddComponent<PooledObject>();
    tag->scale_ = pooled->transform()->localScale;
  }
  tag->pool_ = this;
  tag->slot_ = slot;
  s->all.emplace_back(pooled);
  Park(*s, pooled, tag);
}

// Also sweeps out references that have already gone empty, in both lists, so they do not pile up.
void ObjectPool::Forget(PooledObject* tag) {
  eng::GameObject* g = tag->gameObject();
  Slot* s = Find(tag->slot_);
  if (!s) return;
  auto gone = [g](const eng::Ref<eng::GameObject>& r) { return !r || r.get() == g; };
  s->all.erase(std::remove_if(s->all.begin(), s->all.end(), gone), s->all.end());
  s->free.erase(std::remove_if(s->free.begin(), s->free.end(), gone), s->free.end());
}

bool ObjectPool::HasSlot(int slot) const { return Find(slot) != nullptr; }

// Counts live objects, not list entries, so the figure drops as soon as an object is queued for
// destruction. With 20 live and 17 waiting, ActiveCount gives 3.
int ObjectPool::Capacity(int slot) const {
  const Slot* s = Find(slot);
  if (!s) return 0;
  return static_cast<int>(std::count_if(s->all.begin(), s->all.end(),
                                        [](const eng::Ref<eng::GameObject>& r) { return r && !r->destroyQueued(); }));
}

int ObjectPool::AvailableCount(int slot) const {
  const Slot* s = Find(slot);
  if (!s) return 0;
  return static_cast<int>(std::count_if(s->free.begin(), s->free.end(),
                                        [](const eng::Ref<eng::GameObject>& r) { return r && !r->destroyQueued(); }));
}

void ReturnToPool(eng::GameObject* obj) {
  if (!obj) return;
  auto* tag = obj->GetComponent<PooledObject>();
  if (tag && tag->pool()) {
    tag->pool()->Return(obj);
    return;
  }
  // Without a pool to park in, the object is destroyed, since deactivating it would leave it in
  // the world for good.
  if (eng::World* w = obj->world()) w->Destroy(obj);
}

void ReturnToPool(eng::GameObject* obj, int slot) {
  if (!obj) return;
  auto* tag = obj->GetComponent<PooledObject>();
  if (tag && tag->pool()) {
    tag->pool()->Return(obj);
    return;
  }
  // Reached by objects without a living pool of their own; the shared pool adopts them into the
  // named slot.
  if (ObjectPool* p = ObjectPool::instance.get()) {
    p->Return(slot, obj);
    return;
  }
  if (eng::World* w = obj->world()) w->Destroy(obj);
}

void PoolSlot::Reflect(eng::ComponentRegistry& r) {
  r.Register<PoolSlot>("PoolSlot")
      .Field("slot", &PoolSlot::slot)
      .Field("prefab", &PoolSlot::prefab)
      .Field("size", &PoolSlot::size);
}

void ObjectPool::Reflect(eng::ComponentRegistry& r) { r.Register<ObjectPool>("ObjectPool"); }

}  // namespace outbreak
