/*
 * Carries the player's progress between the local archive and a JSON text. On the way out,
 * FromArchive gathers the values from ArchiveData and Prefs, and ToJson writes them. On the way
 * in, Parse runs the Reader over the text and turns its fields into a typed record or a reason for
 * refusal; ApplyToArchive then stores that record. Parse stores nothing, so a refused text leaves
 * the archive as it was. SequenceAt decides what valid UTF-8 is, both for the strings the Reader
 * takes in and for the helpers that repair, measure and cut text.
 */
#include "game/data/CloudRecord.h"

#include <charconv>
#include <cstdint>
#include <map>

#include "engine/store/KeyValueStore.h"
#include "game/data/ArchiveData.h"
#include "game/data/WeaponManager.h"

namespace outbreak {

namespace {

// ---- UTF-8 ----------------------------------------------------------------------

// Length of the valid UTF-8 sequence at s[i], 0 when there is none.
size_t SequenceAt(std::string_view s, size_t i, uint32_t* cp = nullptr) {
  // Where char is signed, bytes from 0x80 up would be negative and miss the range tests below
  // without this cast. Byte i is read before any length test, so callers must pass i inside the
  // text.
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  size_t n = 0;
  uint32_t v = 0;
  // The first byte fixes the length and supplies the top bits. C0 and C1 could only begin overlong
  // forms and F5 and up only values past U+10FFFF, so they end in the last branch together with
  // stray continuation bytes.
  if (c < 0x80) {
    n = 1;
    v = c;
  } else if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    v = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    v = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    v = c & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid. The test also keeps the loop below
  // inside the view.
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: C3 A9 starts with 3, and (3 << 6) | 0x29 gives 0xE9.
    v = (v << 6) | (b(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
  if ((n == 3 && v < 0x800) || (n == 4 && (v < 0x10000 || v > 0x10FFFF)) || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  if (cp) *cp = v;
  return n;
}

// Doesn't check cp itself: ReadString has already refused lone surrogates and joined pairs. U+20AC
// takes the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// ---- a strict reader for one flat JSON object ----------------------------------------

// A top-level member: strings decoded, numbers as their token, anything else
// only checked.
struct Value {
  enum class Kind { String, Number, Other } kind = Kind::Other;
  std::string text;
};

// A recursive reader with one cursor, i_, over text it doesn't own, so that text must outlive it.
// Each step returns false once Fail has noted the reason, and its caller returns at once, so
// nothing goes on reading from a broken position.
class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}

  bool ReadObject(std::map<std::string, Value>& out) {
    SkipSpace();
    if (!Eat('{')) return Fail("the record is not a JSON object");
    SkipSpace();
    // An empty object is valid here; Parse then refuses it for its missing required fields.
    if (Eat('}')) return End();
    for (;;) {
      SkipSpace();
      std::string key;
      if (Peek() != '"') return Fail("expected a field name");
      if (!ReadString(key)) return false;
      SkipSpace();
      if (!Eat(':')) return Fail("expected ':' after \"" + key + "\"");
      SkipSpace();
      Value v;
      if (!ReadValue(v, 1)) return false;
      if (!out.emplace(key, std::move(v)).second) return Fail("field \"" + key + "\" appears twice");
      SkipSpace();
      // After a comma the loop insists on another field name, so a trailing comma as in {"a":1,}
      // is refused.
      if (Eat(',')) continue;
      if (Eat('}')) return End();
      return Fail("expected ',' or '}'");
    }
  }

  const std::string& error() const { return error_; }

 private:
  // ReadValue and SkipContainer call each other for nested values, so this limits how much stack a
  // text can use. A top-level field's value has depth 1, and a value at depth 33 is refused.
  static constexpr int kMaxDepth = 32;

  // At the end it returns a zero byte, which matches none of the characters the callers look for,
  // so they need no end test of their own.
  char Peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
  bool AtEnd() const { return i_ >= s_.size(); }
  bool Eat(char c) {
    if (AtEnd() || s_[i_] != c) return false;
    ++i_;
    return true;
  }
  void SkipSpace() {
    while (!AtEnd() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
  }
  bool Fail(const std::string& why) {
    // Keeps the first reason, with the cursor where it stood at that moment.
    if (error_.empty()) error_ = why + " (at byte " + std::to_string(i_) + ")";
    return false;
  }
  bool End() {
    SkipSpace();
    return AtEnd() || Fail("text after the end of the record");
  }

  bool ReadValue(Value& v, int depth) {
    if (depth > kMaxDepth) return Fail("nested too deeply");
    const char c = Peek();
    if (c == '"') {
      v.kind = Value::Kind::String;
      return ReadString(v.text);
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      v.kind = Value::Kind::Number;
      return ReadNumber(v.text);
    }
    v.kind = Value::Kind::Other;
    if (c == '{' || c == '[') return SkipContainer(depth);
    // Compares only the word's own length. In nullx the word is accepted, and the caller then
    // fails on the x, where it wants a comma or a closing bracket.
    for (std::string_view word : {"true", "false", "null"})
      if (s_.substr(i_, word.size()) == word) {
        i_ += word.size();
        return true;
      }
    return Fail("not a JSON value");
  }

  // Called with the cursor on the opening bracket. Checks the syntax and drops the content; unlike
  // ReadObject, it doesn't look for repeated names.
  bool SkipContainer(int depth) {
    const char close = Peek() == '{' ? '}' : ']';
    const bool object = close == '}';
    ++i_;
    SkipSpace();
    if (Eat(close)) return true;
    for (;;) {
      SkipSpace();
      if (object) {
        std::string key;
        if (Peek() != '"') return Fail("expected a field name");
        if (!ReadString(key)) return false;
        SkipSpace();
        if (!Eat(':')) return Fail("expected ':'");
        SkipSpace();
      }
      Value inner;
      if (!ReadValue(inner, depth + 1)) return false;
      SkipSpace();
      if (Eat(',')) continue;
      if (Eat(close)) return true;
      return Fail(object ? "expected ',' or '}'" : "expected ',' or ']'");
    }
  }

  // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?, kept as written.
  bool ReadNumber(std::string& out) {
    const size_t start = i_;
    Eat('-');
    // A leading zero stands alone. In 012 the token ends after the 0, and the caller then fails on
    // the 1.
    if (Eat('0')) {
    } else if (Peek() >= '1' && Peek() <= '9') {
      while (Peek() >= '0' && Peek() <= '9') ++i_;
    } else {
      return Fail("bad number");
    }
    if (Eat('.')) {
      if (!(Peek() >= '0' && Peek() <= '9')) return Fail("bad number");
      while (Peek() >= '0' && Peek() <= '9') ++i_;
    }
    if (Peek() == 'e' || Peek() == 'E') {
      ++i_;
      if (Peek() == '+' || Peek() == '-') ++i_;
      if (!(Peek() >= '0' && Peek() <= '9')) return Fail("bad number");
      while (Peek() >= '0' && Peek() <= '9') ++i_;
    }
    out.assign(s_.substr(start, i_ - start));
    return true;
  }

  bool Hex4(uint32_t& v) {
    // Tested once for all four digits, so the loop can read without checking for the end.
    if (i_ + 4 > s_.size()) return Fail("short \\u escape");
    v = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = s_[i_++];
      // Each digit adds four bits: 00e9 builds up to 0xE9. On success the cursor stands just after
      // the fourth digit.
      v <<= 4;
      if (c >= '0' && c <= '9')
        v |= static_cast<uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f')
        v |= static_cast<uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        v |= static_cast<uint32_t>(c - 'A' + 10);
      else
        return Fail("bad \\u escape");
    }
    return true;
  }

  // The cursor must be on the opening quote, which every caller checks with Peek. On success it
  // stands after the closing one, and out holds the decoded text.
  bool ReadString(std::string& out) {
    out.clear();
    ++i_;  // the opening quote
    for (;;) {
      if (AtEnd()) return Fail("unterminated string");
      const unsigned char c = static_cast<unsigned char>(s_[i_]);
      if (c == '"') {
        ++i_;
        return true;
      }
      if (c < 0x20) return Fail("control character in a string");
      if (c == '\\') {
        ++i_;
        // If the backslash was the last byte, Peek gives a zero byte and the switch ends in its
        // failing default.
        const char e = Peek();
        ++i_;
        switch (e) {
          case '"': out += '"'; break;
          case '\\': out += '\\'; break;
          case '/': out += '/'; break;
          case 'b': out += '\b'; break;
          case 'f': out += '\f'; break;
          case 'n': out += '\n'; break;
          case 'r': out += '\r'; break;
          case 't': out += '\t'; break;
          case 'u': {
            uint32_t cp = 0;
            if (!Hex4(cp)) return false;
            // A low half may only follow a high one, and the branch below reads it along with
            // that, so one met here has no partner.
            if (cp >= 0xDC00 && cp <= 0xDFFF) return Fail("lone low surrogate");
            if (cp >= 0xD800 && cp <= 0xDBFF) {
              uint32_t lo = 0;
              if (!(Eat('\\') && Eat('u'))) return Fail("lone high surrogate");
              if (!Hex4(lo)) return false;
              if (lo < 0xDC00 || lo > 0xDFFF) return Fail("lone high surrogate");
              // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200,
              // which is 0x1F600.
              cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
            }
            AppendUtf8(out, cp);
            break;
          }
          default: return Fail("bad escape in a string");
        }
        continue;
      }
      // Copies a whole sequence at a time, so decoded strings hold only valid UTF-8.
      const size_t n = SequenceAt(s_, i_);
      if (n == 0) return Fail("text is not valid UTF-8");
      out.append(s_.substr(i_, n));
      i_ += n;
    }
  }

  std::string_view s_;
  size_t i_ = 0;
  std::string error_;
};

// An integer token inside 32 bits.
std::optional<int> IntToken(std::string_view t) {
  int v = 0;
  // 1.0 and 1e3 are refused though their values are whole: only plain integer tokens count.
  if (t.empty() || t.find_first_of(".eE") != std::string_view::npos) return std::nullopt;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // The whole token must be used up. 2147483648 fails as out of range, and "3a" fails because
  // reading stops at the a. A leading space or plus sign fails too, which matters for the parts
  // SplitMapLevels passes in.
  if (ec != std::errc() || p != t.data() + t.size()) return std::nullopt;
  return v;
}

void WriteString(std::string& o, std::string_view s) {
  static const char* kHex = "0123456789abcdef";
  o += '"';
  // Repairing the text first keeps the output valid JSON even if the stored string has broken
  // bytes. Bytes from 0x80 up then go through unescaped.
  for (char ch : ValidUtf8(s)) {
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': o += "\\\""; break;
      case '\\': o += "\\\\"; break;
      case '\n': o += "\\n"; break;
      case '\r': o += "\\r"; break;
      case '\t': o += "\\t"; break;
      case '\b': o += "\\b"; break;
      case '\f': o += "\\f"; break;
      default:
        if (c < 0x20) {
          o += "\\u00";
          o += kHex[c >> 4];
          o += kHex[c & 0xF];
        } else {
          o += ch;
        }
    }
  }
  o += '"';
}

// Empty is allowed: a device whose catalogue never ran has nothing to say
// about weapons (see ApplyToArchive).
bool IsWeaponString(const std::string& s) {
  for (char c : s)
    if (c < '0' || c > '4') return false;
  return true;
}

}  // namespace

// ---- text helpers -----------------------------------------------------------------------

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t n = SequenceAt(text, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      // Steps over one byte only, so reading resumes right after it: C3 41 becomes U+FFFD followed
      // by A.
      ++i;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  return out;
}

size_t Utf16Length(std::string_view utf8) {
  size_t units = 0;
  for (size_t i = 0; i < utf8.size();) {
    const size_t n = SequenceAt(utf8, i);
    // Only four-byte sequences encode values past U+FFFF, which take a surrogate pair in UTF-16.
    units += n == 4 ? 2 : 1;
    i += n == 0 ? 1 : n;
  }
  return units;
}

std::string CutToUtf16Units(std::string_view utf8, size_t maxUnits) {
  // After the repair SequenceAt finds a sequence at each step, so n is never 0 and the loop always
  // moves on.
  const std::string valid = ValidUtf8(utf8);
  size_t units = 0, i = 0;
  while (i < valid.size()) {
    const size_t n = SequenceAt(valid, i);
    const size_t u = n == 4 ? 2 : 1;
    // With a limit of 3 and two four-byte characters, the first brings units to 2 and the second
    // would make 4, so the cut falls between them.
    if (units + u > maxUnits) break;
    units += u;
    i += n;
  }
  return valid.substr(0, i);
}

std::string CleanDisplayName(std::string_view name) {
  std::string kept;
  for (char ch : ValidUtf8(name)) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // Dropping single bytes can't split a character, since the bytes of a multi-byte sequence are
    // all 0x80 or more.
    if (c < 0x20 || c == 0x7F) continue;
    kept += ch;
  }
  return CutToUtf16Units(kept, kMaxDisplayNameUnits);
}

