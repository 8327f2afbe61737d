#pragma once
// A named thing in a scene: a Transform, a tag, a layer, an active flag and a
// list of components. Objects are owned by their World; hold them with Ref.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace eng {

class World;

class GameObject : public Object {
 public:
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform* transform() const { return transform_; }
  World* world() const { return world_; }

  bool activeSelf() const { return activeSelf_; }
  // Cached: the answer holds until any object is activated, deactivated,
  // re-parented or destroyed (HierarchyChanged), which is rare next to the
  // number of times the frame asks.
  bool activeInHierarchy() const {
    if (activeStamp_ == hierarchyEpoch_) return activeCached_;
    return ComputeActiveInHierarchy();
  }
  // Forgets every cached activeInHierarchy answer.
  static void HierarchyChanged() { ++hierarchyEpoch_; }
  void SetActive(bool active);
  bool CompareTag(std::string_view t) const { return tag == t; }

  // Scene the object belongs to; World::kPersistentScene when kept across loads.
  int sceneId() const { return sceneId_; }
  // Can be true while the object still exists; activeInHierarchy is false from then on.
  bool destroyQueued() const { return destroyQueued_; }

  template <class T, class... A>
  T* AddComponent(A&&... args) {
    // The typed pointer is taken before the move, which leaves c empty.
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  // Takes ownership and returns a plain pointer to the component, which this object keeps alive.
  Component* AttachComponent(std::unique_ptr<Component> c);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* GetComponent() const {
    // The first match in the order of attachment wins.
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyQueued_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyQueued_) out.push_back(t);
    return out;
  }
  // Depth first, this object first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    // Checked again at each level, so an inactive child hides its whole branch while its siblings
    // are still searched.
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* ch : transform_->children())
      if (T* t = ch->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    // Starts with this object and ignores whether objects are active.
    for (const GameObject* g = this; g; g = g->transform_->parent() ? g->transform_->parent()->gameObject() : nullptr)
      if (T* t = g->GetComponent<T>()) return t;
    return nullptr;
  }

  // Path of names from the root, "Root/Child/Leaf"; used in messages.
  std::string path() const;

 private:
  friend class World;
  friend class Transform;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    // Same pruning as GetComponentInChildren, but it gathers every match, parents before their
    // children.
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (Transform* ch : transform_->children()) ch->gameObject()->CollectInChildren<T>(out, includeInactive);
  }

  bool ComputeActiveInHierarchy() const;

  static inline uint64_t hierarchyEpoch_ = 1;
  mutable uint64_t activeStamp_ = 0;
  mutable bool activeCached_ = false;
  World* world_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool destroyQueued_ = false;
  // Frame phases none of its components has a hook for (Component::kNo...);
  // cleared when a component is added.
  unsigned char quietPhases_ = 0;
  int sceneId_ = 0;
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}

}  // namespace eng
