#pragma once
// Component types by name, with their fields, so that templates and scenes
// written as JSON can create components and fill them:
//
//   ComponentRegistry& r = ComponentRegistry::Global();
//   r.Enum<LightKind>("LightKind", {{"Point", LightKind::Point}, {"Spot", LightKind::Spot}});
//   r.Register<Light>("Light")
//       .Field("intensity", &Light::intensity)
//       .Field("kind", &Light::kind)
//       .Field("target", &Light::target);       // Ref<GameObject>: "Body/Head"
//
// Field types: bool, int, float, double, std::string, Vec2, Vec3, Vec4, Color
// ([r,g,b(,a)] or "#RRGGBB[AA]"), Quat (Euler degrees [x,y,z]), enums (a
// number, or a name once the names are registered), std::vector of these, and
// references to other objects of the same template or scene, written as a
// path of names from its root ("Body/Head"; "." is the template's root; null
// is none): GameObject*, Ref<GameObject>, T* and Ref<T> of a component type,
// and std::vector of those.
//
// Registration is done by explicit functions at start-up (each module has its
// own, e.g. RegisterPhysicsComponents(ComponentRegistry&)): static
// initialisers in static libraries would be dropped by the linker. Register
// everything before loading content; lookups are safe from any thread.
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/log/Log.h"
#include "engine/resources/Json.h"

namespace eng {

class ComponentRegistry;
class ComponentType;

// One field of a component type.
struct FieldInfo {
  using Assign = std::function<void(Component&)>;
  std::string name;
  std::string typeName;  // for messages: "float", "vector<Vec3>", "Ref<Light>"
  bool isReference = false;
  // Values: turns JSON into an assignment, or explains what was expected.
  std::function<bool(const Json&, const ComponentRegistry&, Assign& out, std::string& error)> decode;
  // References: one path, or a list of them.
  bool referenceList = false;
  // True when an object holding components of these types can be the target.
  std::function<bool(const std::vector<const ComponentType*>& targetTypes)> acceptsTarget;
  // Sets the field from the resolved objects (nullptr entries for "none").
  std::function<void(Component&, const std::vector<GameObject*>&)> assignReferences;
};

class ComponentType {
 public:
  const std::string& name() const { return name_; }
  std::type_index cppType() const { return cppType_; }
  const std::vector<FieldInfo>& fields() const { return fields_; }
  const FieldInfo* FindField(std::string_view name) const;
  // "a, b, c": for messages.
  std::string FieldList() const;
  // A new, detached component of this type (typeName set, enabled).
  std::unique_ptr<Component> Create() const;

  // True when components of this type are a T (T a base class or the type itself).
  template <class T>
  bool IsA() const {
    if (!thrower_) return false;
    // Matching a thrown pointer against handlers is the language's own
    // run-time "is this derived from T" for a type known only by name.
    try {
      thrower_();
    } catch (T*) {
      return true;
    } catch (...) {}
    return false;
  }

