#include "game/fps/ai/CorpseReplacement.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/random/Random.h"
#include "engine/resources/Resources.h"
#include "game/fps/ai/RemoveBody.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

using eng::Vec3;

namespace {
void CopyPose(eng::Transform* src, eng::Transform* dst) {
  dst->SetPosition(src->position());
  dst->SetRotation(src->rotation());
}
}  // namespace

void CorpseReplacement::CopyTransformsRecurse(eng::Transform* src, eng::Transform* dst) {
  if (!src || !dst) return;
  CopyPose(src, dst);
  for (eng::Transform* d : dst->children())
    for (eng::Transform* s : src->children())
      if (s->gameObject()->name == d->gameObject()->name) {
        // The first namesake wins, and only matched limbs are descended into; a corpse limb
        // without a match keeps the local pose of its template, as does all below it.
        CopyTransformsRecurse(s, d);
        break;
      }
}

namespace {
Vec3 Away(const Vec3& from, const Vec3& to) {
  Vec3 d = to - from;
  float l = glm::length(d);
  // Points closer than 0.0001 give no usable direction, so the push goes straight up instead of
  // dividing by almost zero.
  return l > 1e-4f ? d / l : Vec3(0, 1, 0);
}
}  // namespace

eng::GameObject* CorpseReplacement::Replace(const Vec3& attackerPos, bool explosion) {
  if (deadReplacement.empty()) return nullptr;
  eng::TemplatePtr t = eng::Resources::LoadTemplate(deadReplacement);
  eng::Transform* me = transform();
  eng::GameObject* corpse =
      t ? eng::Resources::Instantiate(*world(), t, nullptr, me->position(), me->rotation()) : nullptr;
  if (!corpse) {
    eng::Log::Warning(eng::Str("CorpseReplacement ", gameObject()->path(), ": no corpse \"", deadReplacement, "\""));
    return nullptr;
  }
  CopyTransformsRecurse(me, corpse->transform());
  Vec3 at = me->position();
  for (eng::Rigidbody* rb : corpse->GetComponentsInChildren<eng::Rigidbody>()) {
    if (explosion) {
      // From under the blast, so bodies lift as they fly.
      Vec3 dir = Away(attackerPos + Vec3(0, -2.5f, 0), at);
      rb->AddForce(dir * eng::Random::Range(blastImpulseMin, blastImpulseMax), eng::ForceMode::Impulse);
    } else if (rb->gameObject()->name == "Chest") {
      rb->AddForce(Away(attackerPos, at) * hitImpulse, eng::ForceMode::Impulse);
    }
  }
  if (RemoveBody* remover = corpse->GetComponentInChildren<RemoveBody>(true)) {
    remover->bodyStayTime = bodyStayTime;
    remover->SetEnabled(removeBody);
  }
  eng::Transform* parent = me->parent();
  world()->Destroy(notParent && parent ? parent->gameObject() : gameObject());
  return corpse;
}

void CorpseReplacement::Reflect(eng::ComponentRegistry& r) {
  r.Register<CorpseReplacement>("CorpseReplacement")
      .Field("deadReplacement", &CorpseReplacement::deadReplacement)
      .Field("removeBody", &CorpseReplacement::removeBody)
      .Field("bodyStayTime", &CorpseReplacement::bodyStayTime)
      .Field("notParent", &CorpseReplacement::notParent)
      .Field("hitImpulse", &CorpseReplacement::hitImpulse);
}

}  // namespace outbreak
