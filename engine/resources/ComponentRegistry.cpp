/*
 * Keeps component types by name and enum descriptions by C++ type, creates components from them
 * and fills their fields from JSON. Fill looks up each JSON key in the type's field list and
 * decodes the value into a pending assignment; the assignments run only once the whole object has
 * decoded without error. The Decode overloads share one contract: true with the value written, or
 * false with a readable message in err. One mutex guards both maps, and lookups return shared
 * pointers, so a result outlives the lock and any later replacement of its entry.
 */
#include "engine/resources/ComponentRegistry.h"

#include <cxxabi.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace eng {

// ---- ComponentType ----------------------------------------------------------

const FieldInfo* ComponentType::FindField(std::string_view name) const {
  // A linear scan where the first match wins. The result points into fields_, so it is valid only
  // while this type lives and its field list is unchanged.
  for (auto& f : fields_)
    if (f.name == name) return &f;
  return nullptr;
}

std::string ComponentType::FieldList() const {
  std::string out;
  for (auto& f : fields_) {
    if (!out.empty()) out += ", ";
    out += f.name;
  }
  // The text ends up in error messages, so a type without fields reads "none" rather than a blank.
  return out.empty() ? "none" : out;
}

std::unique_ptr<Component> ComponentType::Create() const { return ComponentRegistry::Create(*this); }

// ---- field codecs -----------------------------------------------------------

namespace field {

std::string Demangle(const char* mangled) {
  int status = 0;
  // __cxa_demangle allocates the result with malloc, so it is copied into out and then released
  // with free, which accepts null. On failure the mangled name is used.
  char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string out = (status == 0 && d) ? d : mangled;
  std::free(d);
  return out;
}

std::string CppName(const std::type_info& t) { return Demangle(t.name()); }

std::string Describe(const Json& j) {
  constexpr size_t kMax = 40;
  std::string text = j.Dump();
  // Caps the quoted value at 40 characters: a 50-character dump keeps its first 37 plus "...".
  if (text.size() > kMax) text = text.substr(0, kMax - 3) + "...";
  switch (j.type()) {
    case Json::Type::Null: return "null";
    case Json::Type::Bool: return text;
    default: return std::string(j.typeName()) + " " + text;
  }
}

// Builds texts such as "expected bool, got null".
std::string Expected(const char* what, const Json& got) {
  return std::string("expected ") + what + ", got " + Describe(got);
}

bool Decode(const Json& j, bool& v, const ComponentRegistry&, std::string& err) {
  if (!j.isBool()) {
    err = Expected("bool", j);
    return false;
  }
  v = j.asBool();
  return true;
}

bool Decode(const Json& j, int& v, const ComponentRegistry&, std::string& err) {
  if (!j.isNumber()) {
    err = Expected("int", j);
    return false;
  }
  double d = j.asDouble();
  // A float such as 3.0 counts as an int, while 3.5 is refused rather than truncated.
  if (j.isFloat() && d != std::floor(d)) {
    err = Expected("int (a whole number)", j);
    return false;
  }
  constexpr int kNone = INT_MIN;
  int i = j.asInt(kNone);
  // INT_MIN is the fallback handed to asInt but also a legal int. Comparing with the double tells
  // them apart, so a real -2147483648 is accepted.
  if (i == kNone && d != static_cast<double>(INT_MIN)) {
    err = Expected("int", j) + " (out of range)";
    return false;
  }
  v = i;
  return true;
}

bool Decode(const Json& j, float& v, const ComponentRegistry&, std::string& err) {
  if (!j.isNumber()) {
    err = Expected("float", j);
    return false;
  }
  double d = j.asDouble();
  // Checked before the cast, because converting a double beyond float's range is undefined. 1e39
  // is refused, as FLT_MAX is about 3.4e38.
  if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) {
    err = Expected("float", j) + " (out of range)";
    return false;
  }
  v = static_cast<float>(d);
  return true;
}

bool Decode(const Json& j, double& v, const ComponentRegistry&, std::string& err) {
  if (!j.isNumber()) {
    err = Expected("double", j);
    return false;
  }
  v = j.asDouble();
  return true;
}

bool Decode(const Json& j, std::string& v, const ComponentRegistry&, std::string& err) {
  if (!j.isString()) {
    err = Expected("string", j);
    return false;
  }
  v = *j.stringPtr();
  return true;
}