std::string NormalizeDisplayName(std::string_view name) {
  // Cleaning comes before counting, so a name made only of control characters counts as empty and
  // becomes "Player".
  std::string n = CleanDisplayName(name);
  const size_t units = Utf16Length(n);
  if (units == 0) return "Player";
  // The result is at most five units long, so it needs no second cut.
  if (units <= 2) return n + "   ";
  return n;
}

bool IsCharacterToken(std::string_view digits) {
  if (digits.empty()) return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  // JSON writes no leading zeros: "0110" would make the record unreadable.
  return digits.size() == 1 || digits[0] != '0';
}

std::vector<std::optional<int>> SplitMapLevels(std::string_view text) {
  std::vector<std::optional<int>> parts;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    const std::string_view part = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
    // Adds one part per comma and one more: "3,,x" gives 3, empty, empty, and an empty text gives
    // a single empty part.
    parts.push_back(IntToken(part));
    if (comma == std::string_view::npos) break;
    // After a trailing comma start equals the text's size, which substr allows; the last part is
    // then empty.
    start = comma + 1;
  }
  return parts;
}

// ---- the record ---------------------------------------------------------------------------

CloudRecord CloudRecord::FromArchive(int version) {
  ArchiveData& a = ArchiveData::GetInstance();
  CloudRecord r;
  // Versions below 1 are raised to 1.
  r.savedDataVersion = version < 1 ? 1 : version;
  // Stays empty when no weapon string is stored. Parse accepts that, and ApplyToArchive then
  // leaves the local weapons alone.
  r.weapon = eng::Prefs::GetString(WeaponManager::kWeaponStringKey, "");
  const std::string character = eng::Prefs::GetString("character", "");
  // An unusable value leaves the field absent, so ToJson omits it and applying the record
  // elsewhere doesn't touch the character stored there.
  if (IsCharacterToken(character)) r.character = character;
  r.playerMoney = a.GetPlayerMoney();
  std::string levels;
  // Joins the levels in map order, such as "3,5,0,0,0"; SplitMapLevels relies on the position to
  // tell the maps apart.
  for (int k = 0; k < kNormalMaps; ++k)
    levels += (k ? "," : "") + std::to_string(a.GetMapLevel("NormalMap" + std::to_string(k)));
  r.playerMapLevel = levels;
  r.teamMapLevel = a.GetMapLevel("TeamMode");
  r.headshotNum = a.GetHeadshotNum();
  r.killNum = a.GetKillNum();
  r.grenade = a.GetGrenadeNum();
  r.health = a.GetHealthNum();
  r.watchVideoTimes = a.GetRewardTimes();
  r.displayName = a.GetSelfName();
  r.headIndex = a.GetSelfHeadSpriteIndex();
  r.tickets = a.GetPlayerTickets();
  return r;
}

