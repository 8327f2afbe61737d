/*
 * Decides which side wins when a downloaded save meets the local archive, and produces the record
 * to upload. Both paths turn on the local save version: an upload raises it first, and an adopted
 * record replaces it with its own. A stored marker remembers that the slot was read, which
 * switches DealCloudData from adopting the first valid record to comparing versions.
 */
#include "game/data/GamePlayData.h"

#include <limits>
#include <optional>

#include "engine/log/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/data/ArchiveData.h"
#include "game/data/CloudRecord.h"

namespace outbreak {

const char* CloudMergeResultName(CloudMergeResult r) {
  switch (r) {
    case CloudMergeResult::Upload: return "upload";
    case CloudMergeResult::Adopted: return "adopted";
    case CloudMergeResult::Same: return "same";
    case CloudMergeResult::Refused: return "refused";
  }
  return "?";
}

void GamePlayData::AddLocalDataVersion() {
  ArchiveData& archive = ArchiveData::GetInstance();
  const int version = archive.GetLocalSavedVersion();
  // Saturate rather than overflow; a version that stops growing is still newer
  // than any cloud copy it was compared with.
  if (version < std::numeric_limits<int>::max()) archive.SetLocalSavedVersion(version + 1);
}

std::string GamePlayData::GetUploadString() {
  // Raising first matters: at local version 7 the record carries 8, so it is newer than a slot
  // holding 7.
  AddLocalDataVersion();
  return CloudRecord::FromArchive(ArchiveData::GetInstance().GetLocalSavedVersion()).ToJson();
}

bool GamePlayData::HasReadCloudSlot() {
  return eng::Prefs::GetInt(kCloudSlotReadKey, 0) == 1 || eng::Prefs::HasKey(kSavedPlayerDataKey);
}

void GamePlayData::MarkCloudSlotRead() {
  if (eng::Prefs::GetInt(kCloudSlotReadKey, 0) != 1) eng::Prefs::SetInt(kCloudSlotReadKey, 1);
}

CloudMergeResult GamePlayData::DealCloudData(const std::string& resultData, const std::function<void()>& afterApply) {
  ArchiveData& archive = ArchiveData::GetInstance();
  const int local = archive.GetLocalSavedVersion();
  if (resultData.empty()) {
    // An empty slot counts as read too, so a record found later goes through the version rule.
    MarkCloudSlotRead();
    return CloudMergeResult::Upload;
  }
  std::string why;
  std::optional<CloudRecord> record = CloudRecord::Parse(resultData, &why);
  // Leaves before the marker is set, so the next valid record can still be a first read.
  if (!record) {
    eng::Log::Warning("The cloud save can't be merged and is left alone: " + why);
    return CloudMergeResult::Refused;
  }
  const int cloud = record->savedDataVersion;
  eng::Log::Info(eng::Str("DealPlayFabSavedData localVersion ", local, "   savedVersion  ", cloud));
  // Must be asked before MarkCloudSlotRead, which would turn firstRead false.
  const bool firstRead = !HasReadCloudSlot();
  MarkCloudSlotRead();
  if (firstRead && local >= cloud)
    eng::Log::Info("This installation reads the cloud save for the first time: its progress is taken over.");
  if (firstRead || local < cloud) {
    // The whole record was checked above; from here every field is stored.
    record->ApplyToArchive();
    // On a first read with local 9 and cloud 4 the number drops to 4, so the same record next
    // compares as Same.
    archive.SetLocalSavedVersion(cloud);
    if (afterApply) afterApply();
    EventManager& bus = Events();
    bus.TriggerEvent(EventStringEnum::OnSelfInfoChanged);
    bus.TriggerEvent(EventStringEnum::OnUnlockWeaponChanged);
    bus.TriggerEvent(EventStringEnum::OnMoneyNumChanged, 0);
    return CloudMergeResult::Adopted;
  }
  return local > cloud ? CloudMergeResult::Upload : CloudMergeResult::Same;
}

}  // namespace outbreak
