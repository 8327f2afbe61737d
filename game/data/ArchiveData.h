#pragma once
// The player's persistent state. Every getter reads the key-value store and
// every setter writes it at once; nothing is cached and no default is ever
// written back, so a key that was never set keeps answering with its default.
// A key holding another kind of value reads as its default too.
//
// Coins and tickets change through UseMoney / UseTickets (a negative amount
// pays in): they raise "ON_MONEYNUM_CHANGED" (int: the balance before the
// change) / "ON_TICKETS_CHANGED" and the local save version, as one change.
//
// A change of several keys (a payment, a purchase, a reward) goes in one
// ArchiveData::Transaction, so that it lands whole or not at all:
//
//   ArchiveData::Transaction purchase;
//   archive.UseMoney(price);
//   archive.SetGrenadeNum(archive.GetGrenadeNum() + 1);
//   GamePlayData::AddLocalDataVersion();
//   // committed when `purchase` goes out of scope (or at purchase.Commit())
//
// While one is open the archive's events wait; they are raised once the
// outermost transaction has committed (each event once, the money event with
// the balance from before the first change) and dropped when it didn't.
#include <optional>
#include <string>
#include <vector>

#include "engine/store/KeyValueStore.h"
#include "game/core/DateTime.h"

namespace outbreak {

class ArchiveData {
 public:
  static ArchiveData& GetInstance();

  ArchiveData(const ArchiveData&) = delete;
  ArchiveData& operator=(const ArchiveData&) = delete;

  // One change of the archive: the store's transaction (nestable, see
  // eng::Prefs::Transaction) plus the archive's events held back until the
  // outermost commit. Ends with Commit, Cancel or the destructor (commits;
  // cancels while an exception unwinds). Inner Cancel drops only its own
  // writes and events.
  class Transaction {
   public:
    Transaction();
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    // False when the change could not be kept: then none of it landed.
    bool Commit();
    void Cancel();

   private:
    eng::Prefs::Transaction store_;
    size_t mark_;  // events held before this transaction began
    int exceptions_;
    bool ended_ = false;
    bool kept_ = false;
  };

  // Currency and statistics.
  int GetPlayerMoney() const;
  void SetPlayerMoney(int num);  // negative stores 0; no event
  void UseMoney(int moneyUse);
  int GetPlayerTickets() const;
  void SetPlayerTickets(int num);  // negative stores 0; no event
  void UseTickets(int ticketUse);
  int GetKillNum() const;
  void SetKillNum(int num);
  int GetHeadshotNum() const;
  void SetHeadshotNum(int num);

  // Profile and consumables.
  // The stored name, or (while none is stored) "Player" and a fresh random
  // number from 1000 to 9998 on every call.
  std::string GetSelfName() const;
  void SetSelfName(const std::string& name);
  int GetSelfHeadSpriteIndex() const;
  void SetSelfHeadSpriteIndex(int headIndex);
  int GetGrenadeNum() const;
  void SetGrenadeNum(int num);  // negative stores 0
  int GetHealthNum() const;
  void SetHealthNum(int num);  // negative stores 0

  // Selections.
  int GetFirstWeaponIndex() const;
  void SetFirstWeaponIndex(int index);
  int GetFirstCharacterIndex() const;
  void SetFirstCharacterIndex(int index);
  int GetChooseType() const;
  void SetChooseType(int type);
  std::string GetChooseMapName() const;
  void SetChooseMapName(const std::string& mapName);
  std::string GetChooseNormalMapName() const;
  void SetChooseNormalMapName(const std::string& mapName);

  // Map progress, keyed by the map name itself ("NormalMap0", "TeamMode", ...).
  int GetMapLevel(const std::string& MapName) const;
  void SetMapLevel(const std::string& MapName, int MapIndex);
  // 1 when the team map was unlocked by a rewarded video ("IsCostMapss_" + name).
  int GetIsUnLockedNum(const std::string& mapName) const;
  void SetIsUnLockedNum(const std::string& mapName, int num);

  // Settings.
  float GetSensivityValue() const;
  void SetSensivityValue(float value);
  bool GetMusicIsOn() const;  // true only for a stored 1
  void SetMusicIsOn(bool on);
  bool GetSoundIsOn() const;
  void SetSoundIsOn(bool on);
  bool GetAutoShootIsOn() const;
  void SetAutoShootIsOn(bool on);
  bool GetAutoAimIsOn() const;
  void SetAutoAimIsOn(bool on);
  int GetBloodColor() const;
  void SetBloodColor(int id);
  // Key "Custom" + id + type, type one of "PX", "PY", "PZ", "Scale".
  float GetCustomButtonSize(int id, const std::string& type) const;
  void SetCustomButtonSize(int id, const std::string& type, float index);
  int GetHasCustomButtonSize() const;
  void SetHasCustomButtonSize();  // stores 1

  // One-time hints and prompts (raw integers; non-zero means set).
  int GetFirstPlayGame() const;
  void SetFirstPlayGame();  // stores 1
  int GetFirstUpdateWeapon() const;
  void SetFirstUpdateWeapon();  // stores 1
  int GetFirstTimeTicketsSpin() const;
  void SetFirstTimeTicketsSpin();  // stores 1
  int GetHasTicketsSpin() const;
  void SetHasTicketsSpin();  // stores 1
  int GetIsShowNoBullet() const;
  void SetIsShowNoBullet(int isShow);
  int GetIsShowNoTime() const;
  void SetIsShowNoTime(int isShow);
  int GetIsRateUsFiveStars() const;
  void SetIsRateUsFiveStars(int isRated);

  // Rewards and periods.
  int GetRewardTimes() const;
  void SetRewardTimes(int times);
  // True when "TeamTimeLimit" holds a readable date-time; a text that can't be
  // read counts as absent (logged), so a new period simply starts.
  bool HasTeamRewardTimeSet() const;
  std::string GetTeamTimeLimit() const;
  void SetTeamTimeLimit(const std::string& num);
  // The same key as a date-time; nothing when absent or unreadable.
  std::optional<DateTime> GetTeamTimeLimitDate() const;
  void SetTeamTimeLimitDate(const DateTime& time);
  int GetTeamWins() const;
  void SetTeamWins(int num);
  bool HasWinsRewardSet() const;
  int GetTeamWinsRewardIndex() const;
  void SetTeamWinsRewardIndex(int num);
  void SetTeamWinsReward(int num);
  int GetLastFreeLuckDrawDay() const;
  void SetLastFreeLuckDrawDay(int day);
  int GetLastWatchMovieLuckDrawDay() const;
  void SetLastWatchMovieDrawDay(int day);
  int GetLastWatchMovieTimes() const;
  void SetLastWatchMovieTimes(int times);

  // Cloud save and the weapon trial.
  int GetLocalSavedVersion() const;
  void SetLocalSavedVersion(int num);
  // "null" means no weapon is lent.
  std::string GetPlayerTryWeaponName() const;
  void SetPlayerTryWeaponName(const std::string& weaponName);

 private:
  ArchiveData() = default;
  // Raises the event now, or after the outermost open transaction commits.
  void Raise(const char* event, std::optional<int> arg = std::nullopt);

  struct HeldEvent {
    const char* event;
    std::optional<int> arg;
  };
  int depth_ = 0;
  std::vector<HeldEvent> held_;
  static ArchiveData* instance;
};

}  // namespace outbreak
