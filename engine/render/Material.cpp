/*
 * Stores a material's colours and floats by name and derives from them the colour and emission to
 * draw with; it also makes a shared glow picture. The constructor seeds the standard properties,
 * so drawColor and emission find theirs without a warning. Other names come from SetColor and
 * SetFloat.
 */
#include "engine/render/Material.h"

#include "engine/log/Log.h"

namespace eng {

Material::Material(ShaderKind kind, const Color& color) : shader(kind) {
  colors_["_Color"] = color;
  colors_["_TintColor"] = Color::White();
  colors_["_EmissionColor"] = Color::Black();
  floats_["_Glossiness"] = 0.15f;
}

std::shared_ptr<Material> Material::Create(const Color& color, ShaderKind kind) {
  return std::make_shared<Material>(kind, color);
}

bool Material::HasProperty(const std::string& property) const {
  return colors_.count(property) > 0 || floats_.count(property) > 0;
}

void Material::SetColor(const std::string& property, const Color& c) { colors_[property] = c; }

Color Material::GetColor(const std::string& property) const {
  auto it = colors_.find(property);
  if (it != colors_.end()) return it->second;
  // warned_ is shared with GetFloat, so a name missing from both maps logs once in total. The
  // property itself is not added, so HasProperty stays false.
  if (!warned_[property]) {
    warned_[property] = true;
    Log::Warning(Str("Material '", name, "' has no colour property '", property, "'"));
  }
  return property == "_EmissionColor" ? Color::Black() : Color::White();
}

void Material::SetFloat(const std::string& property, float v) { floats_[property] = v; }

float Material::GetFloat(const std::string& property) const {
  auto it = floats_.find(property);
  if (it != floats_.end()) return it->second;
  if (!warned_[property]) {
    warned_[property] = true;
    Log::Warning(Str("Material '", name, "' has no float property '", property, "'"));
  }
  return 0.f;
}

Color Material::drawColor() const {
  Color a = GetColor("_Color"), b = GetColor("_TintColor");
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

Color Material::emission() const { return GetColor("_EmissionColor"); }

std::shared_ptr<Material> Material::Clone() const {
  // The maps are copied, so later changes stay apart, while mainTexture still points to the same
  // picture. warned_ is not copied, so a clone can log a missing name again.
  auto m = std::make_shared<Material>(shader);
  m->name = name;
  m->doubleSided = doubleSided;
  m->mainTexture = mainTexture;
  m->colors_ = colors_;
  m->floats_ = floats_;
  return m;
}

std::shared_ptr<const TextureData> Material::SoftCircleTexture() {
  static std::shared_ptr<const TextureData> tex = [] {
    auto t = std::make_shared<TextureData>();
    const int n = 64;
    t->width = t->height = n;
    t->rgba.resize(n * n * 4);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Sampling at texel centres keeps the disc symmetric: x = 0 gives -0.984 and x = 63 gives
        // 0.984.
        float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
        float d = std::sqrt(dx * dx + dy * dy);
        // Corners lie beyond distance 1 and clamp to 0, fully transparent. At d = 0.5 the curve
        // below gives 0.5, stored as 128.
        float a = Clamp01(1.f - d);
        a = a * a * (3 - 2 * a);  // smooth falloff, a bright core
        uint8_t* p = &t->rgba[(y * n + x) * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = static_cast<uint8_t>(a * 255.f + 0.5f);
      }
    return t;
  }();
  return tex;
}

}  // namespace eng
