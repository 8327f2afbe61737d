/*
 * Holds the day's activity counts in memory and writes each change through to the store. Awake
 * first settles whether this copy is the one that stays, and only then loads the stored counts or
 * resets the day. From there events reach SaveTaskCount while the component is enabled. The hint
 * system stays with the world until OnDestroy.
 */
#include "game/progression/TaskManager.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/core/GameUtility.h"
#include "game/data/ArchiveData.h"
#include "game/core/DateTime.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

eng::Ref<TaskManager> TaskManager::Instance;

void TaskManager::Awake() {
  if (TaskManager* kept = Instance.get(); kept && kept != this) {
    // The menu scene entered again: the manager of the first visit stays.
    duplicate_ = true;
    eng::Destroy(gameObject());
    return;
  }
  Instance = eng::Ref<TaskManager>(this);
  if (eng::World* w = world()) {
    w->DontDestroyOnLoad(gameObject());
    w->AddSystem(&hint_);
    hintWorld_ = w;
  }
  if (GameUtility::isSameDay(DateTime::Now()))
    LoadTaskCount();
  else
    ClearAllTaskCount();
}

void TaskManager::OnEnable() {
  // A duplicate has loaded no counts, so letting it listen would write its own near-zero totals
  // over the stored ones. The second flag keeps one subscription however often enabling is
  // repeated.
  if (duplicate_ || listening_) return;
  Events().AddEventListener(EventStringEnum::OnTaskCount, this, &TaskManager::OnTaskCount);
  listening_ = true;
}

void TaskManager::OnDisable() {
  if (!listening_) return;
  Events().RemoveEventListener(EventStringEnum::OnTaskCount, this, &TaskManager::OnTaskCount);
  listening_ = false;
}

void TaskManager::OnDestroy() {
  // The world holds the address of a member of this object, so it has to be taken out before the
  // object goes.
  if (hintWorld_) hintWorld_->RemoveSystem(&hint_);
  hintWorld_ = nullptr;
  // A duplicate being destroyed must leave the kept manager's reference in place.
  if (Instance.get() == this) Instance = {};
}

void TaskManager::OnTaskCount(int type, int num) { SaveTaskCount(type, num); }

void TaskManager::SaveTaskCount(int type, int num) {
  if (!IsTaskType(type)) {
    eng::Log::Warning(eng::Str("TaskManager: task type ", type, " is not a task; not counted"));
    return;
  }
  counts_[type] += num;
  eng::Prefs::SetInt(TaskCounterKey(static_cast<TaskType>(type)), counts_[type]);
}

int TaskManager::GetTaskCount(TaskType type) const {
  const int i = static_cast<int>(type);
  return IsTaskType(i) ? counts_[i] : 0;
}

void TaskManager::LoadTaskCount() {
  for (int i = 0; i < kTaskTypeCount; ++i) counts_[i] = eng::Prefs::GetInt(TaskCounterKey(static_cast<TaskType>(i)), 0);
}

void TaskManager::ClearAllTaskCount() {
  // A new day's reset lands whole: a half-cleared day would pay yesterday's tasks again.
  ArchiveData::Transaction newDay;
  for (int i = 0; i < kTaskTypeCount; ++i) {
    const auto type = static_cast<TaskType>(i);
    counts_[i] = 0;
    eng::Prefs::SetInt(TaskCounterKey(type), 0);
    eng::Prefs::SetInt(MaxNumKey(type), 0);
    eng::Prefs::SetInt(CollectedKey(type), 0);
  }
  GameUtility::ConvertDateTimeToLong(DateTime::Now());
}

void TaskManager::Reflect(eng::ComponentRegistry& r) { r.Register<TaskManager>("TaskManager"); }

}  // namespace outbreak
