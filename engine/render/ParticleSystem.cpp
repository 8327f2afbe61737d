/*
 * Forwards a particle component's controls to its simulation, for itself alone or for each system
 * its object's tree yields, and ties that simulation to the component's life: enabling lists it
 * for the renderer and may start playback, disabling unlists and resets it.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderRegistry.h"

namespace eng {

template <class F>
void ParticleSystem::ForTree(bool withChildren, F f) {
  if (!withChildren) {
    f(*this);
    return;
  }
  for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) f(*ps);
}

void ParticleSystem::Play(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& p) { p.sim_.Play(); });
}
void ParticleSystem::Stop(bool withChildren, bool clear) {
  ForTree(withChildren, [clear](ParticleSystem& p) { p.sim_.Stop(clear); });
}
void ParticleSystem::Pause(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& p) { p.sim_.Pause(); });
}
void ParticleSystem::Clear(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& p) { p.sim_.Clear(); });
}

// Unlike the calls above, this emits from this system alone and leaves those of child objects
// untouched.
void ParticleSystem::Emit(int n) { sim_.Emit(n, transform()->localToWorldMatrix()); }

void ParticleSystem::Simulate(float dt) {
  sim_.Step(dt, transform()->localToWorldMatrix());
  // The stop action waits for the step in which the simulation reports its end, and comes after it
  // because it can disable or destroy this very object.
  if (!sim_.finishedThisStep()) return;
  switch (stopAction) {
    case ParticleStopAction::None: break;
    case ParticleStopAction::Disable: gameObject()->SetActive(false); break;
    case ParticleStopAction::Destroy:
      if (World* w = world()) w->Destroy(gameObject());
      break;
  }
}

void ParticleSystem::OnEnable() {
  RenderList<ParticleSystem>::Add(this);
  if (playOnAwake) sim_.Play();
}

void ParticleSystem::OnDisable() {
  RenderList<ParticleSystem>::Remove(this);
  // A pooled effect starts afresh when it is shown again.
  sim_.Reset();
}

}  // namespace eng
