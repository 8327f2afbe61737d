// Reading the character list (content/data/Characters.json).
#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log/Log.h"
#include "engine/resources/Content.h"
#include "engine/resources/Json.h"
#include "game/data/CharacterItem.h"

namespace outbreak {

namespace {

using eng::Json;

// The field names UnknownKeys accepts. A field that ReadRecord starts to read must be added here
// as well, or each record that has it draws an unknown field warning.
constexpr std::string_view kKeys[] = {"id",    "shopType",    "displayName", "shopGunSprite", "gameSprite", "owned",
                                      "price", "rewardTimes", "bullet",      "power",         "fireRate",   "stars"};

// A whole number inside int range; asInt falls back to its default
// otherwise, so two different defaults tell a real value from a fallback.
std::optional<int> WholeNumber(const Json& v) {
  if (!v.isNumber()) return std::nullopt;
  // For 7 both calls give 7; for 3000000000 they give 0 and 1, differ, and the value is refused.
  int a = v.asInt(0), b = v.asInt(1);
  if (a != b) return std::nullopt;
  return a;
}

// The same two-default test as WholeNumber, for floats. A NaN would be refused too, since it never
// compares equal to itself.
std::optional<float> Number(const Json& v) {
  if (!v.isNumber()) return std::nullopt;
  float a = v.asFloat(0), b = v.asFloat(1);
  if (a != b) return std::nullopt;
  return a;
}

// The value as it stood in the file, cut short for the log.
std::string Shown(const Json& v) {
  std::string s = v.Dump();
  // 37 bytes plus the three dots make 40, so the result stays within the limit just tested.
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}

// Reads the fields of one record, logging each problem with where it is.
class RecordReader {
 public:
  // Holds references to the record and the file name, so both must outlive the reader. ReadRecord
  // makes one on its stack for a single record.
  RecordReader(const Json& rec, const std::string& file, size_t index) : rec_(rec), file_(file), index_(index) {}

  void Warn(const std::string& what) const { eng::Log::Warning(eng::Str(file_, ": character ", index_, ", ", what)); }

  // False when the key is absent.
  bool Int(const char* key, int& out) const {
    const Json* v = rec_.Find(key);
    if (!v) return false;
    if (auto n = WholeNumber(*v))
      out = *n;
    else
      WrongKind(key, "a whole number", *v, std::to_string(out));
    // A key with a wrong value also counts as present: out keeps what it had, and the caller
    // doesn't report the field as missing on top of the wrong-kind warning.
    return true;
  }
  void Float(const char* key, float& out) const {
    const Json* v = rec_.Find(key);
    // An absent key leaves the default in out without a warning, and the caller isn't told.
    if (!v) return;
    if (auto n = Number(*v))
      out = *n;
    else
      WrongKind(key, "a number", *v, eng::Str(out));
  }
  void Bool(const char* key, bool& out) const {
    const Json* v = rec_.Find(key);
    if (!v) return;
    if (v->isBool())
      out = v->asBool();
    else
      WrongKind(key, "true or false", *v, out ? "true" : "false");
  }
  void String(const char* key, std::string& out) const {
    const Json* v = rec_.Find(key);
    if (!v) return;
    if (const std::string* s = v->stringPtr())
      out = *s;
    else
      WrongKind(key, "a string", *v, "\"" + out + "\"");
  }
  // Needs rec_ to be an object; ReadRecord has returned before this for any other kind.
  void UnknownKeys() const {
    for (const Json::Member& m : rec_.members())
      if (std::find(std::begin(kKeys), std::end(kKeys), m.first) == std::end(kKeys))
        Warn(eng::Str("unknown field \"", m.first, "\" ignored"));
  }

 private:
  void WrongKind(const char* key, const char* expected, const Json& got, const std::string& kept) const {
    Warn(eng::Str("field \"", key, "\": expected ", expected, ", got ", got.typeName(), " ", Shown(got), "; keeping ",
                  kept));
  }