 private:
  friend class ComponentRegistry;
  template <class T>
  friend class ComponentTypeBuilder;
  std::string name_;
  std::type_index cppType_ = typeid(void);
  std::function<std::unique_ptr<Component>()> factory_;
  void (*thrower_)() = nullptr;
  std::vector<FieldInfo> fields_;
};

// ---- field codecs -----------------------------------------------------------

namespace field {

// Short description of a JSON value for messages: string "bright", number 1.5.
std::string Describe(const Json& j);
// Readable C++ type name ("Light", "eng::Transform").
std::string CppName(const std::type_info& t);
std::string Demangle(const char* mangledName);
std::string Expected(const char* what, const Json& got);

bool Decode(const Json& j, bool& v, const ComponentRegistry&, std::string& err);
bool Decode(const Json& j, int& v, const ComponentRegistry&, std::string& err);
bool Decode(const Json& j, float& v, const ComponentRegistry&, std::string& err);
bool Decode(const Json& j, double& v, const ComponentRegistry&, std::string& err);
bool Decode(const Json& j, std::string& v, const ComponentRegistry&, std::string& err);
bool Decode(const Json& j, Vec2& v, const ComponentRegistry&, std::string& err);
bool Decode(const Json& j, Vec3& v, const ComponentRegistry&, std::string& err);
bool Decode(const Json& j, Vec4& v, const ComponentRegistry&, std::string& err);
bool Decode(const Json& j, Color& v, const ComponentRegistry&, std::string& err);
bool Decode(const Json& j, Quat& v, const ComponentRegistry&, std::string& err);
bool DecodeEnum(const Json& j, int64_t& v, std::type_index type, const ComponentRegistry& r, std::string& err);

template <class V>
struct Traits {
  static constexpr bool supported = false;
};
#define ENG_FIELD_TRAITS(T, NAME)                                      \
  template <>                                                          \
  struct Traits<T> {                                                   \
    static constexpr bool supported = true;                            \
    static std::string Name(const ComponentRegistry&) { return NAME; } \
  };
ENG_FIELD_TRAITS(bool, "bool")
ENG_FIELD_TRAITS(int, "int")
ENG_FIELD_TRAITS(float, "float")
ENG_FIELD_TRAITS(double, "double")
ENG_FIELD_TRAITS(std::string, "string")
ENG_FIELD_TRAITS(Vec2, "Vec2")
ENG_FIELD_TRAITS(Vec3, "Vec3")
ENG_FIELD_TRAITS(Vec4, "Vec4")
ENG_FIELD_TRAITS(Color, "Color")
ENG_FIELD_TRAITS(Quat, "Quat")
#undef ENG_FIELD_TRAITS

std::string EnumName(std::type_index type, const ComponentRegistry& r);

template <class E>
requires std::is_enum_v<E>
struct Traits<E> {
  static constexpr bool supported = true;
  static std::string Name(const ComponentRegistry& r) { return EnumName(typeid(E), r); }
};

template <class E>
requires std::is_enum_v<E>
bool Decode(const Json& j, E& v, const ComponentRegistry& r, std::string& err) {
  int64_t raw = 0;
  if (!DecodeEnum(j, raw, typeid(E), r, err)) return false;
  v = static_cast<E>(static_cast<std::underlying_type_t<E>>(raw));
  return true;
}

template <class V>
struct Traits<std::vector<V>> {
  static constexpr bool supported = Traits<V>::supported;
  static std::string Name(const ComponentRegistry& r) { return "vector<" + Traits<V>::Name(r) + ">"; }
};

template <class V>
bool Decode(const Json& j, std::vector<V>& v, const ComponentRegistry& r, std::string& err) {
  if (!j.isArray()) {
    err = Expected(("an array of " + Traits<V>::Name(r)).c_str(), j);
    return false;
  }
  v.clear();
  v.reserve(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    V e{};
    std::string inner;
    if (!Decode(j[i], e, r, inner)) {
      err = "element " + std::to_string(i) + ": " + inner;
      return false;
    }
    v.push_back(std::move(e));
  }
  return true;
}

// References.
template <class V>
struct RefTraits {
  static constexpr bool supported = false;
};
template <>
struct RefTraits<GameObject*> {
  static constexpr bool supported = true;
  static std::string Name() { return "GameObject*"; }
  static bool Accepts(const std::vector<const ComponentType*>&) { return true; }
  static void Set(GameObject*& f, GameObject* g) { f = g; }
};
template <>
struct RefTraits<Ref<GameObject>> {
  static constexpr bool supported = true;
  static std::string Name() { return "Ref<GameObject>"; }
  static bool Accepts(const std::vector<const ComponentType*>&) { return true; }
  static void Set(Ref<GameObject>& f, GameObject* g) { f = Ref<GameObject>(g); }
};
template <class T>
bool AcceptsComponent(const std::vector<const ComponentType*>& types) {
  if constexpr (std::is_base_of_v<T, Transform>) return true;  // every object has one
  for (const ComponentType* t : types)
    if (t && t->IsA<T>()) return true;
  return false;
}
template <class T>
requires std::is_base_of_v<Component, T>
struct RefTraits<T*> {
  static constexpr bool supported = true;
  static std::string Name() { return CppName(typeid(T)) + "*"; }
  static bool Accepts(const std::vector<const ComponentType*>& types) { return AcceptsComponent<T>(types); }
  static void Set(T*& f, GameObject* g) { f = g ? g->GetComponent<T>() : nullptr; }
};
template <class T>
requires std::is_base_of_v<Component, T>
struct RefTraits<Ref<T>> {
  static constexpr bool supported = true;
  static std::string Name() { return "Ref<" + CppName(typeid(T)) + ">"; }
  static bool Accepts(const std::vector<const ComponentType*>& types) { return AcceptsComponent<T>(types); }
  static void Set(Ref<T>& f, GameObject* g) { f = Ref<T>(g ? g->GetComponent<T>() : nullptr); }
};

}  // namespace field

// ---- registry ---------------------------------------------------------------

template <class T>
class ComponentTypeBuilder;

class ComponentRegistry {
 public:
  // The registry templates and scenes use.
  static ComponentRegistry& Global();