namespace {
// Reads an array of minN to maxN finite numbers; out needs room for maxN. On failure out and n may
// be partly written, so callers pass locals and copy only on success.
bool Floats(const Json& j, size_t minN, size_t maxN, float* out, size_t& n) {
  if (!j.isArray() || j.size() < minN || j.size() > maxN) return false;
  n = j.size();
  for (size_t i = 0; i < n; ++i) {
    const Json& e = j[i];
    if (!e.isNumber()) return false;
    double d = e.asDouble();
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return false;
    out[i] = static_cast<float>(d);
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

bool Decode(const Json& j, Vec2& v, const ComponentRegistry&, std::string& err) {
  float f[2];
  size_t n = 0;
  if (!Floats(j, 2, 2, f, n)) {
    err = Expected("Vec2 [x, y]", j);
    return false;
  }
  v = Vec2(f[0], f[1]);
  return true;
}

bool Decode(const Json& j, Vec3& v, const ComponentRegistry&, std::string& err) {
  float f[3];
  size_t n = 0;
  if (!Floats(j, 3, 3, f, n)) {
    err = Expected("Vec3 [x, y, z]", j);
    return false;
  }
  v = Vec3(f[0], f[1], f[2]);
  return true;
}

bool Decode(const Json& j, Vec4& v, const ComponentRegistry&, std::string& err) {
  float f[4];
  size_t n = 0;
  if (!Floats(j, 4, 4, f, n)) {
    err = Expected("Vec4 [x, y, z, w]", j);
    return false;
  }
  v = Vec4(f[0], f[1], f[2], f[3]);
  return true;
}

bool Decode(const Json& j, Color& v, const ComponentRegistry&, std::string& err) {
  if (const std::string* s = j.stringPtr()) {
    // Seven characters means "#RRGGBB" and nine adds the alpha pair. Eight hex digits just fill a
    // 32-bit unsigned, and "#FF8000" gives 16744448.
    if ((s->size() == 7 || s->size() == 9) && (*s)[0] == '#') {
      unsigned value = 0;
      bool ok = true;
      for (size_t i = 1; i < s->size() && ok; ++i) {
        int d = HexDigit((*s)[i]);
        ok = d >= 0;
        // The max keeps the -1 of a bad digit out of the sum; ok then ends the loop.
        value = value * 16 + static_cast<unsigned>(std::max(d, 0));
      }
      if (ok) {
        v = Color::Hex(value, s->size() == 9);
        return true;
      }
    }
  } else {
    float f[4] = {1, 1, 1, 1};
    size_t n = 0;
    if (Floats(j, 3, 4, f, n)) {
      // With three numbers the colour is opaque.
      v = Color(f[0], f[1], f[2], n == 4 ? f[3] : 1.f);
      return true;
    }
  }
  err = Expected("Color [r, g, b(, a)] or \"#RRGGBB[AA]\"", j);
  return false;
}

// Takes three Euler angles, so a four-number raw quaternion is refused.
bool Decode(const Json& j, Quat& v, const ComponentRegistry&, std::string& err) {
  float f[3];
  size_t n = 0;
  if (!Floats(j, 3, 3, f, n)) {
    err = Expected("rotation [x, y, z] in degrees", j);
    return false;
  }
  v = EulerToQuat(Vec3(f[0], f[1], f[2]));
  return true;
}

std::string EnumName(std::type_index type, const ComponentRegistry& r) {
  if (auto e = r.FindEnum(type)) return e->name;
  return "enum";
}

// Accepts a number or a name. For a registered enum with A=0 and B=2, "B" and 2 both give 2, while
// 1 is refused. An unregistered enum takes whole numbers only.
bool DecodeEnum(const Json& j, int64_t& v, std::type_index type, const ComponentRegistry& r, std::string& err) {
  std::shared_ptr<const ComponentRegistry::EnumInfo> info = r.FindEnum(type);
  // Dereferences info, so it may be called only when the enum is registered.
  auto names = [&] {
    std::string out;
    for (auto& [n, value] : info->values) out += (out.empty() ? "" : ", ") + n;
    return out;
  };
  std::string what = info ? info->name + " (" + names() + ")" : "a number";
  if (j.isNumber()) {
    int64_t raw = j.asInt64(INT64_MIN);
    // INT64_MIN marks a failed conversion here, so that value itself is refused too.
    if (raw == INT64_MIN || (j.isFloat() && j.asDouble() != std::floor(j.asDouble()))) {
      err = Expected(what.c_str(), j);
      return false;
    }
    if (info) {
      bool known = false;
      for (auto& [n, value] : info->values) known = known || value == raw;
      if (!known) {
        err = Expected(what.c_str(), j);
        return false;
      }
    }
    v = raw;
    return true;
  }
  if (const std::string* s = j.stringPtr(); s && info) {
    for (auto& [n, value] : info->values)
      if (n == *s) {
        v = value;
        return true;
      }
  }
  err = Expected(what.c_str(), j);
  return false;
}

}  // namespace field

// ---- registry ---------------------------------------------------------------

ComponentRegistry& ComponentRegistry::Global() {
  // Built on first use, so static initialisers in other source files can call it in any order.
  static ComponentRegistry r;
  return r;
}

// Registering the same name and C++ type again replaces the entry. The same name with a different
// C++ type is refused, and quiet silences only the log.
bool ComponentRegistry::Commit(std::shared_ptr<ComponentType> type, bool quiet) {
  std::unique_lock lock(mutex_);
  auto it = types_.find(type->name());
  if (it != types_.end() && it->second->cppType() != type->cppType()) {
    // Copied while still locked, because the iterator must not be used after unlock; logging then
    // happens outside the lock.
    std::string other = field::Demangle(it->second->cppType().name());
    lock.unlock();
    if (!quiet)
      Log::Error(Str("Component type name \"", type->name(), "\" is already registered for ", other, "; ",
                     field::Demangle(type->cppType().name()), " is not registered under it"));
    return false;
  }
  types_[type->name()] = std::move(type);
  return true;
}

void ComponentRegistry::AddEnum(std::type_index type, std::string name,
                                std::vector<std::pair<std::string, int64_t>> values) {
  std::unique_lock lock(mutex_);
  // Swaps in a new immutable object, so readers holding the old one are undisturbed.
  enums_[type] = std::make_shared<const EnumInfo>(EnumInfo{std::move(name), std::move(values)});
}

std::shared_ptr<const ComponentRegistry::EnumInfo> ComponentRegistry::FindEnum(std::type_index type) const {
  std::shared_lock lock(mutex_);
  auto it = enums_.find(type);
  return it == enums_.end() ? nullptr : it->second;
}

std::shared_ptr<const ComponentType> ComponentRegistry::Find(std::string_view name) const {
  std::shared_lock lock(mutex_);
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::TypeNames() const {
  std::shared_lock lock(mutex_);
  std::vector<std::string> out;
  for (auto& [n, t] : types_) out.push_back(n);
  return out;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
  // The local shared pointer keeps the type alive during creation, even if its entry is replaced
  // meanwhile.
  auto type = Find(name);
  if (!type) {
    Log::Error(Str("Unknown component type \"", name, "\""));
    return nullptr;
  }
  return Create(*type);
}

// A type without a factory gives null without logging. Name and enabled flag are set after
// construction, so the component's constructor can't rely on them.
std::unique_ptr<Component> ComponentRegistry::Create(const ComponentType& type, bool enabled) {
  if (!type.factory_) return nullptr;
  std::unique_ptr<Component> c = type.factory_();
  c->typeName_ = type.name();
  c->enabled_ = enabled;
  return c;
}

// Applies all fields or none. Problems are collected rather than stopping at the first, and an
// empty object succeeds without changes. No lock is held here, since decoding an enum takes it
// through FindEnum.
bool ComponentRegistry::Fill(Component& c, const ComponentType& type, const Json& fields,
                             std::vector<std::string>& errors) const {
  // The match must be exact; a class derived from the registered one is refused.
  if (std::type_index(typeid(c)) != type.cppType()) {
    errors.push_back(type.name() + ": the component is a " + field::CppName(typeid(c)));
    return false;
  }
  if (!fields.isObject()) {
    errors.push_back(type.name() + ": " + field::Expected("an object of fields", fields));
    return false;
  }
  std::vector<FieldInfo::Assign> assigns;
  size_t before = errors.size();
  for (auto& [key, value] : fields.members()) {
    const FieldInfo* f = type.FindField(key);
    if (!f) {
      errors.push_back(type.name() + "." + key + ": unknown field (fields: " + type.FieldList() + ")");
      continue;
    }
    if (f->isReference) {
      errors.push_back(type.name() + "." + key + ": references can only be filled inside a template or scene");
      continue;
    }
    FieldInfo::Assign a;
    std::string err;
    if (!f->decode(value, *this, a, err)) {
      errors.push_back(type.name() + "." + key + ": " + err);
      continue;
    }
    assigns.push_back(std::move(a));
  }
  // Compares with the starting count because errors may already hold messages from earlier calls.
  if (errors.size() != before) return false;
  for (auto& a : assigns) a(c);
  return true;
}

}  // namespace eng
