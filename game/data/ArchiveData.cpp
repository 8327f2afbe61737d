/*
 * Maps the player's saved state onto named keys of the preference store, with a default for each
 * key that was never set. Most accessors are a single read or write, while spending coins or
 * tickets opens a Transaction that joins the balance, the save version and the event into one
 * change. Open transactions share the singleton's depth count and its list of held events: Raise
 * adds to the list, Cancel cuts it back, and the outermost Commit sends it out after the store has
 * committed. Two values that are asked for very often are kept in memory and checked against the
 * store's change count.
 */
#include "game/data/ArchiveData.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string_view>
#include <limits>

#include "engine/random/Random.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/data/GamePlayData.h"
#include "game/core/SoundSettings.h"

namespace outbreak {

using eng::Prefs;

namespace {

// These strings are the saved format. Changing a spelling, even an odd one such as "Sensivity" or
// "IsCostMapss_", leaves the player's stored value under the old key and makes the getter answer
// with its default.
constexpr const char* kPlayerMoney = "PlayerMoney";
constexpr const char* kPlayerTickets = "PlayerTickets";
constexpr const char* kKillNum = "KillNum";
constexpr const char* kHeadshotNum = "HeadshotNum";
constexpr const char* kSelfName = "SelfName";
constexpr const char* kSelfHeadIndex = "SelfHeadIndex";
constexpr const char* kGrenadeNum = "CsShootGrenadeNum";
constexpr const char* kHealthNum = "CsShootHealthNum";
constexpr const char* kFirstWeapon = "FirstWeapon";
constexpr const char* kFirstCharacter = "FirstCharacter";
constexpr const char* kChooseType = "ChooseType";
constexpr const char* kChooseMapName = "ChooseMapName";
constexpr const char* kChooseNormalMapName = "ChooseNormalMapName";
constexpr const char* kUnlockedPrefix = "IsCostMapss_";
constexpr const char* kSensivity = "Sensivity";
constexpr const char* kShootOn = "IsShootOn";
constexpr const char* kAimOn = "IsAimOn";
constexpr const char* kBloodColor = "BloodColor";
constexpr const char* kCustomPrefix = "Custom";
constexpr const char* kHasCustomButtonSize = "HasCustomButtonSize";
constexpr const char* kFirstPlayGame = "FirstPlayGame";
constexpr const char* kFirstUpdateWeapon = "FirstUpdateWeapon";
constexpr const char* kFirstTimeTicketsSpin = "FirstTimeTicketsSpin";
constexpr const char* kHasTicketsSpin = "HasTicketsSpin";
constexpr const char* kShowNoBullet = "ShowNoBullet";
constexpr const char* kShowNoTime = "ShowNoTime";
constexpr const char* kIsRated = "isRated";
constexpr const char* kRewardTimes = "RewardTimes";
constexpr const char* kTeamTimeLimit = "TeamTimeLimit";
constexpr const char* kTeamWins = "TeamWins";
constexpr const char* kTeamWinsRewardIndex = "TeamWinsRewardIndex";
constexpr const char* kTeamWinsReward = "TeamWinsReward";
constexpr const char* kFreeLuckDrawDay = "FreeLuckDrawDay";
constexpr const char* kFreeWatchMovieLuckDrawDay = "FreeWatchMovieLuckDrawDay";
constexpr const char* kFreeWatchMovieTimes = "FreeWatchMovieTimes";
constexpr const char* kSavedDataVersion = "SavedDataVersion";
constexpr const char* kTryWeaponString = "TryWeaponString";

int NonNegative(int v) { return std::max(v, 0); }

// Balances are int32 in the store; a huge pay-in saturates instead of wrapping
// round to a negative number (which would then be stored as 0).
int ClampBalance(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max())); }

bool IsOne(const char* key, int def) { return Prefs::GetInt(key, def) == 1; }

// A value the match asks for every frame (auto-shoot, grenades left): read
// from the store again only once the store has changed or another one was
// installed, as a read is a trip into SQLite.
class KeptInt {
 public:
  KeptInt(const char* key, int def) : key_(key), def_(def) {}
  int Get() {
    eng::KeyValueStore& store = Prefs::Get();
    // Both counts are taken before the value is read. If a write slips in between, the older count
    // is the one remembered, and the next call reads again instead of keeping an outdated value.
    const uint64_t changes = store.changes();
    const uint64_t installs = Prefs::installs();
    // The first call always reads, as store_ is still null. The address alone can't prove it is
    // the same store, since a new one may be placed where the old one was, perhaps with an equal
    // change count; the install count tells them apart. A change count of 0 never lets the kept
    // value stand.
    if (changes == 0 || &store != store_ || changes != changes_ || installs != installs_) {
      value_ = store.GetInt(key_, def_);
      store_ = &store;
      changes_ = changes;
      installs_ = installs;
    }
    return value_;
  }