std::string CloudRecord::ToJson() const {
  std::string o = "{";
  auto num = [&](const char* key, int v) {
    // A size above 1 means something already follows the opening brace, so a comma is due.
    o += (o.size() > 1 ? "," : "") + std::string("\"") + key + "\":" + std::to_string(v);
  };
  auto str = [&](const char* key, const std::string& v) {
    o += (o.size() > 1 ? "," : "") + std::string("\"") + key + "\":";
    WriteString(o, v);
  };
  num("SavedDataVersion", savedDataVersion);
  str("Weapon", weapon);
  // Needs no comma test because two fields are always written before it. The digits go out without
  // quotes, as Parse expects a number token here.
  if (character && IsCharacterToken(*character)) o += ",\"Character\":" + *character;
  num("PlayerMoney", playerMoney);
  if (playerMapLevel) str("PlayerMapLevel", *playerMapLevel);
  if (teamMapLevel) num("TeamMapLevel", *teamMapLevel);
  num("HeadshotNum", headshotNum);
  num("KillNum", killNum);
  num("Grenade", grenade);
  num("Health", health);
  if (watchVideoTimes) num("WatchVideoTimes", *watchVideoTimes);
  if (displayName) str("DisplayName", *displayName);
  num("HeadIndex", headIndex);
  if (tickets) num("Tickets", *tickets);
  return o + "}";
}

