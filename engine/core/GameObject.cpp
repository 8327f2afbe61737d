/*
 * Works out whether an object is active from its own flag and its ancestors, and passes activation
 * changes and new components on to the World, which runs their hooks.
 */
#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace eng {

bool GameObject::ComputeActiveInHierarchy() const {
  bool active = activeSelf_ && !destroyQueued_;
  if (active && transform_)
    if (const Transform* p = transform_->parent()) active = p->gameObject()->activeInHierarchy();
  activeCached_ = active;
  activeStamp_ = hierarchyEpoch_;
  return active;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // Must come before RefreshActive, which asks activeInHierarchy and would otherwise read stale
  // answers.
  HierarchyChanged();
  if (world_) world_->RefreshActive(this);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  // The newcomer may have hooks the others lack, so each phase has to visit this object again.
  quietPhases_ = 0;
  if (world_) world_->ComponentEnabledChanged(raw);
  return raw;
}

std::string GameObject::path() const {
  std::string p = name;
  for (const Transform* t = transform_->parent(); t; t = t->parent()) p = t->gameObject()->name + "/" + p;
  return p;
}

}  // namespace eng
