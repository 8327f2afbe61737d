/*
 * Registers the task, daily-reward and lucky-draw components by passing the registry to each
 * class's Reflect in turn; a new component of this group needs its own call here to become known
 * to templates.
 */
#include "game/progression/ProgressionComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "game/progression/DailyRewardSystem.h"
#include "game/progression/LuckDraw.h"
#include "game/progression/LuckDrawItem.h"
#include "game/progression/LuckDrawPlane.h"
#include "game/progression/TaskItem.h"
#include "game/progression/TaskManager.h"
#include "game/progression/TaskPlane.h"

namespace outbreak {

void RegisterProgressionComponents(eng::ComponentRegistry& r) {
  TaskManager::Reflect(r);
  TaskItem::Reflect(r);
  TaskPlane::Reflect(r);

  DailyRewardSystem::Reflect(r);

  LuckDrawPlane::Reflect(r);
  LuckDraw::Reflect(r);
  LuckDrawItem::Reflect(r);
}

}  // namespace outbreak
