#pragma once
// The archive on a fresh in-memory store, the events a merge raises, and a
// snapshot of every archive key the saved-game record touches.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/store/KeyValueStore.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/data/ArchiveData.h"
#include "game/data/CloudRecord.h"
#include "game/data/GamePlayData.h"

namespace cloud_test {

using namespace outbreak;
using eng::Prefs;

// What a merge may change, as text, key by key.
inline std::map<std::string, std::string> RecordKeys() {
  std::map<std::string, std::string> m;
  for (const char* k : {"weapon", "character", "SelfName"})
    m[k] = Prefs::HasKey(k) ? Prefs::GetString(k, "") : "<absent>";
  for (const char* k : {"PlayerMoney", "PlayerTickets", "KillNum", "HeadshotNum", "SelfHeadIndex", "CsShootGrenadeNum",
                        "CsShootHealthNum", "RewardTimes", "TeamMode", "SavedDataVersion", "NormalMap0", "NormalMap1",
                        "NormalMap2", "NormalMap3", "NormalMap4"})
    m[k] = Prefs::HasKey(k) ? std::to_string(Prefs::GetInt(k, 0)) : "<absent>";
  return m;
}

// Records the three events of an adopted merge, in order.
class EventLog {
 public:
  EventLog() {
    ids_.push_back(Events().AddEventListener(EventStringEnum::OnSelfInfoChanged, [this] { seen.push_back("self"); }));
    ids_.push_back(
        Events().AddEventListener(EventStringEnum::OnUnlockWeaponChanged, [this] { seen.push_back("unlock"); }));
    money_ = Events().AddEventListener(EventStringEnum::OnMoneyNumChanged,
                                       [this](int before) { seen.push_back("money:" + std::to_string(before)); });
  }
  ~EventLog() {
    Events().RemoveEventListener(EventStringEnum::OnSelfInfoChanged, ids_[0]);
    Events().RemoveEventListener(EventStringEnum::OnUnlockWeaponChanged, ids_[1]);
    Events().RemoveEventListener(EventStringEnum::OnMoneyNumChanged, money_);
  }
  std::vector<std::string> seen;

 private:
  std::vector<ListenerId> ids_;
  ListenerId money_ = 0;
};

class CloudTest : public ::testing::Test {
 protected:
  void SetUp() override { Prefs::Install(eng::KeyValueStore::OpenInMemory()); }
  void TearDown() override { Prefs::Install(eng::KeyValueStore::OpenInMemory()); }
  ArchiveData& archive() { return ArchiveData::GetInstance(); }
  // A local installation that has synced with the slot before.
  void Synced(int version) {
    archive().SetLocalSavedVersion(version);
    GamePlayData::MarkCloudSlotRead();
  }
};

// A full record of another device.
inline std::string FullRecord(int version, int money = 1200) {
  return "{\"SavedDataVersion\":" + std::to_string(version) +
         ",\"Weapon\":\"2130100\",\"Character\":1101,\"PlayerMoney\":" + std::to_string(money) +
         ",\"PlayerMapLevel\":\"3,5,0,0,0\",\"TeamMapLevel\":4,\"HeadshotNum\":40,\"KillNum\":310,\"Grenade\":3,"
         "\"Health\":2,\"WatchVideoTimes\":6,\"DisplayName\":\"Hawk\",\"HeadIndex\":4,\"Tickets\":9}";
}

}  // namespace cloud_test
