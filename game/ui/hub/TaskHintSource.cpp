/*
 * Finds the task hint provider among the world's systems, so the hub needs no task manager type.
 */
#include "game/ui/hub/TaskHintSource.h"

#include "engine/core/World.h"

namespace outbreak {

bool QueryTaskHighLight(const eng::World* world) {
  if (!world) return false;
  const TaskHintSource* source = world->GetSystem<TaskHintSource>();
  return source && source->IsTaskHighLight();
}

}  // namespace outbreak
