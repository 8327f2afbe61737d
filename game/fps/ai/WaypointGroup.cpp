#include "game/fps/ai/WaypointGroup.h"

#include "engine/core/Transform.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

int WaypointGroup::count() const { return transform()->childCount(); }

eng::Vec3 WaypointGroup::Point(int i) const {
  if (i < 0 || i >= count()) return transform()->position();
  return transform()->GetChild(i)->position();
}

std::vector<eng::Vec3> WaypointGroup::Points() const {
  std::vector<eng::Vec3> out;
  for (eng::Transform* c : transform()->children()) out.push_back(c->position());
  return out;
}

void WaypointGroup::Reflect(eng::ComponentRegistry& r) { r.Register<WaypointGroup>("WaypointGroup"); }

}  // namespace outbreak