  const Json& rec_;
  const std::string& file_;
  size_t index_;
};

// A bonus or count below 0 would take from the player; it falls back to 0.
template <class T>
void NotNegative(const RecordReader& r, const char* key, T& v) {
  if (v < 0) {
    r.Warn(eng::Str("field \"", key, "\": ", v, " is below 0; using 0"));
    v = 0;
  }
}

// Starts from a default CharacterItem and replaces one field per good value, so a bad field costs
// only itself. Reading comes first, then the range checks on what was read, then the name. It
// returns a record whatever it finds.
CharacterItem ReadRecord(const Json& rec, const std::string& file, size_t index) {
  CharacterItem c;
  // The position in the array is the id that counts. The file's own "id" is only compared with it.
  c.id = static_cast<int>(index);
  RecordReader r(rec, file, index);
  if (!rec.isObject()) {
    r.Warn(eng::Str("expected an object, got ", rec.typeName(), " ", Shown(rec), "; keeping a default record"));
    // The default record holds the place, so the characters after it keep the ids that match their
    // positions.
    return c;
  }
  // Starts equal to the position, so an "id" of the wrong kind brings the wrong-kind warning alone
  // and no mismatch warning.
  int id = c.id;
  if (!r.Int("id", id))
    r.Warn(eng::Str("has no \"id\"; given its position ", index));
  else if (id != c.id)
    r.Warn(eng::Str("\"id\" ", id, " is not its position; given ", index));
  r.Int("shopType", c.shopType);
  r.String("displayName", c.displayName);
  r.String("shopGunSprite", c.shopGunSprite);
  r.String("gameSprite", c.gameSprite);
  r.Bool("owned", c.owned);
  r.Int("price", c.price);
  r.Int("rewardTimes", c.rewardTimes);
  r.Int("bullet", c.bullet);
  r.Int("power", c.power);
  r.Float("fireRate", c.fireRate);
  r.Int("stars", c.stars);
  r.UnknownKeys();

  NotNegative(r, "rewardTimes", c.rewardTimes);
  NotNegative(r, "bullet", c.bullet);
  NotNegative(r, "power", c.power);
  NotNegative(r, "fireRate", c.fireRate);
  if (c.stars < 1 || c.stars > 3) {
    // 0 becomes 1 and 5 becomes 3.
    int clamped = std::clamp(c.stars, 1, 3);
    r.Warn(eng::Str("field \"stars\": ", c.stars, " is outside 1 to 3; using ", clamped));
    c.stars = clamped;
  }
  // The name is also a file name (its partner model and pictures). A name of
  // the wrong kind has been reported already.
  const Json* name = rec.Find("displayName");
  // A bad name is only reported; the record stays in the list. The slash has its own test below
  // because the name must be a single file name, not a path with folders.
  if (!name || (name->isString() && c.displayName.empty()))
    r.Warn("has no \"displayName\"; it has no partner model");
  else if (!c.displayName.empty() &&
           (c.displayName.find('/') != std::string::npos || !eng::Content::IsValidPath(c.displayName)))
    r.Warn(eng::Str("\"displayName\" \"", c.displayName, "\" can't name a file; it has no partner model"));
  return c;
}

}  // namespace

// A failure before the records are reached logs one error and returns an empty list. After that,
// problems only warn, and the list gets one entry per array element, so list[i].id equals i.
std::vector<CharacterItem> LoadCharacterList(const std::string& relativeFile) {
  std::vector<CharacterItem> list;
  std::string file = eng::Content::ResolveFile(relativeFile);
  if (file.empty()) {
    eng::Log::Error(eng::Str(relativeFile, ": not a file below the content root; no characters"));
    return list;
  }
  std::string text, why;
  if (!eng::Content::ReadFile(file, text, &why)) {
    eng::Log::Error(eng::Str(relativeFile, ": can't read the character list (", why, "); no characters"));
    return list;
  }
  eng::JsonError err;
  eng::JsonParseOptions options;
  options.allowComments = true;  // like every content file
  std::optional<Json> doc = Json::Parse(text, &err, options);
  if (!doc) {
    eng::Log::Error(eng::Str(relativeFile, ": JSON error at ", err.ToString(), "; no characters"));
    return list;
  }
  if (!doc->isArray()) {
    eng::Log::Error(
        eng::Str(relativeFile, ": the character list must be an array, got ", doc->typeName(), "; no characters"));
    return list;
  }
  // Refers into doc, which must stay alive until the loop is done.
  const std::vector<Json>& records = doc->items();
  list.reserve(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    list.push_back(ReadRecord(records[i], relativeFile, i));
    const CharacterItem& c = list.back();
    // Nameless records would otherwise all be reported as sharing one name.
    if (c.displayName.empty()) continue;
    // Looks only at earlier records and stops at the first match. If characters 0, 1 and 2 share a
    // name, 1 and 2 are each reported once, both against 0. The duplicates stay in the list.
    for (size_t j = 0; j < i; ++j)
      if (list[j].displayName == c.displayName) {
        eng::Log::Warning(eng::Str(relativeFile, ": character ", i, ", \"displayName\" \"", c.displayName,
                                   "\" is also character ", j, "'s; both use one partner model"));
        break;
      }
  }
  if (list.empty()) eng::Log::Warning(eng::Str(relativeFile, ": the character list is empty"));
  return list;
}

}  // namespace outbreak
