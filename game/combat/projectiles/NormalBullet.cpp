/*
 * Moves a launched bullet along its own axes every frame and hands it to the object pool once its
 * flight time is over. With the default fields a flight covers 60 * 5 = 300 units.
 */
#include "game/combat/projectiles/NormalBullet.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "game/fps/effects/ObjectPool.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

void NormalBullet::SetDirection(const eng::Vec3& dir) {
  direction = dir;
  isFire = true;
  hitTime = eng::Time::time();
}

void NormalBullet::Update() {
  if (!isFire) return;
  transform()->Translate(direction * eng::Time::deltaTime() * bulletSpeed, eng::Space::Self);
  if (eng::Time::time() - hitTime >= waitDuration) {
    // A bullet that hangs under another parent goes back under the pool's node first. Without a
    // pool instance only this step is skipped; ReturnToPool is still called.
    if (ObjectPool* pool = ObjectPool::instance.get())
      if (transform()->parent() != pool->node()) transform()->SetParent(pool->node(), true);
    ReturnToPool(gameObject(), objectPoolIndex);
  }
}

void NormalBullet::Reflect(eng::ComponentRegistry& r) {
  r.Register<NormalBullet>("NormalBullet")
      .Field("objectPoolIndex", &NormalBullet::objectPoolIndex)
      .Field("waitDuration", &NormalBullet::waitDuration)
      .Field("bulletSpeed", &NormalBullet::bulletSpeed)
      .Field("direction", &NormalBullet::direction)
      .Field("isFire", &NormalBullet::isFire);
}

}  // namespace outbreak
