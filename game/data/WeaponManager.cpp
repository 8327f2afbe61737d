/*
 * Builds the list of weapon records from a JSON catalogue and overlays the player's ownership and
 * levels from a short stored string. Awake drives this: the catalogue text goes through
 * ReadCatalogue, ParseCatalogue and ReadRecord, where a table of field readers fills each record,
 * and InitWeapon then applies the string by position. Save2File takes the opposite path through
 * WeaponString. Because a string character belongs to a catalogue position, the parser keeps a
 * record for each array element, even a damaged one, and an empty catalogue blocks saving.
 */
#include "game/data/WeaponManager.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/log/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Content.h"
#include "engine/resources/Json.h"
#include "engine/resources/Resources.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/data/ArchiveData.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"

namespace outbreak {

using eng::Json;
using eng::Log;
using eng::Str;

WeaponManager* WeaponManager::Instance = nullptr;
std::string WeaponManager::reportedDamagedString_;

namespace {

// Wide enough for any sensible catalogue, narrow enough that sums of two
// authored values (power + upgrade) stay far inside int.
constexpr double kMaxAmount = 1e9;

// "string \"bright\"", "number 2.5": what a wrong value was, for log lines.
std::string Describe(const Json& v) {
  std::string text = v.Dump();
  // 37 characters plus the three dots keep the shortened text at 40.
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return Str(v.typeName(), " ", text);
}

// A damaged string may hold any byte; the log gets it escaped.
std::string Printable(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The unsigned type keeps the table index in range: byte 0xE9 gives hex[14] and hex[9], printed
  // as \xE9, where a signed char could index below zero.
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7f && c != '\\' && c != '"') {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 0xf];
    }
  }
  return out;
}

bool ReadWhole(const Json& v, double lo, double hi, int& out, std::string& why) {
  if (!v.isNumber()) {
    why = Str("expected a whole number, got ", Describe(v));
    return false;
  }
  const double d = v.asDouble();
  if (!std::isfinite(d) || d != std::trunc(d)) {
    why = Str("expected a whole number, got ", Describe(v));
    return false;
  }
  // The range test comes before the cast, because converting a double outside int range is
  // undefined. The bounds passed in must therefore lie inside int themselves; the largest used
  // here is 1e9.
  if (d < lo || d > hi) {
    why = Str("expected ", lo, " to ", hi, ", got ", Describe(v));
    return false;
  }
  out = static_cast<int>(d);
  return true;
}

