#pragma once
// A JSON value owned by the engine, so game code can read and write JSON
// without seeing the parser library. Values copy deeply; objects keep their
// keys in insertion order. Nothing here throws: bad text is reported by Parse,
// and reading a missing key or the wrong type gives the default asked for.
//
//   std::optional<Json> doc = Json::Parse(text, &err);
//   int coins = doc ? doc->GetInt("PlayerMoney", 0) : 0;
//   Json out = Json::Object();
//   out.Set("Version", 3);
//   out.Set("Weapons", Json::Array()).Push("AK47");
//   std::string text = out.Dump();
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace eng {

struct JsonError {
  std::string message;  // what went wrong, without the position
  int line = 0;         // 1-based; 0 when the error has no position
  int column = 0;       // 1-based, in bytes
  // "line 3, column 7: <message>"
  std::string ToString() const;
};

struct JsonParseOptions {
  bool allowComments = false;  // "//" and "/* */" comments
  int maxDepth = 256;          // deeper nesting is refused (keeps the stack safe)
};

class Json {
 public:
  enum class Type { Null, Bool, Int, Float, String, Array, Object };
  using Member = std::pair<std::string, Json>;

  Json() noexcept {}
  Json(std::nullptr_t) noexcept {}
  Json(bool b) noexcept : type_(Type::Bool) { v_.b = b; }
  template <class I>
  requires(std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char>) Json(I i)
  noexcept {
    if constexpr (std::is_unsigned_v<I> && sizeof(I) >= sizeof(int64_t)) {
      if (i > static_cast<uint64_t>(INT64_MAX)) {
        type_ = Type::Float;
        v_.d = static_cast<double>(i);
        return;
      }
    }
    type_ = Type::Int;
    v_.i = static_cast<int64_t>(i);
  }
  Json(double d) noexcept : type_(Type::Float) { v_.d = d; }
  Json(float f) noexcept : Json(static_cast<double>(f)) {}
  Json(const char* s);
  Json(std::string s);
  Json(std::string_view s);
  Json(const Json& o);
  Json(Json&& o) noexcept;
  Json& operator=(const Json& o);
  Json& operator=(Json&& o) noexcept;
  ~Json();

  static Json Array();
  static Json Object();

  // Parses one whole document. On bad text returns nullopt and, when asked,
  // says where and why.
  static std::optional<Json> Parse(std::string_view text, JsonError* error = nullptr,
                                   const JsonParseOptions& options = {});
  // Compact with indent < 0, else pretty with that many spaces per level.
  // Text that is not valid UTF-8 is written with replacement characters.
  std::string Dump(int indent = -1) const;

  Type type() const { return type_; }
  bool isNull() const { return type_ == Type::Null; }
  bool isBool() const { return type_ == Type::Bool; }
  bool isNumber() const { return type_ == Type::Int || type_ == Type::Float; }
  bool isInt() const { return type_ == Type::Int; }  // written without fraction or exponent
  bool isFloat() const { return type_ == Type::Float; }
  bool isString() const { return type_ == Type::String; }
  bool isArray() const { return type_ == Type::Array; }
  bool isObject() const { return type_ == Type::Object; }
  // "null", "boolean", "integer", "number", "string", "array", "object".
  const char* typeName() const;
  static const char* TypeName(Type t);

  // Reads with a default: the default comes back when the type does not fit.
  bool asBool(bool def = false) const { return type_ == Type::Bool ? v_.b : def; }
  // Integers, and numbers with a whole value inside the range.
  int64_t asInt64(int64_t def = 0) const;
  int asInt(int def = 0) const;
  double asDouble(double def = 0) const;
  float asFloat(float def = 0) const;
  std::string asString(std::string def = {}) const;
  // The text of a string value, nullptr otherwise (no copy).
  const std::string* stringPtr() const { return type_ == Type::String ? v_.s : nullptr; }

  // Objects. Reads on a non-object find nothing.
  bool contains(std::string_view key) const { return Find(key) != nullptr; }
  const Json* Find(std::string_view key) const;
  Json* Find(std::string_view key);
  // The member, or a null value when absent.
  const Json& operator[](std::string_view key) const;
  const Json& operator[](const char* key) const { return (*this)[std::string_view(key)]; }
  bool GetBool(std::string_view key, bool def = false) const { return (*this)[key].asBool(def); }
  int GetInt(std::string_view key, int def = 0) const { return (*this)[key].asInt(def); }
  int64_t GetInt64(std::string_view key, int64_t def = 0) const { return (*this)[key].asInt64(def); }
  float GetFloat(std::string_view key, float def = 0) const { return (*this)[key].asFloat(def); }
  double GetDouble(std::string_view key, double def = 0) const { return (*this)[key].asDouble(def); }
  std::string GetString(std::string_view key, std::string def = {}) const {
    return (*this)[key].asString(std::move(def));
  }
  std::vector<std::string> keys() const;
  // Key order as written or inserted; empty for non-objects.
  const std::vector<Member>& members() const;
  // Sets or replaces (keeping its place) a member and returns it. A value that
  // is not an object becomes an empty object first.
  Json& Set(std::string_view key, Json value);
  bool Erase(std::string_view key);

  // Arrays. Reads on a non-array find nothing.
  template <class I>
  requires std::is_integral_v<I>
  const Json& operator[](I index) const {
    if constexpr (std::is_signed_v<I>)
      if (index < 0) return Null();
    return Item(static_cast<size_t>(index));
  }
  Json* At(size_t index);
  const std::vector<Json>& items() const;  // empty for non-arrays
  // Appends and returns the new element. A value that is not an array
  // becomes an empty array first.
  Json& Push(Json value);

  // Elements of an array or members of an object; 0 for anything else.
  size_t size() const;
  bool empty() const { return size() == 0; }
  void Clear();  // back to null

  // Deep equality. Integers and floats of the same value are equal.
  bool operator==(const Json& o) const;

  static const Json& Null();

 private:
  struct ObjectData;
  const Json& Item(size_t index) const;
  void Reset() noexcept;
  void CopyFrom(const Json& o);
  ObjectData& MakeObject();
  std::vector<Json>& MakeArray();

  Type type_ = Type::Null;
  union {
    bool b;
    int64_t i;
    double d;
    std::string* s;
    std::vector<Json>* a;
    ObjectData* o;
  } v_{};
};

}  // namespace eng