  ComponentRegistry() = default;
  ComponentRegistry(const ComponentRegistry&) = delete;
  ComponentRegistry& operator=(const ComponentRegistry&) = delete;

  // Starts (or restarts, dropping its fields) the registration of a type.
  // Reusing a name for another C++ type is refused with an error.
  template <class T>
  ComponentTypeBuilder<T> Register(std::string name);

  // Names for an enum's values, so JSON can say "Spot" instead of 1. Register
  // them before the fields that use the enum, so those fields carry its name.
  template <class E>
  requires std::is_enum_v<E>
  void Enum(std::string enumName, std::initializer_list<std::pair<const char*, E>> values) {
    std::vector<std::pair<std::string, int64_t>> v;
    for (auto& [n, e] : values) v.emplace_back(n, static_cast<int64_t>(e));
    AddEnum(typeid(E), std::move(enumName), std::move(v));
  }

  // The type, kept alive by the pointer even if registered again later.
  std::shared_ptr<const ComponentType> Find(std::string_view name) const;
  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  std::vector<std::string> TypeNames() const;

  // A new detached component of that type, or nullptr (logged) when unknown.
  std::unique_ptr<Component> Create(std::string_view name) const;
  static std::unique_ptr<Component> Create(const ComponentType& type, bool enabled = true);

  // Fills a component of that type from a JSON object of values by field
  // name. Reference fields need a hierarchy and are refused here; templates
  // and scenes resolve them. On a problem nothing is changed and every error
  // is appended ("Light.intensity: expected float, got string \"x\"").
  bool Fill(Component& c, const ComponentType& type, const Json& fields, std::vector<std::string>& errors) const;

  struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int64_t>> values;
  };
  // nullptr when the enum has no registered names.
  std::shared_ptr<const EnumInfo> FindEnum(std::type_index type) const;

 private:
  template <class T>
  friend class ComponentTypeBuilder;
  // Publishes a version of a type; false (logged) when its name is taken by another C++ type.
  bool Commit(std::shared_ptr<ComponentType> type, bool quiet = false);
  void AddEnum(std::type_index type, std::string name, std::vector<std::pair<std::string, int64_t>> values);

  mutable std::shared_mutex mutex_;
  std::map<std::string, std::shared_ptr<const ComponentType>, std::less<>> types_;
  std::unordered_map<std::type_index, std::shared_ptr<const EnumInfo>> enums_;
};

// Adds fields to a registered type. Each call publishes a new version of the
// type; templates loaded earlier keep the version they were built with.
template <class T>
class ComponentTypeBuilder {
 public:
  ComponentTypeBuilder(ComponentRegistry* r, std::shared_ptr<ComponentType> t, bool accepted)
      : registry_(r), type_(std::move(t)), accepted_(accepted) {}

