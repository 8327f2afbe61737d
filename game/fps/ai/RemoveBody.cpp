#include "game/fps/ai/RemoveBody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

void RemoveBody::OnEnable() {
  enabledAt_ = eng::Time::timeAsDouble();
  sinking_ = false;
}

void RemoveBody::BeginSink() {
  sinking_ = true;
  sinkAt_ = eng::Time::timeAsDouble();
  // Kinematic bodies no longer answer to gravity, so the Translate in Update alone moves them.
  for (eng::Rigidbody* rb : gameObject()->GetComponentsInChildren<eng::Rigidbody>(true)) rb->isKinematic = true;
  for (eng::Collider* c : gameObject()->GetComponentsInChildren<eng::Collider>(true)) c->SetEnabled(false);
}

void RemoveBody::Update() {
  if (done_) return;
  double now = eng::Time::timeAsDouble();
  if (!sinking_) {
    if (now - enabledAt_ < bodyStayTime) return;
    BeginSink();
  }
  transform()->Translate(eng::Vec3(0, -sinkSpeed * eng::Time::deltaTime(), 0), eng::Space::World);
  if (now - sinkAt_ >= sinkTime) {
    done_ = true;
    world()->Destroy(gameObject());
  }
}

void RemoveBody::Reflect(eng::ComponentRegistry& r) {
  r.Register<RemoveBody>("RemoveBody")
      .Field("bodyStayTime", &RemoveBody::bodyStayTime)
      .Field("sinkSpeed", &RemoveBody::sinkSpeed)
      .Field("sinkTime", &RemoveBody::sinkTime);
}

}  // namespace outbreak
