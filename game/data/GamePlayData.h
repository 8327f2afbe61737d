#pragma once
// The saved-game record mirrored to the cloud slot (CloudRecord) and the
// local save version, which every change that matters to the cloud copy
// raises ("SavedDataVersion").
//
// Merging a downloaded record (DealCloudData) compares versions: a newer
// cloud copy is adopted whole, an older one is answered with an upload, an
// equal one changes nothing. Two guards on top of that rule:
// - A record that is not valid, lacks a required field or holds a field of
//   the wrong kind is refused whole (logged); nothing of it is applied.
// - An installation that has never read the slot ("CloudSlotRead" and
//   "SavedPlayerData" both absent) counted its versions alone, so its number
//   says nothing about a record another device wrote: the first record it
//   reads is adopted, whatever the versions. Only from then on does the
//   version rule decide, so a device that played offline before its first
//   sign-in can't overwrite a richer slot.
#include <functional>
#include <string>

namespace outbreak {

enum class CloudMergeResult {
  Upload,   // the slot is empty or older: the caller uploads the local progress
  Adopted,  // the cloud copy replaced the local progress
  Same,     // same version: nothing to do
  Refused,  // the record can't be merged; nothing changed
};

const char* CloudMergeResultName(CloudMergeResult r);

class GamePlayData {
 public:
  // Archive key: 1 once this installation has read the cloud slot.
  static constexpr const char* kCloudSlotReadKey = "CloudSlotRead";
  // Archive key of the games service: 1 once the slot has been written.
  static constexpr const char* kSavedPlayerDataKey = "SavedPlayerData";

  // "SavedDataVersion" + 1, stored at once.
  static void AddLocalDataVersion();
  // The record of the archive as it stands; raises the local version by one
  // first and carries that version (at least 1).
  static std::string GetUploadString();
  // Merges a downloaded record (possibly empty). `afterApply` runs once the
  // cloud copy's fields are stored and before the events, so owners of
  // cached copies (the character list) reload in time for the listeners.
  // Adopting raises "On_OnSelfInfoChanged", "On_Unlock_Num_Changed" and
  // "ON_MONEYNUM_CHANGED" (0), in that order.
  static CloudMergeResult DealCloudData(const std::string& resultData,
                                        const std::function<void()>& afterApply = nullptr);

  // Whether this installation has read the slot before (see above).
  static bool HasReadCloudSlot();
  static void MarkCloudSlotRead();
};

}  // namespace outbreak
