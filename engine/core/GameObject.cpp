/*
 * Works out an object's active state and path by walking up its parents, and tells the World when
 * activity or components change.
 */
#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace eng {

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = transform_; t; t = t->parent()) {
    const GameObject* g = t->gameObject();
    // One inactive or dying ancestor is enough to make the object inactive.
    if (!g->activeSelf_ || g->destroyQueued_) return false;
  }
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (world_) world_->RefreshActive(this);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // Set before the World is told, which needs the component's owner.
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  if (world_) world_->ComponentEnabledChanged(raw);
  return raw;
}

std::string GameObject::path() const {
  std::string p = name;
  for (const Transform* t = transform_->parent(); t; t = t->parent()) p = t->gameObject()->name + "/" + p;
  return p;
}

}  // namespace eng