std::optional<CloudRecord> CloudRecord::Parse(std::string_view text, std::string* error) {
  auto refuse = [&](const std::string& why) -> std::optional<CloudRecord> {
    if (error) *error = why;
    return std::nullopt;
  };
  // Tested before any reading, so an oversized text costs no parsing.
  if (text.size() > kMaxRecordBytes) return refuse("the record is " + std::to_string(text.size()) + " bytes long");
  std::map<std::string, Value> fields;
  Reader reader(text);
  if (!reader.ReadObject(fields)) return refuse("not valid JSON: " + reader.error());

  CloudRecord r;
  std::string why;
  auto find = [&](const char* key) -> const Value* {
    auto it = fields.find(key);
    return it == fields.end() ? nullptr : &it->second;
  };
  // A whole number: required ones must be there, optional ones may be absent.
  auto integer = [&](const char* key, bool required) -> std::optional<std::optional<int>> {
    // The outer optional tells success from refusal, the inner one whether the field was there. An
    // absent optional field therefore returns a filled outer optional around an empty inner one.
    const Value* v = find(key);
    if (!v) {
      if (required) why = std::string("required field \"") + key + "\" is missing";
      return required ? std::nullopt : std::optional<std::optional<int>>(std::optional<int>());
    }
    std::optional<int> n = v->kind == Value::Kind::Number ? IntToken(v->text) : std::nullopt;
    if (!n) {
      why = std::string("field \"") + key + "\" is not a whole number inside 32 bits";
      return std::nullopt;
    }
    return std::optional<int>(n);
  };
  auto text_ = [&](const char* key, bool required) -> std::optional<std::optional<std::string>> {
    const Value* v = find(key);
    if (!v) {
      if (required) why = std::string("required field \"") + key + "\" is missing";
      return required ? std::nullopt : std::optional<std::optional<std::string>>(std::optional<std::string>());
    }
    if (v->kind != Value::Kind::String) {
      why = std::string("field \"") + key + "\" is not a string";
      return std::nullopt;
    }
    return std::optional<std::string>(v->text);
  };

// On failure both macros return from Parse itself, with the reason integer left in why. Unwrapping
// twice is valid here, because for a required field integer returns either a number or nothing at
// all.
#define OB_REQUIRED_INT(key, field)   \
  if (auto v = integer(key, true); v) \
    r.field = **v;                    \
  else                                \
    return refuse(why);
// Unwraps only the outer layer, so an absent field stays empty in the record and ApplyToArchive
// skips it.
#define OB_OPTIONAL_INT(key, field)    \
  if (auto v = integer(key, false); v) \
    r.field = *v;                      \
  else                                 \
    return refuse(why);

  // The fields are checked in this order, and the first bad one ends the parse and is the one
  // named in the reason.
  OB_REQUIRED_INT("SavedDataVersion", savedDataVersion)
  if (auto v = text_("Weapon", true); v)
    r.weapon = **v;
  else
    return refuse(why);
  if (!IsWeaponString(r.weapon)) return refuse("field \"Weapon\" is not a string of weapon levels 0..4");
  if (const Value* c = find("Character")) {
    // Rules out a sign, a fraction and an exponent. ReadNumber has already ruled out leading
    // zeros, so what is kept also passes IsCharacterToken. It stays text and has no 32-bit limit.
    if (c->kind != Value::Kind::Number || c->text.find_first_not_of("0123456789") != std::string::npos)
      return refuse("field \"Character\" is not a number token of digits");
    r.character = c->text;
  }
  OB_REQUIRED_INT("PlayerMoney", playerMoney)
  if (auto v = text_("PlayerMapLevel", false); v)
    r.playerMapLevel = *v;
  else
    return refuse(why);
  OB_OPTIONAL_INT("TeamMapLevel", teamMapLevel)
  OB_REQUIRED_INT("HeadshotNum", headshotNum)
  OB_REQUIRED_INT("KillNum", killNum)
  OB_REQUIRED_INT("Grenade", grenade)
  OB_REQUIRED_INT("Health", health)
  OB_OPTIONAL_INT("WatchVideoTimes", watchVideoTimes)
  if (auto v = text_("DisplayName", false); v)
    r.displayName = *v;
  else
    return refuse(why);
  OB_REQUIRED_INT("HeadIndex", headIndex)
  OB_OPTIONAL_INT("Tickets", tickets)
#undef OB_REQUIRED_INT
#undef OB_OPTIONAL_INT
  return r;
}