 private:
  const char* key_;
  int def_;
  int value_ = 0;
  const eng::KeyValueStore* store_ = nullptr;
  uint64_t changes_ = 0, installs_ = 0;
};

// Building these at program start only records the key and the default; the store is first touched
// in Get, so it need not exist yet.
KeptInt gGrenadeNum(kGrenadeNum, 1);
KeptInt gShootOn(kShootOn, 1);

// Drawn once and kept for the run (not stored: only a name the player or the
// games service chose is written), so the hub, the profile and the cloud
// record all show the same name until one is stored.
std::string RandomDefaultName() {
  static const std::string name = "Player" + std::to_string(eng::Random::Range(1000, 9999));
  return name;
}

}  // namespace

ArchiveData* ArchiveData::instance = nullptr;

// Created on first use with new, so no static destructor takes it down at exit while other code
// may still call it.
ArchiveData& ArchiveData::GetInstance() {
  if (!instance) instance = new ArchiveData();
  return *instance;
}

// mark_ remembers where this transaction's events start. With 2 events held by the outer one, the
// inner mark is 2; if the inner raises a third and cancels, the list shrinks back to 2.
ArchiveData::Transaction::Transaction() : mark_(GetInstance().held_.size()), exceptions_(std::uncaught_exceptions()) {
  ++GetInstance().depth_;
}

ArchiveData::Transaction::~Transaction() {
  if (ended_) return;
  // Compared with the count from construction, not with zero, so a transaction opened by cleanup
  // code during unwinding still commits. Opened at 0 and ended at 1 means an exception is leaving
  // this scope, so it cancels; opened at 1 and ended at 1 commits.
  if (std::uncaught_exceptions() > exceptions_)
    Cancel();
  else
    Commit();
}

bool ArchiveData::Transaction::Commit() {
  // A repeated call returns the first result, and a call after Cancel returns false because kept_
  // was never set.
  if (ended_) return kept_;
  ended_ = true;
  ArchiveData& a = GetInstance();
  // Lowered before the events go out, so a change made by a listener is a new outermost one and
  // its events are not held under this transaction.
  --a.depth_;
  // The store commits before listeners run, so what they read back is the new state.
  kept_ = store_.Commit();
  if (a.depth_ > 0) return kept_;  // the outer transaction raises them
  std::vector<HeldEvent> events;
  // The list is emptied by the swap before the loop. A listener may open its own transaction and
  // hold events without disturbing this iteration or sending these a second time.
  events.swap(a.held_);
  if (!kept_) return false;  // nothing changed: nothing to hear of
  for (const HeldEvent& e : events) {
    if (e.arg)
      Events().TriggerEvent(e.event, *e.arg);
    else
      Events().TriggerEvent(e.event);
  }
  return true;
}

void ArchiveData::Transaction::Cancel() {
  if (ended_) return;
  ended_ = true;
  ArchiveData& a = GetInstance();
  --a.depth_;
  store_.Cancel();
  // Only ever shrinks: growing the list here would add entries without an event name.
  if (a.held_.size() > mark_) a.held_.resize(mark_);
}

// With 100 coins, spending 30 and then paying in 10 inside one transaction holds a single event
// with 100; the second, carrying 70, is dropped, and listeners hear once, when the balance is
// already 80. Names are compared as text, so equal strings at different addresses still match.
void ArchiveData::Raise(const char* event, std::optional<int> arg) {
  if (depth_ == 0) {
    if (arg)
      Events().TriggerEvent(event, *arg);
    else
      Events().TriggerEvent(event);
    return;
  }
  // Once per change: the first money event carries the balance before it all.
  for (const HeldEvent& e : held_)
    if (std::string_view(e.event) == event) return;
  held_.push_back({event, arg});
}

int ArchiveData::GetPlayerMoney() const { return Prefs::GetInt(kPlayerMoney, 0); }
// Unlike UseMoney, this neither raises an event nor moves the save version; a caller that needs
// them must do both itself.
void ArchiveData::SetPlayerMoney(int num) { Prefs::SetInt(kPlayerMoney, NonNegative(num)); }

