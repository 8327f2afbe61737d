#pragma once
// The saved-game record kept in the cloud slot: one flat JSON object, UTF-8.
//
//   {"SavedDataVersion":12,"Weapon":"2110000","Character":1101,"PlayerMoney":1200,
//    "PlayerMapLevel":"3,5,0,0,0","TeamMapLevel":2,"HeadshotNum":40,"KillNum":310,
//    "Grenade":2,"Health":1,"WatchVideoTimes":3,"DisplayName":"Hawk","HeadIndex":4,"Tickets":6}
//
// The record comes from outside the device, so it is read strictly: the text
// must be one valid JSON object (no duplicate keys, valid UTF-8), every
// required field present, every field of its kind (whole numbers as integer
// tokens inside 32 bits, "Weapon" a string of level digits 0..4 (empty: no
// weapons known, the local ones stay), "Character" a
// bare number token of digits, read digit for digit). A record that fails any
// of this is refused whole, with the reason. Keys the game does not know are
// allowed (a later version may add some) and ignored.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace outbreak {

struct CloudRecord {
  int savedDataVersion = 1;
  std::string weapon;
  std::optional<std::string> character;  // digits only
  int playerMoney = 0;
  std::optional<std::string> playerMapLevel;  // "3,5,0,0,0" as written
  std::optional<int> teamMapLevel;
  int headshotNum = 0;
  int killNum = 0;
  int grenade = 0;
  int health = 0;
  std::optional<int> watchVideoTimes;
  std::optional<std::string> displayName;
  int headIndex = -1;
  std::optional<int> tickets;

  // Longest text accepted as a record; ours are a few hundred bytes.
  static constexpr size_t kMaxRecordBytes = 64 * 1024;
  // The zombie maps whose progress travels ("NormalMap0" ... "NormalMap4").
  static constexpr int kNormalMaps = 5;

  // The archive as it stands, under the given version (nothing is stored).
  static CloudRecord FromArchive(int version);
  // The record's text, fields in their fixed order. "Character" is left out
  // when the stored string is not a usable number token (empty, not all
  // digits, or a leading zero), so the text is always valid JSON.
  std::string ToJson() const;
  // Nothing (and `error` says why) unless `text` is a whole, valid record.
  static std::optional<CloudRecord> Parse(std::string_view text, std::string* error = nullptr);

  // Writes every field into the archive, optional ones only when present.
  // No version change and no events: the merge does those.
  void ApplyToArchive() const;
};

// The parts of a "PlayerMapLevel" text, by position: a part that is not an
// integer is empty but keeps its place, so the maps after it stay where
// they are.
std::vector<std::optional<int>> SplitMapLevels(std::string_view text);

// True when `digits` can be written as a JSON number token of digits only.
bool IsCharacterToken(std::string_view digits);

// `utf8` cut to at most `maxUnits` UTF-16 code units, never inside a
// character (a surrogate pair counts two and goes whole or not at all).
// Bytes that are not valid UTF-8 become U+FFFD first.
std::string CutToUtf16Units(std::string_view utf8, size_t maxUnits);
// Longest display name, in UTF-16 code units.
inline constexpr size_t kMaxDisplayNameUnits = 24;
// The name as the profile stores it: "" becomes "Player", one or two units
// get three spaces appended, more than kMaxDisplayNameUnits are cut (never
// inside a character). Control characters are dropped first.
std::string NormalizeDisplayName(std::string_view name);
// A name from outside (the cloud record, the games service): control
// characters dropped, cut to kMaxDisplayNameUnits.
std::string CleanDisplayName(std::string_view name);

// The number of UTF-16 code units of valid UTF-8 text (invalid bytes count one each).
size_t Utf16Length(std::string_view utf8);
// Valid UTF-8 of `text`: each byte that does not belong to a valid sequence
// becomes U+FFFD.
std::string ValidUtf8(std::string_view text);

}  // namespace outbreak