void CloudRecord::ApplyToArchive() const {
  ArchiveData& a = ArchiveData::GetInstance();
  // An empty string would read as a fresh install and take every weapon away.
  if (!weapon.empty()) {
    eng::Prefs::SetString(WeaponManager::kWeaponStringKey, weapon);
    // The new string is stored before the manager is set up again. Without a manager only the
    // stored value changes.
    if (WeaponManager* wm = WeaponManager::Instance) wm->InitWeapon();
  }
  if (character) eng::Prefs::SetString("character", *character);
  a.SetPlayerMoney(playerMoney);
  if (playerMapLevel) {
    const auto parts = SplitMapLevels(*playerMapLevel);
    // Parts past the fifth are ignored, and maps without a usable part keep their level: "5,x,2"
    // sets maps 0 and 2 only.
    for (size_t k = 0; k < parts.size() && k < static_cast<size_t>(kNormalMaps); ++k)
      if (parts[k]) a.SetMapLevel("NormalMap" + std::to_string(k), *parts[k]);
  }
  if (teamMapLevel) a.SetMapLevel("TeamMode", *teamMapLevel);
  a.SetHeadshotNum(headshotNum);
  a.SetKillNum(killNum);
  a.SetGrenadeNum(grenade);
  a.SetHealthNum(health);
  if (watchVideoTimes) a.SetRewardTimes(*watchVideoTimes);
  // Parse takes any valid string as a name, so control characters and excess length are removed
  // here, before it is stored.
  if (displayName) a.SetSelfName(CleanDisplayName(*displayName));
  a.SetSelfHeadSpriteIndex(headIndex);
  if (tickets) a.SetPlayerTickets(*tickets);
}

}  // namespace outbreak
