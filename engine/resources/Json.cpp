/*
 * Implements a tagged JSON value on raw owning pointers, plus reading it from text and writing it
 * back. type_ says which union member is live, and a string, array or object owns one heap block
 * that Reset frees. Parse hands the text to nlohmann's SAX parser, whose callbacks make Builder
 * grow a tree of Json values in place. On failure the helpers turn the parser's message or a byte
 * offset into a line and column. Dump walks the tree recursively and appends to a single string.
 */
#include "engine/resources/Json.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <unordered_map>

namespace eng {

// Small objects are searched in order; big ones get a hash index so that
// parsing or filling a large object stays linear.
struct Json::ObjectData {
  static constexpr size_t kIndexFrom = 16;
  std::vector<Member> members;
  // Maps a key to its position in members; filled only while there are at least kIndexFrom
  // members, empty below that. It holds positions rather than pointers, so the plain copy of
  // ObjectData in CopyFrom stays valid.
  std::unordered_map<std::string, size_t> index;

  size_t FindIndex(std::string_view key) const {
    if (members.size() >= kIndexFrom) {
      auto it = index.find(std::string(key));
      return it == index.end() ? SIZE_MAX : it->second;
    }
    for (size_t i = 0; i < members.size(); ++i)
      if (members[i].first == key) return i;
    return SIZE_MAX;
  }
  // Rebuilt from scratch after an erase, because the positions behind the erased member have
  // shifted. Going from 16 members to 15 leaves the index empty and lookups return to the linear
  // scan.
  void Reindex() {
    index.clear();
    if (members.size() < kIndexFrom) return;
    index.reserve(members.size());
    for (size_t i = 0; i < members.size(); ++i) index.emplace(members[i].first, i);
  }
  // The key must not be present yet; Set checks that first. The 16th member triggers a full
  // Reindex over all 16, and from the 17th on just the new one is added. The returned reference
  // lasts until members next grows or shifts.
  Json& Add(std::string_view key, Json value) {
    members.emplace_back(std::string(key), std::move(value));
    if (members.size() == kIndexFrom)
      Reindex();
    else if (members.size() > kIndexFrom)
      index.emplace(members.back().first, members.size() - 1);
    return members.back().second;
  }
};

std::string JsonError::ToString() const {
  if (line <= 0) return message;
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
}

// A null pointer gives an empty string value, not a JSON null.
Json::Json(const char* s) : type_(Type::String) { v_.s = new std::string(s ? s : ""); }
Json::Json(std::string s) : type_(Type::String) { v_.s = new std::string(std::move(s)); }
Json::Json(std::string_view s) : type_(Type::String) { v_.s = new std::string(s); }

Json::Json(const Json& o) { CopyFrom(o); }
// Takes over the heap block and leaves the source Null, so exactly one of the two frees it. Being
// noexcept lets std::vector move elements instead of deep-copying them when it grows.
Json::Json(Json&& o) noexcept : type_(o.type_), v_(o.v_) {
  o.type_ = Type::Null;
  o.v_.i = 0;
}
Json& Json::operator=(const Json& o) {
  if (this != &o) {
    // The copy is finished before the old value is freed, so a value can be assigned its own
    // child, as in j = j["a"], and a failed allocation leaves the target as it was.
    Json copy(o);
    *this = std::move(copy);
  }
  return *this;
}
Json& Json::operator=(Json&& o) noexcept {
  if (this != &o) {
    Reset();
    type_ = o.type_;
    v_ = o.v_;
    o.type_ = Type::Null;
    o.v_.i = 0;
  }
  return *this;
}
Json::~Json() { Reset(); }

void Json::Reset() noexcept {
  switch (type_) {
    case Type::String: delete v_.s; break;
    case Type::Array: delete v_.a; break;
    case Type::Object: delete v_.o; break;
    default: break;
  }
  type_ = Type::Null;
  v_.i = 0;
}

void Json::CopyFrom(const Json& o) {
  type_ = Type::Null;
  switch (o.type_) {
    case Type::String: v_.s = new std::string(*o.v_.s); break;
    case Type::Array: v_.a = new std::vector<Json>(*o.v_.a); break;
    case Type::Object: v_.o = new ObjectData(*o.v_.o); break;
    default: v_ = o.v_; break;
  }
  // The tag changes only after the allocation went through, so it never claims a pointer that is
  // not there.
  type_ = o.type_;
}

Json Json::Array() {
  Json j;
  j.MakeArray();
  return j;
}
Json Json::Object() {
  Json j;
  j.MakeObject();
  return j;
}

// Turns this value into an object, dropping anything else it held; an existing object is kept.
// Reset comes before the allocation, so if new throws, the value is left as a plain null.
Json::ObjectData& Json::MakeObject() {
  if (type_ != Type::Object) {
    Reset();
    v_.o = new ObjectData();
    type_ = Type::Object;
  }
  return *v_.o;
}
std::vector<Json>& Json::MakeArray() {
  if (type_ != Type::Array) {
    Reset();
    v_.a = new std::vector<Json>();
    type_ = Type::Array;
  }
  return *v_.a;
}

const Json& Json::Null() {
  static const Json null;
  return null;
}

const char* Json::TypeName(Type t) {
  switch (t) {
    case Type::Null: return "null";
    case Type::Bool: return "boolean";
    case Type::Int: return "integer";
    case Type::Float: return "number";
    case Type::String: return "string";
    case Type::Array: return "array";
    case Type::Object: return "object";
  }
  return "?";
}
const char* Json::typeName() const { return TypeName(type_); }

int64_t Json::asInt64(int64_t def) const {
  if (type_ == Type::Int) return v_.i;
  // A float counts when it is whole: 3.0 gives 3, while 3.5, NaN and infinity give def.
  if (type_ == Type::Float) {
    double d = v_.d;
    // 2^63 itself does not fit; everything below does.
    if (std::isfinite(d) && d == std::floor(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
      return static_cast<int64_t>(d);
  }
  return def;
}

int Json::asInt(int def) const {
  if (!isNumber()) return def;
  // INT64_MIN stands for "no whole value" here. 3.5 yields it and returns def at once; 5000000000
  // gets past that test and is stopped by the int range check, as is an integer that really is
  // INT64_MIN.
  constexpr int64_t kNone = INT64_MIN;
  int64_t v = asInt64(kNone);
  if (v == kNone && !(type_ == Type::Int && v_.i == kNone)) return def;
  if (v < INT_MIN || v > INT_MAX) return def;
  return static_cast<int>(v);
}

double Json::asDouble(double def) const {
  if (type_ == Type::Int) return static_cast<double>(v_.i);
  if (type_ == Type::Float) return v_.d;
  return def;
}

float Json::asFloat(float def) const {
  // asDouble() would turn a non-number into 0, hence this check. NaN compares false in the limit
  // test below and is passed on as NaN.
  if (!isNumber()) return def;
  double d = asDouble();
  if (std::fabs(d) > 3.4028234663852886e38) return def;  // would turn into infinity
  return static_cast<float>(d);
}

std::string Json::asString(std::string def) const { return type_ == Type::String ? *v_.s : std::move(def); }

// The pointer reaches into the object's member storage, so adding or erasing members can leave it
// dangling.
const Json* Json::Find(std::string_view key) const {
  if (type_ != Type::Object) return nullptr;
  size_t i = v_.o->FindIndex(key);
  return i == SIZE_MAX ? nullptr : &v_.o->members[i].second;
}
Json* Json::Find(std::string_view key) { return const_cast<Json*>(static_cast<const Json*>(this)->Find(key)); }

// A missing key gives the shared null, which itself finds nothing, so chains such as j["a"]["b"]
// need no checks in between.
const Json& Json::operator[](std::string_view key) const {
  const Json* j = Find(key);
  return j ? *j : Null();
}

std::vector<std::string> Json::keys() const {
  std::vector<std::string> out;
  if (type_ != Type::Object) return out;
  out.reserve(v_.o->members.size());
  for (auto& m : v_.o->members) out.push_back(m.first);
  return out;
}

const std::vector<Json::Member>& Json::members() const {
  static const std::vector<Member> none;
  return type_ == Type::Object ? v_.o->members : none;
}

Json& Json::Set(std::string_view key, Json value) {
  ObjectData& o = MakeObject();
  size_t i = o.FindIndex(key);
  if (i != SIZE_MAX) {
    o.members[i].second = std::move(value);
    return o.members[i].second;
  }
  return o.Add(key, std::move(value));
}

bool Json::Erase(std::string_view key) {
  if (type_ != Type::Object) return false;
  ObjectData& o = *v_.o;
  size_t i = o.FindIndex(key);
  if (i == SIZE_MAX) return false;
  o.members.erase(o.members.begin() + static_cast<std::ptrdiff_t>(i));
  // Needed even for small objects that were just above the threshold, since the index must not
  // keep entries for old positions.
  o.Reindex();
  return true;
}

const Json& Json::Item(size_t index) const {
  if (type_ != Type::Array || index >= v_.a->size()) return Null();
  return (*v_.a)[index];
}

Json* Json::At(size_t index) {
  if (type_ != Type::Array || index >= v_.a->size()) return nullptr;
  return &(*v_.a)[index];
}

const std::vector<Json>& Json::items() const {
  static const std::vector<Json> none;
  return type_ == Type::Array ? *v_.a : none;
}

Json& Json::Push(Json value) {
  auto& a = MakeArray();
  a.push_back(std::move(value));
  return a.back();
}

size_t Json::size() const {
  if (type_ == Type::Array) return v_.a->size();
  if (type_ == Type::Object) return v_.o->members.size();
  return 0;
}

void Json::Clear() { Reset(); }

bool Json::operator==(const Json& o) const {
  // Mixed numbers are compared as doubles, so 1 equals 1.0. Two integers are compared exactly,
  // since a double can't tell 2^53 from 2^53 + 1.
  if (isNumber() && o.isNumber()) {
    if (type_ == Type::Int && o.type_ == Type::Int) return v_.i == o.v_.i;
    return asDouble() == o.asDouble();
  }
  if (type_ != o.type_) return false;
  switch (type_) {
    case Type::Null: return true;
    case Type::Bool: return v_.b == o.v_.b;
    case Type::String: return *v_.s == *o.v_.s;
    case Type::Array: return *v_.a == *o.v_.a;
    case Type::Object: {
      // Same members, in any order.
      if (v_.o->members.size() != o.v_.o->members.size()) return false;
      // Equal counts and unique keys make one direction enough: if each key here has an equal
      // partner in o, then o has no spare ones.
      for (auto& [k, v] : v_.o->members) {
        const Json* other = o.Find(k);
        if (!other || !(*other == v)) return false;
      }
      return true;
    }
    default: return false;
  }
}

// ---- parsing ---------------------------------------------------------------

namespace {

using Nl = nlohmann::ordered_json;

// Line and column (1-based) of a byte offset.
void LineColumn(std::string_view text, size_t offset, int& line, int& column) {
  line = 1;
  column = 1;
  offset = std::min(offset, text.size());
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
}

// Offset of the bracket that first goes deeper than maxDepth (strings and
// comments skipped), or npos.
size_t FindTooDeep(std::string_view t, int maxDepth) {
  // Only the nesting count matters, not whether brackets match. With maxDepth 2, "[[[1]]]" gives
  // offset 2, the third bracket.
  int depth = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    if (c == '"') {
      // A backslash also skips the character after it, so an escaped quote does not end the
      // string.
      for (++i; i < t.size() && t[i] != '"'; ++i)
        if (t[i] == '\\') ++i;
    } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '/') {
      while (i < t.size() && t[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '*') {
      size_t end = t.find("*/", i + 2);
      // end + 1 is the closing slash, and the loop's own ++i steps past it. An unclosed comment
      // runs to the end of the text.
      i = end == std::string_view::npos ? t.size() : end + 1;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string_view::npos;
}

// Receives the SAX callbacks and puts each value straight into its final place under root.
// Returning false from a callback stops the parser. Open pushes a container on stack_, and the
// matching end callback pops it.
class Builder {
 public:
  using number_integer_t = Nl::number_integer_t;
  using number_unsigned_t = Nl::number_unsigned_t;
  using number_float_t = Nl::number_float_t;
  using string_t = Nl::string_t;
  using binary_t = Nl::binary_t;

  explicit Builder(int maxDepth) : maxDepth_(maxDepth) {}

  bool null() { return Add(Json()); }
  bool boolean(bool b) { return Add(Json(b)); }
  bool number_integer(number_integer_t v) { return Add(Json(static_cast<int64_t>(v))); }
  // Json's integer constructor turns values above INT64_MAX into a Float, so 18446744073709551615
  // arrives as roughly 1.8e19.
  bool number_unsigned(number_unsigned_t v) { return Add(Json(static_cast<uint64_t>(v))); }
  bool number_float(number_float_t v, const string_t&) { return Add(Json(static_cast<double>(v))); }
  bool string(string_t& s) { return Add(Json(std::move(s))); }
  bool binary(binary_t&) { return false; }  // never produced by the text parser
  bool start_object(std::size_t) { return Open(Json::Object()); }
  bool key(string_t& k) {
    key_ = std::move(k);
    return true;
  }
  bool end_object() {
    stack_.pop_back();
    return true;
  }
  bool start_array(std::size_t) { return Open(Json::Array()); }
  bool end_array() {
    stack_.pop_back();
    return true;
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
    failed_ = true;
    errorPosition_ = position;
    errorText_ = ex.what();
    return false;
  }

  Json root;
  bool failed_ = false;
  bool tooDeep_ = false;
  size_t errorPosition_ = 0;
  std::string errorText_;

 private:
  bool Add(Json v) {
    Place(std::move(v));
    return true;
  }
  // Puts v into the innermost open container, or makes it root when none is open, and returns its
  // final address for Open to push. A repeated key goes through Set, so {"a":1,"b":2,"a":3}
  // becomes a = 3, b = 2.
  Json* Place(Json v) {
    if (stack_.empty()) {
      root = std::move(v);
      return &root;
    }
    Json* top = stack_.back();
    if (top->isArray()) return &top->Push(std::move(v));
    return &top->Set(key_, std::move(v));
  }
  bool Open(Json container) {
    // The stack size is the number of containers already open: with maxDepth_ 2, a third one is
    // refused before it is placed. tooDeep_ lets Parse tell this stop from a syntax error.
    if (static_cast<int>(stack_.size()) >= maxDepth_) {
      tooDeep_ = true;
      return false;
    }
    stack_.push_back(Place(std::move(container)));
    return true;
  }

  int maxDepth_;
  // Open containers, outermost first, as pointers into the tree under root. Only the innermost one
  // grows, so a vector never reallocates while one of its own elements is still on this stack.
  std::vector<Json*> stack_;
  // One slot serves all levels: Place uses it for a nested container before that container's own
  // keys overwrite it.
  std::string key_;
};

// nlohmann's text: "[json.exception.parse_error.101] parse error at line 2,
// column 5: syntax error while parsing value - ...". Keep the part after the
// position, and take the position from it when present.
void SplitParseMessage(const std::string& what, JsonError& e) {
  // The message quoted above first loses its bracketed tag, then its position, leaving "parse
  // error: syntax error ...", and finally the 13 characters of "parse error: ". Without a
  // position, e.line is left alone and Parse falls back to the byte offset.
  std::string msg = what;
  if (msg.rfind("[json.exception.", 0) == 0) {
    size_t close = msg.find("] ");
    if (close != std::string::npos) msg = msg.substr(close + 2);
  }
  size_t at = msg.find(" at line ");
  if (at != std::string::npos) {
    int line = 0, column = 0;
    if (std::sscanf(msg.c_str() + at, " at line %d, column %d", &line, &column) == 2) {
      e.line = line;
      e.column = column;
    }
    size_t colon = msg.find(": ", at);
    if (colon != std::string::npos) msg = msg.substr(0, at) + ": " + msg.substr(colon + 2);
  }
  if (msg.rfind("parse error: ", 0) == 0) msg = msg.substr(13);
  e.message = msg;
}

void DumpString(const std::string& s, std::string& out) {
  // Plain printable ASCII needs no escaping; anything else goes through the
  // library, which also mends text that is not UTF-8.
  bool plain = true;
  for (unsigned char c : s) plain = plain && c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
  if (plain) {
    out += '"';
    out += s;
    out += '"';
    return;
  }
  out += Nl(s).dump(-1, ' ', false, Nl::error_handler_t::replace);
}

void DumpDouble(double d, std::string& out) {
  if (!std::isfinite(d)) {
    out += "null";  // JSON has no NaN or infinity
    return;
  }
  // to_chars gives the shortest text that reads back as the same double, whatever the locale. 0.1
  // stays "0.1"; 3.0 comes out as "3" and gets its ".0" below.
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
  if (ec != std::errc()) {
    out += Nl(d).dump();
    return;
  }
  std::string_view text(buf, static_cast<size_t>(end - buf));
  out += text;
  // Keep it a float when read back.
  if (text.find_first_of(".eE") == std::string_view::npos) out += ".0";
}

// level is the depth of j itself: children go one level deeper and the closing bracket returns to
// level. With indent 2, members of the top object get 2 spaces and those of an object inside it 4.
void DumpTo(const Json& j, int indent, int level, std::string& out) {
  auto newline = [&](int lv) {
    if (indent < 0) return;
    out += '\n';
    out.append(static_cast<size_t>(indent) * static_cast<size_t>(lv), ' ');
  };
  switch (j.type()) {
    case Json::Type::Null: out += "null"; return;
    case Json::Type::Bool: out += j.asBool() ? "true" : "false"; return;
    case Json::Type::Int: out += std::to_string(j.asInt64()); return;
    case Json::Type::Float: DumpDouble(j.asDouble(), out); return;
    case Json::Type::String: DumpString(*j.stringPtr(), out); return;
    case Json::Type::Array: {
      if (j.empty()) {
        out += "[]";
        return;
      }
      out += '[';
      bool first = true;
      for (auto& e : j.items()) {
        if (!first) out += ',';
        first = false;
        newline(level + 1);
        DumpTo(e, indent, level + 1, out);
      }
      newline(level);
      out += ']';
      return;
    }
    case Json::Type::Object: {
      if (j.empty()) {
        out += "{}";
        return;
      }
      out += '{';
      bool first = true;
      for (auto& [k, v] : j.members()) {
        if (!first) out += ',';
        first = false;
        newline(level + 1);
        DumpString(k, out);
        out += indent < 0 ? ":" : ": ";
        DumpTo(v, indent, level + 1, out);
      }
      newline(level);
      out += '}';
      return;
    }
  }
}

}  // namespace

std::optional<Json> Json::Parse(std::string_view text, JsonError* error, const JsonParseOptions& options) {
  // A limit of 0 or less still lets one level of containers through.
  Builder b(std::max(1, options.maxDepth));
  bool ok = false;
  try {
    // The true asks for strict parsing, so leftover text after the first value is an error.
    ok = Nl::sax_parse(text.begin(), text.end(), &b, nlohmann::detail::input_format_t::json, true,
                       options.allowComments);
  } catch (const std::exception& ex) {
    // The parser reports through the handler; this is only a safety net.
    b.failed_ = true;
    b.errorText_ = ex.what();
  }
  if (ok && !b.failed_ && !b.tooDeep_) return std::move(b.root);
  if (error) {
    *error = {};
    if (b.tooDeep_) {
      error->message = "nesting deeper than " + std::to_string(options.maxDepth) + " levels";
      size_t at = FindTooDeep(text, options.maxDepth);
      if (at != std::string_view::npos) LineColumn(text, at, error->line, error->column);
    } else if (b.failed_) {
      SplitParseMessage(b.errorText_, *error);
      // The position counts bytes read, so one less is the offset of the last byte read; 0 is kept
      // as 0 because the subtraction would wrap around.
      if (error->line == 0) LineColumn(text, b.errorPosition_ ? b.errorPosition_ - 1 : 0, error->line, error->column);
    } else {
      error->message = "not a JSON document";
    }
  }
  return std::nullopt;
}

std::string Json::Dump(int indent) const {
  std::string out;
  try {
    DumpTo(*this, indent < 0 ? -1 : indent, 0, out);
  } catch (const std::exception&) {
    return "null";
  }
  return out;
}

}  // namespace eng
