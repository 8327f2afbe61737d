/*
 * Gives a component access to its object's transform, world and name, and passes routines and
 * delayed calls to the World's scheduler with the component as their owner. Without an object or
 * world, most calls do nothing and getters return null, empty or false.
 */
#include "engine/core/Component.h"

#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace eng {

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }
World* Component::world() const { return gameObject_ ? gameObject_->world() : nullptr; }
// The static string gives a detached component something that outlives the call to return by
// reference.
const std::string& Component::name() const {
  static const std::string empty;
  return gameObject_ ? gameObject_->name : empty;
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  // Changed before the World is told, so isActiveAndEnabled already answers for the new state.
  enabled_ = on;
  if (World* w = world()) w->ComponentEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !destroyQueued_;
}

// Only the object must be active; a disabled component can still start routines. On refusal it
// logs a warning and returns a default handle.
RoutineHandle Component::StartRoutine(Routine routine, std::string name) {
  if (!gameObject_ || !gameObject_->activeInHierarchy()) {
    Log::Warning(Str("Routine '", name, "' couldn't be started because the game object '",
                     gameObject_ ? gameObject_->name : std::string("?"), "' is inactive"));
    return {};
  }
  return world()->scheduler().Start(this, std::move(routine), std::move(name));
}

void Component::StopRoutine(RoutineHandle handle) {
  if (World* w = world()) w->scheduler().Stop(handle);
}
void Component::StopRoutine(const std::string& name) {
  if (World* w = world()) w->scheduler().Stop(this, name);
}
void Component::StopAllRoutines() {
  if (World* w = world()) w->scheduler().StopAll(this);
}
void Component::Invoke(const std::string& name, float delay, std::function<void()> fn) {
  if (World* w = world()) w->scheduler().Invoke(this, name, delay, std::move(fn));
}
void Component::InvokeRepeating(const std::string& name, float delay, float rate, std::function<void()> fn) {
  // The same scheduler call as Invoke, with rate added as the last argument.
  if (World* w = world()) w->scheduler().Invoke(this, name, delay, std::move(fn), rate);
}
void Component::CancelInvoke(const std::string& name) {
  if (World* w = world()) w->scheduler().CancelInvoke(this, name);
}
void Component::CancelInvoke() {
  if (World* w = world()) w->scheduler().CancelInvoke(this);
}
bool Component::IsInvoking(const std::string& name) const {
  World* w = world();
  return w && w->scheduler().IsInvoking(this, name);
}

}  // namespace eng
