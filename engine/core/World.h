#pragma once
// The running game: every object, the clock, the routine scheduler, the engine
// systems (physics, rendering, audio, input ...) and the frame loop.
//
// Frame order: poll input -> fixed steps (FixedUpdate, then systems' fixed step)
// -> Update -> routines and delayed calls -> LateUpdate -> render ->
// end-of-frame routines -> deferred destroys.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/routine/Scheduler.h"
#include "engine/time/Time.h"

namespace eng {

class World;

// An engine service that takes part in the frame. Every hook is optional.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void PollInput(World&) {}
  virtual void FixedStep(World&, float dt) {}
  virtual void AfterUpdate(World&) {}      // after Update, before routines
  virtual void AfterLateUpdate(World&) {}  // after LateUpdate, before render
  virtual void Render(World&) {}
  virtual void EndOfFrame(World&) {}
  virtual void OnSceneActivated(World&, const std::string& sceneName) {}
  virtual void OnObjectDestroyed(World&, GameObject&) {}
};

struct WorldOptions {
  float fixedDeltaTime = 0.02f;
  // Real time follows the frame steps instead of the wall clock (tests, headless).
  bool simulatedRealtime = true;
};

class World {
 public:
  static constexpr int kPersistentScene = -1;

  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The most recently created World that still exists.
  static World* current();

  // Objects.
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // Destroys at the end of this frame (or after `delay` seconds of game time).
  void Destroy(GameObject* obj, float delay = 0.f);
  void Destroy(Component* c);
  void DestroyImmediate(GameObject* obj);
  void DontDestroyOnLoad(GameObject* obj);
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  // Objects made since the world was (for benchmarks that want none made in a steady state).
  size_t objectsCreated() const { return objectsCreated_; }
  // First active object of that name.
  GameObject* Find(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& o : objects_) {
      if (o->destroyQueued_ || (!includeInactive && !o->activeInHierarchy())) continue;
      for (auto* t : o->GetComponents<T>()) out.push_back(t);
    }
    return out;
  }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& o : objects_) {
      if (o->destroyQueued_ || (!includeInactive && !o->activeInHierarchy())) continue;
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }

  // While a construction scope is open, new components wait with Awake and
  // OnEnable until the scope closes (templates fill their fields first).
  void BeginConstruction();
  void EndConstruction();

  // Frame.
  void Step(float dt);
  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  Scheduler& scheduler() { return scheduler_; }
  // Pauses nest (an ad on screen, the window losing focus): components hear
  // OnApplicationPause(true) when the first begins and (false) when the last
  // ends; a resume with no pause running is passed on as before.
  void SetApplicationPaused(bool paused);
  bool applicationPaused() const { return pauseDepth_ > 0; }
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Systems, run in the order added. The World does not own them unless
  // handed over with AddOwnedSystem.
  void AddSystem(EngineSystem* s);
  template <class T>
  T* AddOwnedSystem(std::unique_ptr<T> s) {
    T* raw = s.get();
    owned_.push_back(std::move(s));
    AddSystem(raw);
    return raw;
  }
  void RemoveSystem(EngineSystem* s);
  template <class T>
  T* GetSystem() const {
    for (auto* s : systems_)
      if (auto* t = dynamic_cast<T*>(s)) return t;
    return nullptr;
  }

  // Scenes: objects are created in the active scene. Activating a new scene
  // destroys every object that is not kept across loads.
  int activeSceneId() const { return activeSceneId_; }
  const std::string& activeSceneName() const { return activeSceneName_; }
  // Starts a new empty scene; returns its id. Call NotifySceneActivated once
  // its objects exist.
  int BeginScene(const std::string& name);
  void NotifySceneActivated();

  // Internal: lifecycle propagation.
  void RefreshActive(GameObject* root);
  void ComponentEnabledChanged(Component* c);

 private:
  int pauseDepth_ = 0;
  void AwakeAndEnable(Component* c);
  void DisableComponent(Component* c);
  void RunStarts();
  void RunPhase(unsigned char phase, void (Component::*hook)());
  void DestroyNow(GameObject* obj);
  void DestroyComponentNow(Component* c);
  void FlushDestroys();

  WorldOptions options_;
  Clock clock_;
  Scheduler scheduler_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  size_t objectsCreated_ = 0;
  std::vector<Component*> pendingStart_;
  bool startsDue_ = false;                // a component went live since RunStarts last looked
  std::vector<Component*> pendingAwake_;  // waiting for the construction scope to close
  struct PendingDestroy {
    Ref<GameObject> obj;
    Ref<Component> comp;
    double at;
  };
  std::vector<PendingDestroy> destroys_;
  std::vector<PendingDestroy> dueDestroys_;
  std::vector<GameObject*> dead_;  // objects that lost components or died since the last flush
  std::vector<EngineSystem*> systems_;
  std::vector<std::unique_ptr<EngineSystem>> owned_;
  int construction_ = 0;
  int activeSceneId_ = 0;
  int nextSceneId_ = 1;
  std::string activeSceneName_;
  bool quitRequested_ = false;
  World* previous_ = nullptr;
  double realStart_ = 0;
};

// Shorthands on the current World.
GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
void Destroy(GameObject* obj, float delay = 0.f);
void Destroy(Component* c);
void DontDestroyOnLoad(GameObject* obj);

}  // namespace eng