  // A public data member of T (or of a base class of T).
  template <class V, class C>
  requires std::is_base_of_v<C, T> ComponentTypeBuilder& Field(std::string name, V C::*member) {
    return Property<V>(std::move(name), [member](T& t, V v) { t.*member = std::move(v); });
  }

  // A value passed to a setter instead of written to a member.
  template <class V>
  ComponentTypeBuilder& Property(std::string name, std::function<void(T&, V)> set) {
    FieldInfo f;
    f.name = std::move(name);
    if constexpr (field::RefTraits<V>::supported) {
      using RT = field::RefTraits<V>;
      f.typeName = RT::Name();
      f.isReference = true;
      f.acceptsTarget = [](const std::vector<const ComponentType*>& types) { return RT::Accepts(types); };
      f.assignReferences = [set](Component& c, const std::vector<GameObject*>& targets) {
        V v{};
        RT::Set(v, targets.empty() ? nullptr : targets[0]);
        set(static_cast<T&>(c), std::move(v));
      };
    } else if constexpr (IsRefVector<V>::value) {
      using E = typename V::value_type;
      using RT = field::RefTraits<E>;
      f.typeName = "vector<" + RT::Name() + ">";
      f.isReference = true;
      f.referenceList = true;
      f.acceptsTarget = [](const std::vector<const ComponentType*>& types) { return RT::Accepts(types); };
      f.assignReferences = [set](Component& c, const std::vector<GameObject*>& targets) {
        V v;
        v.resize(targets.size());
        for (size_t i = 0; i < targets.size(); ++i) RT::Set(v[i], targets[i]);
        set(static_cast<T&>(c), std::move(v));
      };
    } else {
      static_assert(field::Traits<V>::supported, "this field type can't be filled from JSON");
      f.typeName = field::Traits<V>::Name(*registry_);
      f.decode = [set](const Json& j, const ComponentRegistry& r, FieldInfo::Assign& out, std::string& err) {
        V v{};
        if (!field::Decode(j, v, r, err)) return false;
        out = [set, v](Component& c) { set(static_cast<T&>(c), v); };
        return true;
      };
    }
    Add(std::move(f));
    return *this;
  }

 private:
  template <class V>
  struct IsRefVector : std::false_type {};
  template <class E>
  struct IsRefVector<std::vector<E>> : std::bool_constant<field::RefTraits<E>::supported> {};

  void Add(FieldInfo f);

  ComponentRegistry* registry_;
  std::shared_ptr<ComponentType> type_;
  bool accepted_;  // false when the name belongs to another type
};

template <class T>
ComponentTypeBuilder<T> ComponentRegistry::Register(std::string name) {
  static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
  static_assert(std::is_default_constructible_v<T>, "registered components need a default constructor");
  auto t = std::make_shared<ComponentType>();
  t->name_ = std::move(name);
  t->cppType_ = typeid(T);
  t->factory_ = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
  t->thrower_ = [] { throw static_cast<T*>(nullptr); };
  bool accepted = Commit(t);
  return ComponentTypeBuilder<T>(this, std::move(t), accepted);
}

template <class T>
void ComponentTypeBuilder<T>::Add(FieldInfo f) {
  if (f.name.empty() || f.name == "type" || f.name == "enabled") {
    Log::Error(Str("Component ", type_->name_, ": \"", f.name, "\" can't be a field name (reserved)"));
    return;
  }
  // Copy on write: loaders on other threads may hold the previous version.
  auto next = std::make_shared<ComponentType>(*type_);
  bool replaced = false;
  for (auto& existing : next->fields_)
    if (existing.name == f.name) {
      existing = f;
      replaced = true;
    }
  if (!replaced) next->fields_.push_back(std::move(f));
  type_ = next;
  if (accepted_) registry_->Commit(std::move(next), true);
}

}  // namespace eng