void ArchiveData::UseMoney(int moneyUse) {
  Transaction change;  // the balance and the save version together
  // Read before the write, because the event carries the old balance.
  const int previous = GetPlayerMoney();
  // The subtraction runs in 64 bits: 2,000,000,000 with a pay-in of 500,000,000 gives
  // 2,500,000,000, stored as 2,147,483,647. Spending 80 from 50 stores 0 and is not refused, so
  // callers compare price and balance first.
  Prefs::SetInt(kPlayerMoney, ClampBalance(int64_t{previous} - moneyUse));
  GamePlayData::AddLocalDataVersion();
  // `change` is still open here, so the event is held and goes out when it commits at the end of
  // this method, or later if an outer transaction is open.
  Raise(EventStringEnum::OnMoneyNumChanged, previous);
}

int ArchiveData::GetPlayerTickets() const { return Prefs::GetInt(kPlayerTickets, 0); }
void ArchiveData::SetPlayerTickets(int num) { Prefs::SetInt(kPlayerTickets, NonNegative(num)); }

void ArchiveData::UseTickets(int ticketUse) {
  Transaction change;
  Prefs::SetInt(kPlayerTickets, ClampBalance(int64_t{GetPlayerTickets()} - ticketUse));
  GamePlayData::AddLocalDataVersion();
  // Carries no number, unlike the money event; a listener reads the new count from
  // GetPlayerTickets.
  Raise(EventStringEnum::OnTicketsNumChanged);
}

int ArchiveData::GetKillNum() const { return Prefs::GetInt(kKillNum, 0); }
void ArchiveData::SetKillNum(int num) { Prefs::SetInt(kKillNum, num); }
int ArchiveData::GetHeadshotNum() const { return Prefs::GetInt(kHeadshotNum, 0); }
void ArchiveData::SetHeadshotNum(int num) { Prefs::SetInt(kHeadshotNum, num); }

// An absent key gives the run's random name. A key of another kind passes HasKey but makes
// GetString return the marker, which leads to the same name. The marker's length is given as 9,
// the NUL plus 8 characters, because a plain literal would be cut at its leading NUL. A stored
// empty name comes back as it is.
std::string ArchiveData::GetSelfName() const {
  if (!Prefs::HasKey(kSelfName)) return RandomDefaultName();
  // A value of another kind under the key reads as absent; the marker can't be
  // a stored name because names never hold a NUL.
  static const std::string kNotText("\0not-text", 9);
  std::string name = Prefs::GetString(kSelfName, kNotText);
  return name == kNotText ? RandomDefaultName() : name;
}
void ArchiveData::SetSelfName(const std::string& name) { Prefs::SetString(kSelfName, name); }

// -1 means no head was chosen; ResourceManager::GetHeadSprite turns it into the placeholder
// picture.
int ArchiveData::GetSelfHeadSpriteIndex() const { return Prefs::GetInt(kSelfHeadIndex, -1); }
void ArchiveData::SetSelfHeadSpriteIndex(int headIndex) { Prefs::SetInt(kSelfHeadIndex, headIndex); }
int ArchiveData::GetGrenadeNum() const { return gGrenadeNum.Get(); }
// Writes to the store only. gGrenadeNum notices through the store's change count, so the kept
// value needs no update here.
void ArchiveData::SetGrenadeNum(int num) { Prefs::SetInt(kGrenadeNum, NonNegative(num)); }
int ArchiveData::GetHealthNum() const { return Prefs::GetInt(kHealthNum, 1); }
void ArchiveData::SetHealthNum(int num) { Prefs::SetInt(kHealthNum, NonNegative(num)); }

int ArchiveData::GetFirstWeaponIndex() const { return Prefs::GetInt(kFirstWeapon, 4); }
void ArchiveData::SetFirstWeaponIndex(int index) { Prefs::SetInt(kFirstWeapon, index); }
int ArchiveData::GetFirstCharacterIndex() const { return Prefs::GetInt(kFirstCharacter, 0); }
void ArchiveData::SetFirstCharacterIndex(int index) { Prefs::SetInt(kFirstCharacter, index); }
int ArchiveData::GetChooseType() const { return Prefs::GetInt(kChooseType, 0); }
void ArchiveData::SetChooseType(int type) { Prefs::SetInt(kChooseType, type); }
std::string ArchiveData::GetChooseMapName() const { return Prefs::GetString(kChooseMapName, ""); }
void ArchiveData::SetChooseMapName(const std::string& mapName) { Prefs::SetString(kChooseMapName, mapName); }
std::string ArchiveData::GetChooseNormalMapName() const { return Prefs::GetString(kChooseNormalMapName, ""); }
void ArchiveData::SetChooseNormalMapName(const std::string& mapName) {
  Prefs::SetString(kChooseNormalMapName, mapName);
}