bool ReadNumber(const Json& v, double lo, double hi, float& out, std::string& why) {
  const double d = v.asDouble(std::nan(""));
  if (!v.isNumber() || !std::isfinite(d)) {
    why = Str("expected a number, got ", Describe(v));
    return false;
  }
  // Compared as a double, before narrowing to float could round a value across a bound.
  if (d < lo || d > hi) {
    why = Str("expected ", lo, " to ", hi, ", got ", Describe(v));
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

// One authored field of a record: reads the JSON value into the record, or
// says why it can't (the record then keeps its default for that field).
struct Field {
  const char* name;
  std::function<bool(const Json&, WeaponItem&, std::string&)> read;
};

// Binds a JSON name to a record member through a member pointer, with the bounds captured by
// value, so the reader stays valid after this call returns.
Field WholeField(const char* name, int WeaponItem::*m, double lo, double hi) {
  return {name, [=](const Json& v, WeaponItem& w, std::string& why) { return ReadWhole(v, lo, hi, w.*m, why); }};
}

Field NumberField(const char* name, float WeaponItem::*m, double lo, double hi) {
  return {name, [=](const Json& v, WeaponItem& w, std::string& why) { return ReadNumber(v, lo, hi, w.*m, why); }};
}

Field BoolField(const char* name, bool WeaponItem::*m) {
  return {name, [=](const Json& v, WeaponItem& w, std::string& why) {
            if (!v.isBool()) {
              why = Str("expected true or false, got ", Describe(v));
              return false;
            }
            w.*m = v.asBool();
            return true;
          }};
}

Field TextField(const char* name, std::string WeaponItem::*m) {
  return {name, [=](const Json& v, WeaponItem& w, std::string& why) {
            if (!v.isString()) {
              why = Str("expected a string, got ", Describe(v));
              return false;
            }
            w.*m = v.asString();
            return true;
          }};
}

// Three values or none: a half-read upgrade table would mix two weapons' steps.
template <class T>
Field TripleField(const char* name, std::array<T, 3> WeaponItem::*m, double lo, double hi) {
  return {name, [=](const Json& v, WeaponItem& w, std::string& why) {
            if (!v.isArray() || v.size() != 3) {
              why = Str("expected an array of 3 numbers, got ", Describe(v));
              return false;
            }
            // Filled on the side and copied only when all three elements pass; a bad third element
            // thus leaves the default table whole.
            std::array<T, 3> got{};
            for (size_t i = 0; i < 3; ++i) {
              bool ok;
              // Chosen at compile time, since each reader accepts only its own output type: whole
              // numbers for costs, fractions for the upgrade amounts.
              if constexpr (std::is_same_v<T, int>)
                ok = ReadWhole(v[i], lo, hi, got[i], why);
              else
                ok = ReadNumber(v[i], lo, hi, got[i], why);
              if (!ok) {
                why = Str("element ", i, ": ", why);
                return false;
              }
            }
            w.*m = got;
            return true;
          }};
}

// Built once, on the first call, and shared by all records. A new catalogue field needs an entry
// here, or ReadRecord logs it as unknown and skips it.
const std::vector<Field>& Fields() {
  static const std::vector<Field> fields = {
      WholeField("id", &WeaponItem::id, 1, 1e6),
      WholeField("shopType", &WeaponItem::shopType, 0, 3),
      TextField("displayName", &WeaponItem::displayName),
      WholeField("stars", &WeaponItem::stars, 0, 4),
      BoolField("owned", &WeaponItem::owned),
      WholeField("price", &WeaponItem::price, 0, kMaxAmount),
      BoolField("isGun", &WeaponItem::isGun),
      BoolField("isKnife", &WeaponItem::isKnife),
      BoolField("isGrenade", &WeaponItem::isGrenade),
      BoolField("isHealth", &WeaponItem::isHealth),
      WholeField("grenadeBeSoldNum_Money", &WeaponItem::grenadeBeSoldNum_Money, 0, kMaxAmount),
      WholeField("bulletNum", &WeaponItem::bulletNum, 0, kMaxAmount),
      WholeField("stability", &WeaponItem::stability, 0, kMaxAmount),
      WholeField("power", &WeaponItem::power, 0, kMaxAmount),
      WholeField("zoom", &WeaponItem::zoom, 0, kMaxAmount),
      NumberField("fireRate", &WeaponItem::fireRate, 0, 3600),
      TextField("shopGunSprite", &WeaponItem::shopGunSprite),
      WholeField("rewardTimes", &WeaponItem::rewardTimes, 0, kMaxAmount),
      TripleField<float>("updateAddPro", &WeaponItem::updateAddPro, 0, kMaxAmount),
      TripleField<int>("updateAddCost", &WeaponItem::updateAddCost, 0, kMaxAmount),
  };
  return fields;
}

// Values for the weapon's object template (fire mode, pellets, reload kind,
// zoom flags). The catalogue carries them for the templates; the records don't.
constexpr const char* kTemplateValuesKey = "weaponBehavior";

// Starts from a default WeaponItem and lets each recognised field overwrite one member, so it
// returns a usable record whatever the input. `position` counts from 0 and ids from 1.
WeaponItem ReadRecord(const Json& r, size_t position, const std::string& source) {
  WeaponItem w;
  // A record that says nothing of its id still keeps the numbering.
  w.id = static_cast<int>(position) + 1;
  const std::string where = Str(source, ": weapon ", position);
  if (!r.isObject()) {
    Log::Warning(Str(where, ": expected an object, got ", Describe(r), "; the entry keeps every default"));
    return w;
  }
  const std::string label = r["displayName"].isString() ? Str(where, " (\"", r.GetString("displayName"), "\")") : where;
  for (const auto& [key, value] : r.members()) {
    // Only the kind of this value is checked; its contents never reach the record.
    if (key == kTemplateValuesKey) {
      if (!value.isObject())
        Log::Warning(Str(label, ", field \"", key, "\": expected an object, got ", Describe(value)));
      continue;
    }
    // Clang 14 does not capture structured bindings in lambdas yet.
    const std::string& name = key;
    auto f = std::find_if(Fields().begin(), Fields().end(), [&](const Field& x) { return name == x.name; });
    if (f == Fields().end()) {
      Log::Warning(Str(label, ": unknown field \"", key, "\"; ignored"));
      continue;
    }
    std::string why;
    if (!f->read(value, w, why)) Log::Warning(Str(label, ", field \"", key, "\": ", why, "; the default is kept"));
  }
  // A differing id is reported but kept: id 9 at position 4 stays 9, while the weapon string still
  // uses index 4. An id of the wrong kind was already reported and leaves the positional number,
  // so neither branch logs it again.
  if (!r.contains("id"))
    Log::Warning(Str(label, ": no \"id\"; taking ", w.id, " from its position"));
  else if (w.id != static_cast<int>(position) + 1)
    Log::Warning(Str(label, ": id ", w.id, " at position ", position, "; the weapon set expects id ", position + 1));
  return w;
}

}  // namespace

// Returns nullopt when the text is no catalogue at all, but an empty vector for a valid empty
// "weapons" array. Faults inside single entries are only logged.
std::optional<std::vector<WeaponItem>> WeaponManager::ParseCatalogue(std::string_view text, const std::string& source) {
  eng::JsonError err;
  std::optional<Json> doc = Json::Parse(text, &err, eng::Resources::ContentJsonOptions());
  if (!doc) {
    Log::Error(Str(source, ": JSON error at ", err.ToString(), "; no weapon catalogue"));
    return std::nullopt;
  }
  const Json* list = doc->Find("weapons");
  if (!doc->isObject() || !list || !list->isArray()) {
    Log::Error(Str(source, ": expected an object with a \"weapons\" array; no weapon catalogue"));
    return std::nullopt;
  }
  for (const auto& key : doc->keys())
    if (key != "weapons") Log::Warning(Str(source, ": unknown field \"", key, "\"; ignored"));

  std::vector<WeaponItem> out;
  out.reserve(list->size());
  std::map<std::string, size_t> names;
  for (size_t i = 0; i < list->size(); ++i) {
    // Each element yields one record, even a damaged one. Skipping one would move the later
    // records onto their neighbours' characters in the weapon string.
    out.push_back(ReadRecord((*list)[i], i, source));
    const std::string& name = out.back().displayName;
    if (name.empty()) continue;
    // emplace keeps the first position: with one name at 2, 5 and 7, both 5 and 7 are reported as
    // twins of 2. All three records stay in the list.
    auto [it, fresh] = names.emplace(name, i);
    // The shop model and the trial weapon are found by name: a twin would shadow one.
    if (!fresh) Log::Warning(Str(source, ": weapon ", i, ": displayName \"", name, "\" is also weapon ", it->second));
  }
  return out;
}

std::optional<std::vector<WeaponItem>> WeaponManager::ReadCatalogue(const std::string& file) {
  const std::string source = file.empty() ? std::string(kCatalogueFile) : eng::Content::Relative(file);
  std::string text, why = "no file given";
  // An empty path short-circuits the read, so `why` keeps its initial text and the log names the
  // default catalogue file.
  if (file.empty() || !eng::Content::ReadFile(file, text, &why)) {
    Log::Error(Str(source, ": can't read the weapon catalogue (", why, "); no weapon catalogue"));
    return std::nullopt;
  }
  return ParseCatalogue(text, source);
}

bool WeaponManager::LoadCatalogue() {
  std::optional<std::vector<WeaponItem>> loaded = ReadCatalogue(eng::Content::ResolveFile(kCatalogueFile));
  if (!loaded) {
    // Dropping any earlier records is what makes Save2File refuse to write, and so protects the
    // stored string.
    weapons.clear();
    Log::Error("No weapons in this scene: the stored weapon string is left alone until the catalogue is fixed");
    return false;
  }
  weapons = std::move(*loaded);
  return true;
}

// Repeats the check in OnDestroy, so the pointer is also cleared if that callback did not run.
WeaponManager::~WeaponManager() {
  if (Instance == this) Instance = nullptr;
}

// The order counts: InitWeapon writes into the records LoadCatalogue has just created, and would
// find nothing to fill if it ran first. A failed load needs no branch here, because with no
// records InitWeapon's loops do nothing and its save is refused.
void WeaponManager::Awake() {
  if (!Instance) Instance = this;
  LoadCatalogue();
  tryWeaponName = ArchiveData::GetInstance().GetPlayerTryWeaponName();
  InitWeapon();
}

void WeaponManager::OnDisable() {
  // Needs Instance to be still set, so this has to run before OnDestroy clears it.
  if (Instance == this) Save2File(false);
}

void WeaponManager::OnDestroy() {
  // Nothing here promotes another living manager; Instance stays null until the next Awake.
  if (Instance == this) Instance = nullptr;
}

// Overrides whatever ownership and stars the catalogue gave. With five entries and "1032", entry 0
// gets level 1, entry 2 level 3 and entry 3 level 2; entry 4 lies past the end and is not owned,
// and entry 1 reads as not owned until the last loop lifts it to level 1. Characters beyond the
// catalogue's length are ignored and vanish at the next save.
void WeaponManager::InitWeapon() {
  const std::string stored = eng::Prefs::GetString(kWeaponStringKey, "");
  if (stored.empty()) {
    // Clears the authored values first, so that the string saved next holds only zeros.
    InitWeaponSavedString();
    Save2File(false);
  } else {
    std::string damaged;
    for (size_t i = 0; i < weapons.size(); ++i) {
      WeaponItem& w = weapons[i];
      w.owned = false;
      w.stars = 0;
      if (i >= stored.size()) continue;  // the catalogue grew: new entries start not owned
      const char c = stored[i];
      if (c >= '0' && c <= '4') {
        w.owned = c != '0';
        w.stars = c - '0';
      } else {
        damaged += Str(damaged.empty() ? "" : ", ", i);
      }
    }
    // The remembered string is static, so a manager in the next scene stays quiet about the same
    // damage, while a different damaged string is logged again.
    if (!damaged.empty() && stored != reportedDamagedString_) {
      reportedDamagedString_ = stored;
      // Positions are joined with commas, so a comma means more than one.
      const bool several = damaged.find(',') != std::string::npos;
      Log::Warning(Str("Weapon string \"", Printable(stored), "\": ", several ? "positions " : "position ", damaged,
                       several ? " are not levels" : " is not a level", " from 0 to 4; read as not owned"));
    }
  }
  // The size test covers a catalogue with fewer than two entries. An entry already owned keeps its
  // level.
  for (size_t i = 0; i < 2 && i < weapons.size(); ++i) {
    if (weapons[i].owned) continue;
    weapons[i].owned = true;
    weapons[i].stars = 1;
  }
}

// Ownership decides before the level does: records at level 1 owned, level 4 owned and level 3 not
// owned give "140".
std::string WeaponManager::WeaponString() const {
  std::string s;
  s.reserve(weapons.size());
  for (const WeaponItem& w : weapons) {
    if (!w.owned) {
      s += '0';
      continue;
    }
    // One character per entry, always: a level like 12 or -1 would shift every
    // later entry, and an owned 0 would drop the weapon.
    const int level = std::clamp(w.stars, 1, 4);
    if (level != w.stars)
      Log::Warning(
          Str("Weapon ", w.id, " (\"", w.displayName, "\") is owned with level ", w.stars, "; saved as ", level));
    // The clamp above guarantees a single digit, which InitWeapon reads back as c - '0'.
    s += static_cast<char>('0' + level);
  }
  return s;
}

void WeaponManager::InitWeaponSavedString() {
  for (WeaponItem& w : weapons) {
    w.owned = false;
    w.stars = 0;
  }
}

void WeaponManager::Save2File(bool isUpload) {
  if (weapons.empty()) {
    Log::Warning("Weapon string not saved: the weapon catalogue is empty, so the stored one is kept");
    return;
  }
  // Stored before the event is raised, so a listener that reads the store finds the new string.
  eng::Prefs::SetString(kWeaponStringKey, WeaponString());
  // The games service listens and writes the cloud slot.
  if (isUpload) Events().TriggerEvent(EventStringEnum::OnUploadToCloud);
}

void WeaponManager::Reflect(eng::ComponentRegistry& r) { r.Register<WeaponManager>("WeaponManager"); }

void RegisterWeaponDataComponents(eng::ComponentRegistry& registry) { WeaponManager::Reflect(registry); }

}  // namespace outbreak
