/*
 * Owns the objects and drives their components through each frame. Step advances the clock, then
 * runs input, starts, fixed steps, Update, routines, LateUpdate, rendering and finally the pending
 * destroys. Activation changes arrive through RefreshActive or ComponentEnabledChanged and lead to
 * AwakeAndEnable or DisableComponent. Destruction has two stages: DestroyNow runs the hooks and
 * marks objects dead, and FlushDestroys later frees the memory. Hooks may create, destroy or
 * re-parent objects at many points, so lists are walked by index or through Refs.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <chrono>

#include "engine/log/Log.h"

namespace eng {

namespace {
World* gCurrent = nullptr;
double WallSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

World::World(WorldOptions options) : options_(options), scheduler_(clock_) {
  clock_.fixedDeltaTime = options.fixedDeltaTime;
  // Worlds can nest: the newest becomes current, and its destructor puts the earlier one back.
  previous_ = gCurrent;
  gCurrent = this;
  realStart_ = WallSeconds();
}

World::~World() {
  // Tear down every object first: components may still talk to the systems.
  std::vector<GameObject*> roots;
  for (auto& o : objects_)
    if (!o->transform_->parent() && !o->destroyQueued_) roots.push_back(o.get());
  // Roots are enough, since DestroyNow takes the whole subtree. The raw pointers hold because it
  // does not free memory.
  for (GameObject* r : roots) DestroyNow(r);
  scheduler_.Clear();
  objects_.clear();
  systems_.clear();
  owned_.clear();
  if (gCurrent == this) gCurrent = previous_;
}

World* World::current() { return gCurrent; }

GameObject* World::CreateObject(std::string name, GameObject* parent) {
  auto obj = std::make_unique<GameObject>();
  GameObject* g = obj.get();
  g->name = std::move(name);
  g->world_ = this;
  g->sceneId_ = activeSceneId_;
  auto t = std::make_unique<Transform>();
  t->gameObject_ = g;
  // The Transform is added by hand with its flags already set, so it gets no Awake, OnEnable or
  // Start. Other code here passes over Transforms for the same reason.
  t->awoken_ = t->started_ = t->live_ = true;
  g->transform_ = t.get();
  g->components_.push_back(std::move(t));
  objects_.push_back(std::move(obj));
  ++objectsCreated_;
  // False keeps the default local values, so the new object sits at its parent's origin. SetParent
  // also gives it the parent's scene id.
  if (parent) g->transform_->SetParent(parent->transform(), false);
  return g;
}

void World::Destroy(GameObject* obj, float delay) {
  if (!obj || !obj->IsAlive()) return;
  // Carried out by FlushDestroys at the end of a Step. The due time is in scaled time, so a delay
  // stands still while timeScale is 0. The Ref reads as empty if the object goes sooner, which
  // also makes repeated requests harmless.
  destroys_.push_back({Ref<GameObject>(obj), {}, clock_.time + std::max(0.f, delay)});
}

void World::Destroy(Component* c) {
  if (!c || !c->IsAlive()) return;
  if (dynamic_cast<Transform*>(c)) {
    Log::Warning("Can't remove a Transform; destroy its object instead");
    return;
  }
  destroys_.push_back({{}, Ref<Component>(c), clock_.time});
}

// Runs the hooks before returning, but the memory still stays until FlushDestroys.
void World::DestroyImmediate(GameObject* obj) {
  if (obj && obj->IsAlive()) DestroyNow(obj);
}

void World::DontDestroyOnLoad(GameObject* obj) {
  if (!obj) return;
  // The whole tree is marked from its root, even when a child is passed, because BeginScene
  // decides by the root's scene id.
  Transform* root = obj->transform()->root();
  std::vector<Transform*> stack{root};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    t->gameObject()->sceneId_ = kPersistentScene;
    for (Transform* c : t->children()) stack.push_back(c);
  }
}

// Searches in order of creation and returns the first match; inactive objects are not found.
GameObject* World::Find(std::string_view name) const {
  for (auto& o : objects_)
    if (o->name == name && !o->destroyQueued_ && o->activeInHierarchy()) return o.get();
  return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (o->tag == tag && !o->destroyQueued_ && o->activeInHierarchy()) return o.get();
  return nullptr;
}

std::vector<GameObject*> World::FindAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o->tag == tag && !o->destroyQueued_ && o->activeInHierarchy()) out.push_back(o.get());
  return out;
}

// Between this and the matching EndConstruction, new components wait in pendingAwake_, so their
// fields can be set before Awake. Pairs may nest, and only the outermost end releases them.
void World::BeginConstruction() { ++construction_; }

void World::EndConstruction() {
  if (construction_ == 0 || --construction_ > 0) return;
  auto pending = std::move(pendingAwake_);
  pendingAwake_.clear();
  // Turned into Refs before the first Awake runs, since an Awake may destroy components later in
  // the list. Entries nulled by DestroyComponentNow become empty Refs and are skipped.
  std::vector<Ref<Component>> refs(pending.begin(), pending.end());
  for (auto& r : refs)
    if (Component* c = r.get()) ComponentEnabledChanged(c);
}

void World::AwakeAndEnable(Component* c) {
  GameObject* g = c->gameObject_;
  Ref<Component> alive(c);
  if (!c->awoken_) {
    // Set before the call, so that a change of activation from inside Awake does not run it again.
    c->awoken_ = true;
    c->Awake();
    // Awake may have destroyed its own component, and then OnEnable must not follow.
    if (!alive || c->destroyQueued_) return;
  }
  // Awake above needs only an active object, while OnEnable also needs the component enabled. The
  // live_ test makes a repeated call do nothing.
  if (c->enabled_ && !c->live_ && g->activeInHierarchy() && !c->destroyQueued_) {
    c->live_ = true;
    startsDue_ = true;
    c->OnEnable();
    // A component switched off before its Start stays listed, and startListed_ keeps it from being
    // added again when it comes back.
    if (alive && !c->started_ && !c->startListed_) {
      c->startListed_ = true;
      pendingStart_.push_back(c);
    }
  }
}

void World::DisableComponent(Component* c) {
  if (!c->live_) return;
  // Cleared first, so a nested disable from inside OnDisable returns at once.
  c->live_ = false;
  c->OnDisable();
}

void World::ComponentEnabledChanged(Component* c) {
  GameObject* g = c->gameObject_;
  if (construction_ > 0 && !c->awoken_) {
    // Toggling a component several times during construction must still leave a single entry.
    if (std::find(pendingAwake_.begin(), pendingAwake_.end(), c) == pendingAwake_.end()) pendingAwake_.push_back(c);
    return;
  }
  if (g->activeInHierarchy())
    AwakeAndEnable(c);
  else
    DisableComponent(c);
  if (!c->enabled_) DisableComponent(c);
}

void World::RefreshActive(GameObject* root) {
  // Gather first: hooks may change the hierarchy while we walk it.
  std::vector<Ref<Component>> comps;
  std::vector<Transform*> stack{root->transform()};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    for (auto& c : t->gameObject()->components_) comps.emplace_back(c.get());
    // Pushed in reverse so that the first child is popped first: parents come before children, and
    // siblings keep their order.
    for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
  }
  for (auto& r : comps) {
    Component* c = r.get();
    if (!c || c->destroyQueued_) continue;
    if (dynamic_cast<Transform*>(c)) continue;
    GameObject* g = c->gameObject_;
    if (g->activeInHierarchy()) {
      if (construction_ > 0 && !c->awoken_) {
        ComponentEnabledChanged(c);
        continue;
      }
      AwakeAndEnable(c);
    } else if (c->live_) {
      DisableComponent(c);
      // Deactivating the object stops the component's routines too; ComponentEnabledChanged, used
      // for the component's own switch, does not.
      scheduler_.StopAll(c);
    }
  }
}

void World::RunStarts() {
  // Nothing went live since the last pass: the list holds only components
  // waiting to be enabled (pooled objects), so there is nothing to start.
  if (!startsDue_) return;
  // Cleared before the loop: a component that goes live inside a Start sets it again, so the next
  // pass will look.
  startsDue_ = false;
  // By index, because a Start may append to the list; those additions are started in this same
  // pass.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (!c || c->started_ || !c->live_) continue;
    c->started_ = true;
    // Emptied before the call, so nothing is left to clear if Start destroys the component.
    pendingStart_[i] = nullptr;
    c->Start();
  }
  pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(),
                                     [](Component* c) {
                                       // Listed but not live at the moment: it keeps its place
                                       // until it is enabled again.
                                       if (c && !c->started_) return false;
                                       if (c) c->startListed_ = false;
                                       return true;
                                     }),
                      pendingStart_.end());
}

void World::RunPhase(unsigned char phase, void (Component::*hook)()) {
  // Objects and components in their order; those known to have no hook for
  // this phase are passed over without touching their components.
  for (size_t i = 0; i < objects_.size(); ++i) {
    GameObject* g = objects_[i].get();
    if (g->destroyQueued_ || (g->quietPhases_ & phase) || !g->activeInHierarchy()) continue;
    bool quiet = true;
    for (size_t k = 0; k < g->components_.size(); ++k) {
      Component* comp = g->components_[k].get();
      // The empty base hook sets this bit when called. An override must therefore not call the
      // base version, or it would be marked as having no hook and skipped from then on.
      if (comp->noPhase_ & phase) continue;
      if (comp->live_ && comp->started_ && !comp->destroyQueued_) (comp->*hook)();
      // A component not called yet, for instance a disabled one, has not shown whether it has the
      // hook, so the object must still be visited.
      if (!(comp->noPhase_ & phase)) quiet = false;
    }
    if (quiet) g->quietPhases_ |= phase;
  }
}

void World::Step(float dt) {
  if (dt < 0) dt = 0;
  Clock& c = clock_;
  ++c.frameCount;
  c.unscaledDeltaTime = dt;
  c.unscaledTime += dt;
  c.realtime = options_.simulatedRealtime ? c.realtime + dt : WallSeconds() - realStart_;
  // Only scaled time is capped. With a cap of 0.1 and timeScale 0.5, a frame of 0.3 s adds 0.05 to
  // time but 0.3 to unscaledTime.
  c.deltaTime = std::min(dt, c.maximumDeltaTime) * c.timeScale;
  c.time += c.deltaTime;

  for (size_t si = 0; si < systems_.size(); ++si) systems_[si]->PollInput(*this);
  RunStarts();

  if (c.fixedDeltaTime > 0) {
    c.fixedAccumulator += c.deltaTime;
    int guard = 0;
    // With a step of 0.02 and 0.05 saved up, two steps run and 0.01 carries over. The small
    // tolerance keeps rounding from delaying a step that is due. At most 64 steps run per frame;
    // what is left waits for the next one.
    while (c.fixedAccumulator + 1e-9 >= c.fixedDeltaTime && guard++ < 64) {
      c.fixedAccumulator -= c.fixedDeltaTime;
      c.fixedTime += c.fixedDeltaTime;
      c.inFixedStep = true;
      RunPhase(Component::kNoFixedUpdate, &Component::FixedUpdate);
      for (size_t si = 0; si < systems_.size(); ++si) systems_[si]->FixedStep(*this, c.fixedDeltaTime);
      c.inFixedStep = false;
      scheduler_.RunAfterFixed();
      // Components that went live during this step get their Start before the next FixedUpdate.
      RunStarts();
    }
  }

  RunStarts();
  RunPhase(Component::kNoUpdate, &Component::Update);
  for (size_t si = 0; si < systems_.size(); ++si) systems_[si]->AfterUpdate(*this);
  scheduler_.RunRoutines();
  RunPhase(Component::kNoLateUpdate, &Component::LateUpdate);
  for (size_t si = 0; si < systems_.size(); ++si) systems_[si]->AfterLateUpdate(*this);
  for (size_t si = 0; si < systems_.size(); ++si) systems_[si]->Render(*this);
  scheduler_.RunEndOfFrame();
  for (size_t si = 0; si < systems_.size(); ++si) systems_[si]->EndOfFrame(*this);
  FlushDestroys();
}

void World::SetApplicationPaused(bool paused) {
  // Pauses are counted, so overlapping ones send a single hook: two calls with true need two with
  // false before components hear of the resume.
  if (paused && pauseDepth_++ > 0) return;
  if (!paused && pauseDepth_ > 0 && --pauseDepth_ > 0) return;
  std::vector<Ref<Component>> comps;
  for (auto& o : objects_)
    for (auto& c : o->components_) comps.emplace_back(c.get());
  for (auto& r : comps)
    if (Component* c = r.get(); c && c->live_) c->OnApplicationPause(paused);
}

void World::AddSystem(EngineSystem* s) {
  // Systems are called in the order they were added; null and duplicates are ignored.
  if (s && std::find(systems_.begin(), systems_.end(), s) == systems_.end()) systems_.push_back(s);
}

void World::RemoveSystem(EngineSystem* s) {
  systems_.erase(std::remove(systems_.begin(), systems_.end(), s), systems_.end());
}

int World::BeginScene(const std::string& name) {
  std::vector<GameObject*> roots;
  for (auto& o : objects_) {
    GameObject* g = o.get();
    if (g->destroyQueued_ || g->transform_->parent()) continue;
    // Only roots are tested; children go or stay with their root.
    if (g->sceneId_ != kPersistentScene) roots.push_back(g);
  }
  // Destroying one root may run hooks that destroy another, whose Ref then reads as empty.
  std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
  for (auto& r : refs)
    if (GameObject* g = r.get()) DestroyNow(g);
  // Drops requests whose target went with the old scene; delayed ones for surviving objects
  // remain.
  destroys_.erase(
      std::remove_if(destroys_.begin(), destroys_.end(), [](const PendingDestroy& d) { return !d.obj && !d.comp; }),
      destroys_.end());
  // Objects created from here on are stamped with the new id.
  activeSceneId_ = nextSceneId_++;
  activeSceneName_ = name;
  return activeSceneId_;
}

void World::NotifySceneActivated() {
  for (size_t si = 0; si < systems_.size(); ++si) systems_[si]->OnSceneActivated(*this, activeSceneName_);
}

void World::DestroyComponentNow(Component* c) {
  if (c->destroyQueued_) return;
  if (c->live_) DisableComponent(c);
  // Set before OnDestroy, so a nested destroy returns at once and GetComponent no longer finds
  // this component.
  c->destroyQueued_ = true;
  scheduler_.StopAll(c);
  scheduler_.CancelInvoke(c);
  // OnDestroy is paired with Awake: a component that never woke gets neither.
  if (c->awoken_) c->OnDestroy();
  // The waiting lists hold raw pointers. Entries are nulled and not erased because RunStarts may
  // be walking the list by index.
  if (c->startListed_) std::replace(pendingStart_.begin(), pendingStart_.end(), c, static_cast<Component*>(nullptr));
  std::replace(pendingAwake_.begin(), pendingAwake_.end(), c, static_cast<Component*>(nullptr));
  // Marking it dead is left to the caller, so Refs to the component still work inside OnDestroy.
  dead_.push_back(c->gameObject_);
}

void World::DestroyNow(GameObject* obj) {
  if (obj->destroyQueued_) return;
  // Gather the subtree, root first.
  std::vector<GameObject*> all;
  std::vector<Transform*> stack{obj->transform()};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    all.push_back(t->gameObject());
    for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
  }
  // The whole subtree is disabled before the first OnDestroy, so no OnDestroy runs beside a
  // component that is still live.
  for (GameObject* g : all)
    for (auto& c : g->components_)
      if (c->live_ && !dynamic_cast<Transform*>(c.get())) DisableComponent(c.get());
  for (GameObject* g : all) {
    for (auto& c : g->components_)
      if (!dynamic_cast<Transform*>(c.get())) DestroyComponentNow(c.get());
    g->destroyQueued_ = true;
    // Hooks of the objects still to go may ask about this one.
    GameObject::HierarchyChanged();
  }
  for (size_t si = 0; si < systems_.size(); ++si)
    for (GameObject* g : all) systems_[si]->OnObjectDestroyed(*this, *g);
  // A surviving parent must not keep a pointer to a child that is about to be freed.
  if (Transform* p = obj->transform()->parent()) {
    auto& sib = p->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), obj->transform()), sib.end());
    obj->transform()->parent_ = nullptr;
    GameObject::HierarchyChanged();
  }
  // Marked only after hooks and systems have run, so Refs into the subtree work until then.
  for (GameObject* g : all) {
    for (auto& c : g->components_) c->MarkDestroyed();
    g->MarkDestroyed();
    dead_.push_back(g);
  }
  // The memory goes in FlushDestroys, so that code still on the stack can unwind.
}

void World::FlushDestroys() {
  if (!destroys_.empty()) {
    // Due ones out first (in the order asked): destroying may queue more for later.
    std::vector<PendingDestroy>& due = dueDestroys_;
    due.clear();
    size_t keep = 0;
    for (size_t i = 0; i < destroys_.size(); ++i) {
      // Requests still in the future are packed to the front in their order. Those that hooks add
      // further down go into destroys_ and wait for the next flush, even with no delay.
      if (destroys_[i].at <= clock_.time + 1e-9)
        due.push_back(std::move(destroys_[i]));
      else
        destroys_[keep++] = std::move(destroys_[i]);
    }
    destroys_.resize(keep);
    for (auto& d : due) {
      if (GameObject* g = d.obj.get()) DestroyNow(g);
      if (Component* c = d.comp.get()) {
        DestroyComponentNow(c);
        c->MarkDestroyed();
      }
    }
    due.clear();
  }
  if (dead_.empty()) return;
  // Free what is gone: only the objects that lost something are looked at.
  std::sort(dead_.begin(), dead_.end());
  dead_.erase(std::unique(dead_.begin(), dead_.end()), dead_.end());
  bool objectGone = false;
  for (GameObject* g : dead_) {
    auto& cs = g->components_;
    // Matters for objects that live on but lost a component; the survivors keep their order, which
    // is also their hook order.
    cs.erase(std::remove_if(cs.begin(), cs.end(), [](auto& c) { return !c->IsAlive(); }), cs.end());
    objectGone |= !g->IsAlive();
  }
  dead_.clear();
  if (objectGone)
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](auto& o) { return !o->IsAlive(); }),
                   objects_.end());
}

// Needs a World to exist, as it uses the current one. The helpers below use the object's own World
// instead.
GameObject* CreateObject(std::string name, GameObject* parent) {
  return World::current()->CreateObject(std::move(name), parent);
}
void Destroy(GameObject* obj, float delay) {
  if (obj && obj->world()) obj->world()->Destroy(obj, delay);
}
void Destroy(Component* c) {
  if (c && c->world()) c->world()->Destroy(c);
}
void DontDestroyOnLoad(GameObject* obj) {
  if (obj && obj->world()) obj->world()->DontDestroyOnLoad(obj);
}

}  // namespace eng