// The map name is the whole key, with no prefix, so a map must never be named like one of the keys
// above: a map called "KillNum" would share its value with the kill count.
int ArchiveData::GetMapLevel(const std::string& MapName) const { return Prefs::GetInt(MapName, 0); }
void ArchiveData::SetMapLevel(const std::string& MapName, int MapIndex) { Prefs::SetInt(MapName, MapIndex); }
// The prefix keeps this apart from the level: "TeamMode" has its level under "TeamMode" and its
// unlock under "IsCostMapss_TeamMode".
int ArchiveData::GetIsUnLockedNum(const std::string& mapName) const {
  return Prefs::GetInt(kUnlockedPrefix + mapName, 0);
}
void ArchiveData::SetIsUnLockedNum(const std::string& mapName, int num) {
  Prefs::SetInt(kUnlockedPrefix + mapName, num);
}

float ArchiveData::GetSensivityValue() const { return Prefs::GetFloat(kSensivity, 0.6f); }
// Stored as given, without a range check, so the caller keeps the value within its limits.
void ArchiveData::SetSensivityValue(float value) { Prefs::SetFloat(kSensivity, value); }
bool ArchiveData::GetMusicIsOn() const { return SoundSettings::MusicIsOn(); }
void ArchiveData::SetMusicIsOn(bool on) { SoundSettings::SetMusicIsOn(on); }
bool ArchiveData::GetSoundIsOn() const { return SoundSettings::SoundIsOn(); }
void ArchiveData::SetSoundIsOn(bool on) { SoundSettings::SetSoundIsOn(on); }
bool ArchiveData::GetAutoShootIsOn() const { return gShootOn.Get() == 1; }
void ArchiveData::SetAutoShootIsOn(bool on) { Prefs::SetInt(kShootOn, on ? 1 : 0); }
bool ArchiveData::GetAutoAimIsOn() const { return IsOne(kAimOn, 1); }
void ArchiveData::SetAutoAimIsOn(bool on) { Prefs::SetInt(kAimOn, on ? 1 : 0); }
int ArchiveData::GetBloodColor() const { return Prefs::GetInt(kBloodColor, 0); }
void ArchiveData::SetBloodColor(int id) { Prefs::SetInt(kBloodColor, id); }

// Id 3 with type "PX" reads "Custom3PX". An unset key and a stored 0 both answer 0, so
// HasCustomButtonSize is the way to tell whether a layout was saved; SetCustomButtonSize does not
// set that flag.
float ArchiveData::GetCustomButtonSize(int id, const std::string& type) const {
  return Prefs::GetFloat(kCustomPrefix + std::to_string(id) + type, 0.f);
}
void ArchiveData::SetCustomButtonSize(int id, const std::string& type, float index) {
  Prefs::SetFloat(kCustomPrefix + std::to_string(id) + type, index);
}
int ArchiveData::GetHasCustomButtonSize() const { return Prefs::GetInt(kHasCustomButtonSize, 0); }
void ArchiveData::SetHasCustomButtonSize() { Prefs::SetInt(kHasCustomButtonSize, 1); }

int ArchiveData::GetFirstPlayGame() const { return Prefs::GetInt(kFirstPlayGame, 0); }
void ArchiveData::SetFirstPlayGame() { Prefs::SetInt(kFirstPlayGame, 1); }
int ArchiveData::GetFirstUpdateWeapon() const { return Prefs::GetInt(kFirstUpdateWeapon, 0); }
void ArchiveData::SetFirstUpdateWeapon() { Prefs::SetInt(kFirstUpdateWeapon, 1); }
int ArchiveData::GetFirstTimeTicketsSpin() const { return Prefs::GetInt(kFirstTimeTicketsSpin, 0); }
void ArchiveData::SetFirstTimeTicketsSpin() { Prefs::SetInt(kFirstTimeTicketsSpin, 1); }
int ArchiveData::GetHasTicketsSpin() const { return Prefs::GetInt(kHasTicketsSpin, 0); }
void ArchiveData::SetHasTicketsSpin() { Prefs::SetInt(kHasTicketsSpin, 1); }
int ArchiveData::GetIsShowNoBullet() const { return Prefs::GetInt(kShowNoBullet, 0); }
void ArchiveData::SetIsShowNoBullet(int isShow) { Prefs::SetInt(kShowNoBullet, isShow); }
int ArchiveData::GetIsShowNoTime() const { return Prefs::GetInt(kShowNoTime, 0); }
void ArchiveData::SetIsShowNoTime(int isShow) { Prefs::SetInt(kShowNoTime, isShow); }
int ArchiveData::GetIsRateUsFiveStars() const { return Prefs::GetInt(kIsRated, 0); }
void ArchiveData::SetIsRateUsFiveStars(int isRated) { Prefs::SetInt(kIsRated, isRated); }

