#pragma once
// A piece of behaviour attached to a GameObject. The World calls the hooks:
//   Awake      once, when the object is first active (after all fields are set
//              when it comes from a template or a scene)
//   OnEnable   each time the component becomes enabled and active in hierarchy
//   Start      once, before its first FixedUpdate or Update
//   FixedUpdate / Update / LateUpdate  every fixed step / frame while enabled
//   OnDisable  when it stops being enabled-and-active (also before destroy)
//   OnDestroy  once, when it or its object is destroyed (end of frame)
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace eng {

class GameObject;
class Transform;
class Collider;
class World;
struct Collision;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  World* world() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // Routines and delayed calls owned by this component.
  RoutineHandle StartRoutine(Routine routine, std::string name = "");
  void StopRoutine(RoutineHandle handle);
  void StopRoutine(const std::string& name);
  void StopAllRoutines();
  void Invoke(const std::string& name, float delay, std::function<void()> fn);
  void InvokeRepeating(const std::string& name, float delay, float rate, std::function<void()> fn);
  void CancelInvoke(const std::string& name);
  void CancelInvoke();
  bool IsInvoking(const std::string& name) const;

  // Hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The empty defaults note that this type has no such hook, so the frame's
  // walk stops calling it (and, once no component of an object has one, stops
  // visiting the object for that phase).
  virtual void FixedUpdate() { noPhase_ |= kNoFixedUpdate; }
  virtual void Update() { noPhase_ |= kNoUpdate; }
  virtual void LateUpdate() { noPhase_ |= kNoLateUpdate; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerStay(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}
  virtual void OnCollisionEnter(const Collision& c) {}
  virtual void OnCollisionExit(const Collision& c) {}
  virtual void OnApplicationPause(bool paused) {}

  // The registered type name (set for components made by name), else "".
  const std::string& typeName() const { return typeName_; }

 private:
  friend class GameObject;
  friend class World;
  friend class ComponentRegistry;
  GameObject* gameObject_ = nullptr;
  std::string typeName_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable called and OnDisable not yet
  bool destroyQueued_ = false;
  enum : unsigned char { kNoFixedUpdate = 1, kNoUpdate = 2, kNoLateUpdate = 4 };
  unsigned char noPhase_ = 0;
  bool startListed_ = false;  // in the World's list of components waiting for Start  // hooks this type leaves empty
                              // (found when first called)
};

}  // namespace eng
