#include "game/fps/effects/EffectsComponents.h"

#include <string>

#include "engine/audio/AudioLibrary.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/fps/ai/ExplosiveObject.h"
#include "game/fps/effects/ImpactEffects.h"
#include "game/fps/effects/ObjectPool.h"
#include "game/fps/effects/ShellEjector.h"
#include "game/fps/player/FPSRigidBodyWalker.h"

namespace outbreak {

namespace {

// "<prefix>Length", "<prefix>Speed" ... for one tracer style.
void TracerFields(eng::ComponentTypeBuilder<ImpactEffects>& b, const std::string& prefix,
                  eng::TracerStyle ImpactEffects::*style) {
  // A member pointer to the style picks which tracer is written, so one helper serves both. With
  // the prefix "playerTracer" the first name becomes "playerTracerLength" and sets
  // playerTracer.length. The lambdas capture the member pointer by value because they run long
  // after this function has returned; the prefix is needed only while the names are being built.
  b.Property<float>(prefix + "Length", [style](ImpactEffects& e, float v) { (e.*style).length = v; })
      .Property<float>(prefix + "Speed", [style](ImpactEffects& e, float v) { (e.*style).speed = v; })
      .Property<float>(prefix + "Width", [style](ImpactEffects& e, float v) { (e.*style).width = v; })
      .Property<eng::Color>(prefix + "Color", [style](ImpactEffects& e, eng::Color v) { (e.*style).color = v; })
      .Property<float>(prefix + "Lifetime", [style](ImpactEffects& e, float v) { (e.*style).lifetime = v; })
      .Property<bool>(prefix + "Additive", [style](ImpactEffects& e, bool v) { (e.*style).additive = v; });
}

}  // namespace

void RegisterEffectsComponents(eng::ComponentRegistry& r) {
  PoolSlot::Reflect(r);
  ObjectPool::Reflect(r);

  auto fx = r.Register<ImpactEffects>("ImpactEffects");
  fx.Field("fleshImpactIndex", &ImpactEffects::fleshImpactIndex)
      .Field("defaultImpactIndex", &ImpactEffects::defaultImpactIndex)
      .Field("metalImpactIndex", &ImpactEffects::metalImpactIndex)
      .Field("woodImpactIndex", &ImpactEffects::woodImpactIndex)
      .Field("dirtImpactIndex", &ImpactEffects::dirtImpactIndex)
      .Field("waterImpactIndex", &ImpactEffects::waterImpactIndex)
      .Field("glassImpactIndex", &ImpactEffects::glassImpactIndex)
      .Field("meleeImpactIndex", &ImpactEffects::meleeImpactIndex)
      .Field("bulletMarkIndex", &ImpactEffects::bulletMarkIndex)
      .Field("meleeMarkIndex", &ImpactEffects::meleeMarkIndex)
      .Field("explosionIndex", &ImpactEffects::explosionIndex)
      .Field("maxBulletMarks", &ImpactEffects::maxBulletMarks)
      .Field("markOffset", &ImpactEffects::markOffset)
      .Field("impactLifetime", &ImpactEffects::impactLifetime)
      .Field("tracerRange", &ImpactEffects::tracerRange)
      .Field("swimTracerRange", &ImpactEffects::swimTracerRange)
      .Field("FPSWalkerComponent", &ImpactEffects::FPSWalkerComponent);
  TracerFields(fx, "playerTracer", &ImpactEffects::playerTracer);
  TracerFields(fx, "npcTracer", &ImpactEffects::npcTracer);

  EffectLifetime::Reflect(r);

  ShellEjector::Reflect(r);
}

}  // namespace outbreak
