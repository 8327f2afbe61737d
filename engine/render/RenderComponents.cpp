// Field names of the rendering components for templates and scenes.
#include "engine/render/RenderComponents.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/ComponentRegistry.h"

namespace eng {

namespace {

// Particles, lines and trails are drawn blended; a lit or opaque kind has no
// meaning for them, so their content files can only pick one of these.
enum class BlendMode { Transparent, Additive };

// Maps the two content names onto the wider ShaderKind; whatever is not Additive becomes
// Transparent, so Lit and Unlit cannot come out of here.
ShaderKind ShaderOf(BlendMode m) { return m == BlendMode::Additive ? ShaderKind::Additive : ShaderKind::Transparent; }

// One member of a keyed value ({"time": 0, "count": 20}).
struct MemberReader {
  // Compared by content with the key in the file. The pointer is not owned; the lists below pass
  // string literals, which outlive each read.
  const char* key;
  // Decodes the value into a destination the closure holds by reference. On false it leaves the
  // reason in the string, which ReadKeyed prefixes with the key.
  std::function<bool(const Json&, std::string&)> read;
};

// Reads an object member by member: unknown keys and missing required ones
// are refused, each message naming the key.
bool ReadKeyed(const Json& j, const char* what, std::initializer_list<MemberReader> members,
               std::initializer_list<const char*> required, std::string& err) {
  if (!j.isObject()) {
    err = field::Expected(what, j);
    return false;
  }
  // Required keys are checked before any value is read, so a missing key is reported ahead of a
  // bad value and at that point nothing has been written.
  for (const char* key : required)
    if (!j.contains(key)) {
      err = Str("missing \"", key, "\"");
      return false;
    }
  // Values are written as they are met, so a failure at the third key leaves the first two already
  // stored. That is why the Decode functions below read into a local and copy it out only on
  // success.
  for (const auto& [key, value] : j.members()) {
    const MemberReader* reader = nullptr;
    for (const MemberReader& m : members)
      if (key == m.key) reader = &m;
    if (!reader) {
      // The refusal lists the accepted keys in declaration order, for instance "time, color" for a
      // colour key, so that a typing error in a content file can be corrected from the message
      // alone.
      std::string known;
      for (const MemberReader& m : members) known += (known.empty() ? "" : ", ") + std::string(m.key);
      err = Str("unknown key \"", key, "\" (known: ", known, ")");
      return false;
    }
    std::string inner;
    if (!reader->read(value, inner)) {
      err = Str("\"", key, "\": ", inner);
      return false;
    }
  }
  return true;
}

// A reader of a value that must also pass `inRange` (described by `range`).
template <class V, class Check>
std::function<bool(const Json&, std::string&)> Reads(V& out, const ComponentRegistry& r, Check inRange,
                                                     const char* range) {
  // The closure keeps references to `out` and to the registry, so it must not outlive them. The
  // Decode functions use it within the same call that owns the local it writes to; the check and
  // its description are copied.
  return [&out, &r, inRange, range](const Json& j, std::string& err) {
    // Decoding goes into a temporary, so `out` keeps its earlier value, often a default, when the
    // value has the wrong type or is out of range.
    V v{};
    if (!field::Decode(j, v, r, err)) return false;
    if (!inRange(v)) {
      err = field::Expected(range, j);
      return false;
    }
    out = v;
    return true;
  };
}

// For values where decoding to the right type is the only condition, such as a colour or a curve
// value.
constexpr auto kAny = [](auto) { return true; };
// A NaN fails this comparison, and the one in kUnit, and is therefore refused like a negative
// number. Zero passes.
constexpr auto kNonNegative = [](auto v) { return v >= 0; };
constexpr auto kUnit = [](float v) { return v >= 0.f && v <= 1.f; };

// The component's own material, starting from the one it has: content values
// never edit a material that something else may share.
Material& OwnMaterial(std::shared_ptr<Material>& slot, ShaderKind kindIfNone) {
  // Each call replaces the slot with a fresh material, so two fields in a row clone twice, the
  // second starting from the result of the first: "color" followed by "shader" ends with both
  // applied. `kindIfNone` matters only while the slot is empty. The returned reference lives as
  // long as something holds the new material, so use it at once.
  slot = slot ? slot->Clone() : std::make_shared<Material>(kindIfNone);
  return *slot;
}

// Puts the two numbers in order, so [0.4, 0.2] gives the same range as [0.2, 0.4], and [3, 3]
// gives a constant 3.
MinMax Range(Vec2 v) { return {std::min(v.x, v.y), std::max(v.x, v.y)}; }

// Exposes one simulation setting under a content name. The member pointer fixes V, so the value is
// decoded as the type of the setting itself; the closure carries the pointer and applies it to
// whichever system is being filled.
template <class V>
void Setting(ComponentTypeBuilder<ParticleSystem>& b, const char* name, V ParticleSettings::*member) {
  b.Property<V>(name, [member](ParticleSystem& p, V v) { p.settings().*member = std::move(v); });
}

// For settings that are a MinMax in the simulation but two plain numbers in content: the pair
// arrives as a Vec2 and Range orders it.
void RangeSetting(ComponentTypeBuilder<ParticleSystem>& b, const char* name, MinMax ParticleSettings::*member) {
  b.Property<Vec2>(name, [member](ParticleSystem& p, Vec2 v) { p.settings().*member = Range(v); });
}

// Colour and blend of the material of a particle system, line or trail.
template <class T>
void BlendedMaterialFields(ComponentTypeBuilder<T>& b, ShaderKind kindIfNone) {
  // The two properties can come in either order, because each starts from the material the other
  // left. `kindIfNone` decides the blend when only "color" is given: without a material, a
  // particle system becomes Additive and a line Transparent. The `template` keyword is needed
  // because the type of the builder depends on T.
  b.template Property<BlendMode>("shader", [kindIfNone](T& c, BlendMode m) {
     OwnMaterial(c.material, kindIfNone).shader = ShaderOf(m);
   }).template Property<Color>("color", [kindIfNone](T& c, Color col) {
    OwnMaterial(c.material, kindIfNone).SetColor(col);
  });
}

}  // namespace

// Codecs of the list elements: the registry decodes each element of a
// std::vector field with an unqualified call, so these are found next to the
// element types (argument-dependent lookup in eng).
bool Decode(const Json& j, ParticleBurst& b, const ComponentRegistry& r, std::string& err) {
  // Starts from the defaults of ParticleBurst and, with no required keys, lets an absent key keep
  // its default: {"count": 20} changes the count alone. `b` is assigned only after the whole
  // object was accepted.
  ParticleBurst v;
  bool ok = ReadKeyed(j, "a burst {\"time\", \"count\", ...}",
                      {{"time", Reads(v.time, r, kNonNegative, "float, at least 0")},
                       {"count", Reads(v.count, r, kNonNegative, "int, at least 0")},
                       {"maxCount", Reads(v.maxCount, r, kNonNegative, "int, at least 0")},
                       // Every cycle is visited each frame: an absurd count would stall the game.
                       {"cycles", Reads(
                                      v.cycles, r, [](int c) { return c >= 1 && c <= 1000; }, "int 1..1000")},
                       {"interval", Reads(v.interval, r, kNonNegative, "float, at least 0")},
                       {"probability", Reads(v.probability, r, kUnit, "float 0..1")}},
                      {}, err);
  if (ok) b = v;
  return ok;
}

bool Decode(const Json& j, ColorKey& k, const ComponentRegistry& r, std::string& err) {
  // Both keys are required, so these starting values are replaced in each key that is accepted. A
  // time of 1.2 is refused rather than clamped, with a message naming "time".
  ColorKey v{0, Color::White()};
  bool ok = ReadKeyed(j, "a colour key {\"time\": 0..1, \"color\": ...}",
                      {{"time", Reads(v.time, r, kUnit, "float 0..1")}, {"color", Reads(v.color, r, kAny, "Color")}},
                      {"time", "color"}, err);
  if (ok) k = v;
  return ok;
}

bool Decode(const Json& j, CurveKey& k, const ComponentRegistry& r, std::string& err) {
  // Only the time is limited to 0..1. The value may be above 1 or below 0 as far as this reader is
  // concerned, so a curve can enlarge as well as shrink.
  CurveKey v{0, 1};
  bool ok = ReadKeyed(j, "a key {\"time\": 0..1, \"value\": ...}",
                      {{"time", Reads(v.time, r, kUnit, "float 0..1")}, {"value", Reads(v.value, r, kAny, "float")}},
                      {"time", "value"}, err);
  if (ok) k = v;
  return ok;
}

namespace field {
// Marks an element type as supported and gives the name used for it. A new list element type needs
// both this specialisation and a Decode function in eng. The specialisations stand in namespace
// field because that is where the Traits template is declared.
#define ENG_RENDER_FIELD_TRAITS(T, NAME)                               \
  template <>                                                          \
  struct Traits<T> {                                                   \
    static constexpr bool supported = true;                            \
    static std::string Name(const ComponentRegistry&) { return NAME; } \
  };
ENG_RENDER_FIELD_TRAITS(ParticleBurst, "ParticleBurst")
ENG_RENDER_FIELD_TRAITS(ColorKey, "ColorKey")
ENG_RENDER_FIELD_TRAITS(CurveKey, "CurveKey")
#undef ENG_RENDER_FIELD_TRAITS
}  // namespace field

// The strings below are what content files write, so renaming one breaks the files that use it,
// while the C++ members can be renamed freely. Field ties a key straight to a member; Property
// passes the decoded value to a function, for values that must be converted, ordered or put into a
// material first.
void RegisterRenderComponents(ComponentRegistry& r) {
  r.Enum<CameraClear>("CameraClear", {{"Sky", CameraClear::Sky},
                                      {"SolidColor", CameraClear::SolidColor},
                                      {"DepthOnly", CameraClear::DepthOnly},
                                      {"Nothing", CameraClear::Nothing}});
  r.Enum<LightType>("LightType",
                    {{"Directional", LightType::Directional}, {"Point", LightType::Point}, {"Spot", LightType::Spot}});
  r.Enum<PrimitiveType>("PrimitiveType", {{"Box", PrimitiveType::Box},
                                          {"Sphere", PrimitiveType::Sphere},
                                          {"Capsule", PrimitiveType::Capsule},
                                          {"Cylinder", PrimitiveType::Cylinder},
                                          {"Plane", PrimitiveType::Plane},
                                          {"Quad", PrimitiveType::Quad}});
  r.Enum<ShaderKind>("ShaderKind", {{"Lit", ShaderKind::Lit},
                                    {"Unlit", ShaderKind::Unlit},
                                    {"Transparent", ShaderKind::Transparent},
                                    {"Additive", ShaderKind::Additive}});
  // The "shader" of particles, lines and trails uses this shorter list, whereas that of
  // MeshRenderer takes the four ShaderKind names. "Lit" on a trail is thus no valid name.
  r.Enum<BlendMode>("BlendMode", {{"Transparent", BlendMode::Transparent}, {"Additive", BlendMode::Additive}});
  r.Enum<ParticleStopAction>("ParticleStopAction", {{"None", ParticleStopAction::None},
                                                    {"Disable", ParticleStopAction::Disable},
                                                    {"Destroy", ParticleStopAction::Destroy}});
  r.Enum<ParticleShape>("ParticleShape", {{"Sphere", ParticleShape::Sphere},
                                          {"Hemisphere", ParticleShape::Hemisphere},
                                          {"Cone", ParticleShape::Cone},
                                          {"Box", ParticleShape::Box}});
  r.Enum<ParticleSpace>("ParticleSpace", {{"Local", ParticleSpace::Local}, {"World", ParticleSpace::World}});
  r.Enum<ParticleRenderMode>("ParticleRenderMode", {{"Billboard", ParticleRenderMode::Billboard},
                                                    {"Stretched", ParticleRenderMode::Stretched}});

  r.Register<Camera>("Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("depth", &Camera::depth)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Property<Vec4>("rect",
                      [](Camera& c, Vec4 v) {
                        // The last two numbers are a size, not a corner: [0.5, 0, 0.5, 1] is the
                        // right half of the screen.
                        c.rect = {v.x, v.y, v.z, v.w};
                      })
      // Bit 31 (layer 31) reads as a negative int; -1 is every layer.
      .Property<int>("cullingMask", [](Camera& c, int bits) { c.cullingMask = static_cast<uint32_t>(bits); });

  // The material properties all pass Lit as the kind for an empty slot, so whichever of them comes
  // first creates the same sort of material and their order in the file does not matter.
  r.Register<MeshRenderer>("MeshRenderer")
      .Property<PrimitiveType>("mesh", [](MeshRenderer& m, PrimitiveType p) { m.mesh = Mesh::Primitive(p); })
      .Property<Color>("color",
                       [](MeshRenderer& m, Color c) { OwnMaterial(m.sharedMaterial, ShaderKind::Lit).SetColor(c); })
      .Property<ShaderKind>(
          "shader", [](MeshRenderer& m, ShaderKind k) { OwnMaterial(m.sharedMaterial, ShaderKind::Lit).shader = k; })
      .Property<Color>("emissionColor",
                       [](MeshRenderer& m, Color c) {
                         OwnMaterial(m.sharedMaterial, ShaderKind::Lit).SetColor("_EmissionColor", c);
                       })
      .Property<float>("glossiness",
                       [](MeshRenderer& m, float g) {
                         // Out-of-range numbers are clamped here, not refused as in the keyed
                         // readers: 1.5 is taken as 1.
                         OwnMaterial(m.sharedMaterial, ShaderKind::Lit).SetFloat("_Glossiness", Clamp(g, 0.f, 1.f));
                       })
      .Property<bool>("doubleSided",
                      [](MeshRenderer& m, bool d) { OwnMaterial(m.sharedMaterial, ShaderKind::Lit).doubleSided = d; })
      .Field("castShadows", &MeshRenderer::castShadows)
      .Field("receiveShadows", &MeshRenderer::receiveShadows)
      .Field("character", &MeshRenderer::character);

  r.Register<Light>("Light")
      .Field("lightType", &Light::type)
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("range", &Light::range)
      .Field("spotAngle", &Light::spotAngle)
      .Field("shadows", &Light::shadows);

  // The builder is kept in a variable because the helpers take it by reference, so chained calls
  // and helper calls add to the same component type.
  auto ps = r.Register<ParticleSystem>("ParticleSystem");
  ps.Field("playOnAwake", &ParticleSystem::playOnAwake).Field("stopAction", &ParticleSystem::stopAction);
  Setting(ps, "duration", &ParticleSettings::duration);
  Setting(ps, "looping", &ParticleSettings::looping);
  Setting(ps, "startDelay", &ParticleSettings::startDelay);
  RangeSetting(ps, "startLifetime", &ParticleSettings::startLifetime);
  RangeSetting(ps, "startSpeed", &ParticleSettings::startSpeed);
  RangeSetting(ps, "startSize", &ParticleSettings::startSize);
  RangeSetting(ps, "startRotation", &ParticleSettings::startRotation);
  // Content gives a single colour, which is wrapped into the MinMaxColor the simulation holds.
  ps.Property<Color>("startColor", [](ParticleSystem& p, Color c) { p.settings().startColor = MinMaxColor(c); });
  Setting(ps, "gravityModifier", &ParticleSettings::gravityModifier);
  Setting(ps, "drag", &ParticleSettings::drag);
  Setting(ps, "simulationSpace", &ParticleSettings::simulationSpace);
  Setting(ps, "maxParticles", &ParticleSettings::maxParticles);
  Setting(ps, "rateOverTime", &ParticleSettings::rateOverTime);
  Setting(ps, "bursts", &ParticleSettings::bursts);
  Setting(ps, "shape", &ParticleSettings::shape);
  Setting(ps, "radius", &ParticleSettings::radius);
  Setting(ps, "angle", &ParticleSettings::angle);
  Setting(ps, "boxSize", &ParticleSettings::boxSize);
  // The simulation reads keys in time order.
  ps.Property<std::vector<ColorKey>>("colorOverLifetime", [](ParticleSystem& p, std::vector<ColorKey> keys) {
    // Keys given at times 1, 0, 0.5 are stored as 0, 0.5, 1. The sort is stable, so two keys with
    // the same time stay in file order.
    std::stable_sort(keys.begin(), keys.end(), [](const ColorKey& a, const ColorKey& b) { return a.time < b.time; });
    p.settings().colorOverLifetime = std::move(keys);
  });
  ps.Property<std::vector<CurveKey>>("sizeOverLifetime", [](ParticleSystem& p, std::vector<CurveKey> keys) {
    // Same ordering as for the colour keys: by time, with equal times left in the order they were
    // written.
    std::stable_sort(keys.begin(), keys.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
    p.settings().sizeOverLifetime = std::move(keys);
  });
  Setting(ps, "rotationSpeed", &ParticleSettings::rotationSpeed);
  Setting(ps, "renderMode", &ParticleSettings::renderMode);
  Setting(ps, "lengthScale", &ParticleSettings::lengthScale);
  Setting(ps, "speedScale", &ParticleSettings::speedScale);
  // A negative seed wraps to the matching unsigned bits, so -1 becomes 4294967295 and each int
  // gives a distinct seed.
  ps.Property<int>("randomSeed",
                   [](ParticleSystem& p, int seed) { p.settings().randomSeed = static_cast<uint32_t>(seed); });
  BlendedMaterialFields(ps, ShaderKind::Additive);  // no material draws additive

  auto line = r.Register<LineRenderer>("LineRenderer");
  line.Field("points", &LineRenderer::points)
      .Field("useWorldSpace", &LineRenderer::useWorldSpace)
      .Field("loop", &LineRenderer::loop)
      .Field("startWidth", &LineRenderer::startWidth)
      .Field("endWidth", &LineRenderer::endWidth)
      .Field("startColor", &LineRenderer::startColor)
      .Field("endColor", &LineRenderer::endColor);
  // Setting only "color" on a line without a material gives it a Transparent one; trails below do
  // the same, unlike particles.
  BlendedMaterialFields(line, ShaderKind::Transparent);

  auto trail = r.Register<TrailRenderer>("TrailRenderer");
  trail.Field("time", &TrailRenderer::time)
      .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
      .Field("startWidth", &TrailRenderer::startWidth)
      .Field("endWidth", &TrailRenderer::endWidth)
      .Field("startColor", &TrailRenderer::startColor)
      .Field("endColor", &TrailRenderer::endColor)
      .Field("emitting", &TrailRenderer::emitting);
  BlendedMaterialFields(trail, ShaderKind::Transparent);
}

}  // namespace eng