int ArchiveData::GetRewardTimes() const { return Prefs::GetInt(kRewardTimes, 0); }
void ArchiveData::SetRewardTimes(int times) { Prefs::SetInt(kRewardTimes, times); }
// Parses the text instead of testing for the key, so it agrees with GetTeamTimeLimitDate.
// GetTeamTimeLimit returns the raw text and can be non-empty while this is false.
bool ArchiveData::HasTeamRewardTimeSet() const { return LoadDateTime(kTeamTimeLimit).has_value(); }
std::string ArchiveData::GetTeamTimeLimit() const { return Prefs::GetString(kTeamTimeLimit, ""); }
void ArchiveData::SetTeamTimeLimit(const std::string& num) { Prefs::SetString(kTeamTimeLimit, num); }
std::optional<DateTime> ArchiveData::GetTeamTimeLimitDate() const { return LoadDateTime(kTeamTimeLimit); }
void ArchiveData::SetTeamTimeLimitDate(const DateTime& time) { StoreDateTime(kTeamTimeLimit, time); }
int ArchiveData::GetTeamWins() const { return Prefs::GetInt(kTeamWins, 0); }
void ArchiveData::SetTeamWins(int num) { Prefs::SetInt(kTeamWins, num); }
// Only the key's presence counts: storing any number through SetTeamWinsReward, even 0, makes this
// true. The index below lives under its own key and does not affect it.
bool ArchiveData::HasWinsRewardSet() const { return Prefs::HasKey(kTeamWinsReward); }
int ArchiveData::GetTeamWinsRewardIndex() const { return Prefs::GetInt(kTeamWinsRewardIndex, -1); }
void ArchiveData::SetTeamWinsRewardIndex(int num) { Prefs::SetInt(kTeamWinsRewardIndex, num); }
void ArchiveData::SetTeamWinsReward(int num) { Prefs::SetInt(kTeamWinsReward, num); }
// Unset answers -1, which can't equal a day number of 0 or more, so a player who never drew is not
// taken for one who drew on day 0.
int ArchiveData::GetLastFreeLuckDrawDay() const { return Prefs::GetInt(kFreeLuckDrawDay, -1); }
void ArchiveData::SetLastFreeLuckDrawDay(int day) { Prefs::SetInt(kFreeLuckDrawDay, day); }
int ArchiveData::GetLastWatchMovieLuckDrawDay() const { return Prefs::GetInt(kFreeWatchMovieLuckDrawDay, -1); }
// Writes the key that GetLastWatchMovieLuckDrawDay reads, although the two names differ.
void ArchiveData::SetLastWatchMovieDrawDay(int day) { Prefs::SetInt(kFreeWatchMovieLuckDrawDay, day); }
// Starts at 3, not 0, when nothing is stored. This class neither counts it down nor resets it on a
// new day; callers store each new value.
int ArchiveData::GetLastWatchMovieTimes() const { return Prefs::GetInt(kFreeWatchMovieTimes, 3); }
void ArchiveData::SetLastWatchMovieTimes(int times) { Prefs::SetInt(kFreeWatchMovieTimes, times); }

// In this class only UseMoney and UseTickets call AddLocalDataVersion. Code that changes other
// saved values and wants the version to move calls it too, inside the same Transaction.
int ArchiveData::GetLocalSavedVersion() const { return Prefs::GetInt(kSavedDataVersion, 0); }
void ArchiveData::SetLocalSavedVersion(int num) { Prefs::SetInt(kSavedDataVersion, num); }
// The default is the four-letter text, so a key never set and a stored "null" read alike; callers
// compare with that text, not with an empty string.
std::string ArchiveData::GetPlayerTryWeaponName() const { return Prefs::GetString(kTryWeaponString, "null"); }
void ArchiveData::SetPlayerTryWeaponName(const std::string& weaponName) {
  Prefs::SetString(kTryWeaponString, weaponName);
}

}  // namespace outbreak
