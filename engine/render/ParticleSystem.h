#pragma once
// A particle emitter on an object. The RenderSystem steps every live system
// once a frame (after LateUpdate, in scaled game time), with and without a
// GPU; drawing only reads the particles.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSimulation.h"

namespace eng {

enum class ParticleStopAction { None, Disable, Destroy };

class ParticleSystem : public Component {
 public:
  ParticleSettings& settings() { return sim_.settings; }
  const ParticleSettings& settings() const { return sim_.settings; }

  bool playOnAwake = true;  // plays each time the object becomes active
  ParticleStopAction stopAction = ParticleStopAction::None;
  // Additive or Transparent look; "_TintColor" x "_Color" tints every particle.
  // Without a texture particles are soft discs. Null: additive white.
  std::shared_ptr<Material> material;

  // Play and Stop reach the systems of child objects too (effects are often
  // several systems under one root), unless withChildren is false.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, bool clear = false);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);
  // n particles from this system now, playing or not.
  void Emit(int n);

  bool isPlaying() const { return sim_.isPlaying(); }
  bool isEmitting() const { return sim_.isEmitting(); }
  bool isPaused() const { return sim_.isPaused(); }
  bool IsAlive() const { return sim_.IsAlive(); }
  int particleCount() const { return sim_.particleCount(); }
  float time() const { return sim_.time(); }
  const ParticleSimulation& simulation() const { return sim_; }

  // One frame of simulation; the RenderSystem calls it. Runs the stop action
  // when the system has finished.
  void Simulate(float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  template <class F>
  void ForTree(bool withChildren, F f);
  ParticleSimulation sim_;
};

}  // namespace eng
